/*
 * Implements Fichero and the free file helpers over Win32. The intptr_t handle holds a HANDLE, and
 * failing calls turn GetLastError into errno through ErrnoDe, so callers test the same error
 * values as on POSIX. Files open with full sharing and backup semantics, which lets folders open
 * too. Locks are LockFileEx ranges covering any length and are released when the handle closes.
 * Folders cannot be locked, so both lock classes hold a lock file that deletes itself on close.
 * Record locks are never reported, and syncing a folder does nothing.
 */
#include "data/Fichero.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

namespace fs = std::filesystem;

// The Windows build's value; the POSIX build sets it to true.
const bool kRenombraAbierto = false;

namespace {

// The errno value that tells the same reason as a Windows error.
int ErrnoDe(DWORD error)
{
    // Codes not listed become EIO. A lock violation or pending I/O maps to EWOULDBLOCK, the value
    // a held lock gives on POSIX, and the network failures all map to ENOTCONN.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
        return EWOULDBLOCK;
    case ERROR_SHARING_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_SEM_TIMEOUT:
        return ENOTCONN;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
        return EINVAL;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EIO;
    }
}

// Returns false so it can end a "call() != 0 || Fallo()" expression, which then yields false with
// errno already set.
bool Fallo()
{
    errno = ErrnoDe(::GetLastError());
    return false;
}

// Turns the stored intptr_t back into the HANDLE it was made from.
HANDLE Manejador(std::intptr_t manejador)
{
    return reinterpret_cast<HANDLE>(manejador);
}

// Every handle lets other programs read, write, rename and delete the file, as POSIX does; folders
// open too, so that they are told apart from files rather than refused.
std::intptr_t Abrir(const fs::path& ruta, DWORD acceso, DWORD creacion, DWORD opciones = 0)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all.
    const HANDLE manejador =
        ::CreateFileW(ruta.c_str(), acceso, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      creacion, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | opciones, nullptr);
    // On failure INVALID_HANDLE_VALUE is still returned and stored, with errno set from the
    // Windows error.
    if (manejador == INVALID_HANDLE_VALUE) Fallo();
    return reinterpret_cast<std::intptr_t>(manejador);
}

} // namespace

Fichero::Fichero(std::intptr_t manejador, fs::path ruta) : manejador_(manejador), ruta_(std::move(ruta)) {}

Fichero Fichero::abrirLectura(const fs::path& ruta)
{
    // OPEN_EXISTING fails rather than creating a missing file.
    return {Abrir(ruta, GENERIC_READ, OPEN_EXISTING), ruta};
}

Fichero Fichero::abrirLecturaSinEnlace(const fs::path& ruta)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target. The type check then
    // closes it and reports ELOOP, as O_NOFOLLOW does on POSIX.
    Fichero fichero(Abrir(ruta, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT), ruta);
    if (fichero.abierto() && TipoSinSeguir(ruta) == TipoEntrada::Enlace) {
        fichero.cerrar();
        errno = ELOOP;
    }
    return fichero;
}

Fichero Fichero::abrirOCrear(const fs::path& ruta)
{
    // OPEN_ALWAYS creates a missing file and opens an existing one unchanged, like O_CREAT without
    // O_TRUNC.
    return {Abrir(ruta, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS), ruta};
}

Fichero Fichero::crearNuevo(const fs::path& ruta)
{
    // CREATE_NEW fails with ERROR_FILE_EXISTS, mapped to EEXIST, when the name is taken; no
    // permission bits are set here.
    return {Abrir(ruta, GENERIC_READ | GENERIC_WRITE, CREATE_NEW), ruta};
}

void Fichero::cerrar() noexcept
{
    if (abierto()) ::CloseHandle(Manejador(manejador_)); // closing the handle drops its lock
    // Resetting to kCerrado makes repeat calls harmless.
    manejador_ = kCerrado;
}

bool Fichero::bloquear(bool exclusivo, bool esperar) const
{
    // A zeroed OVERLAPPED starts the range at offset 0, and MAXDWORD for both length halves covers
    // any size the file can reach. With LOCKFILE_FAIL_IMMEDIATELY a held lock fails with
    // ERROR_LOCK_VIOLATION, which Fallo turns into EWOULDBLOCK.
    OVERLAPPED desde{};
    const DWORD modo = (exclusivo ? LOCKFILE_EXCLUSIVE_LOCK : 0u) | (esperar ? 0u : LOCKFILE_FAIL_IMMEDIATELY);
    return ::LockFileEx(Manejador(manejador_), modo, 0, MAXDWORD, MAXDWORD, &desde) != 0 || Fallo();
}

bool Fichero::regular() const
{
    BY_HANDLE_FILE_INFORMATION datos{};
    // Regular means no directory, device or reparse-point attribute, and a disk file type, so
    // pipes and consoles are refused.
    return ::GetFileInformationByHandle(Manejador(manejador_), &datos) != 0 &&
           (datos.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           ::GetFileType(Manejador(manejador_)) == FILE_TYPE_DISK;
}

// Opens the path with attribute access only and compares the volume serial and the 64-bit file
// index, the counterparts of device and inode. A missing path or a failed query gives false.
bool Fichero::sigueEn(const fs::path& ruta) const
{
    const Fichero actual(Abrir(ruta, FILE_READ_ATTRIBUTES, OPEN_EXISTING), ruta);
    BY_HANDLE_FILE_INFORMATION abierto{};
    BY_HANDLE_FILE_INFORMATION enRuta{};
    return actual.abierto() && ::GetFileInformationByHandle(Manejador(manejador_), &abierto) != 0 &&
           ::GetFileInformationByHandle(Manejador(actual.manejador_), &enRuta) != 0 &&
           abierto.dwVolumeSerialNumber == enRuta.dwVolumeSerialNumber &&
           abierto.nFileIndexHigh == enRuta.nFileIndexHigh && abierto.nFileIndexLow == enRuta.nFileIndexLow;
}

// Always false: no record locks are queried on this platform.
bool Fichero::bloqueadoPorRegistros(bool) const
{
    return false;
}

// DeletePending is set when the file has been marked for deletion but a handle still keeps it; a
// failed query also counts as deleted.
bool Fichero::borrado() const
{
    FILE_STANDARD_INFO datos{};
    return ::GetFileInformationByHandleEx(Manejador(manejador_), FileStandardInfo, &datos, sizeof datos) == 0 ||
           datos.DeletePending || datos.NumberOfLinks == 0;
}

std::int64_t Fichero::tamano() const
{
    LARGE_INTEGER tamano{};
    // Fallo always returns false, so a failed query yields -1 with errno set.
    if (::GetFileSizeEx(Manejador(manejador_), &tamano) == 0) return Fallo() ? 0 : -1;
    return tamano.QuadPart;
}

std::ptrdiff_t Fichero::leerEn(std::uint64_t desde, char* destino, std::size_t largo) const
{
    // The 64-bit offset is split into two halves; e.g. desde 0x100000010 gives OffsetHigh 1 and
    // Offset 0x10.
    OVERLAPPED posicion{};
    posicion.Offset = static_cast<DWORD>(desde & 0xFFFFFFFFu);
    posicion.OffsetHigh = static_cast<DWORD>(desde >> 32);
    DWORD leidos = 0;
    // Requests are capped at 1 GiB (1 << 30) so the count fits a DWORD; a larger largo comes back
    // as a short read.
    const auto pedidos = static_cast<DWORD>(std::min<std::size_t>(largo, 1u << 30));
    if (::ReadFile(Manejador(manejador_), destino, pedidos, &leidos, &posicion) != 0) return leidos;
    // Reading at or past the end reports ERROR_HANDLE_EOF, which is returned as 0 bytes, as pread
    // does.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return Fallo() ? 0 : -1;
}

std::ptrdiff_t Fichero::escribir(const void* datos, std::size_t largo) const
{
    DWORD escritos = 0;
    // Same 1 GiB cap. With a null OVERLAPPED the write goes at the handle's current position.
    const auto pedidos = static_cast<DWORD>(std::min<std::size_t>(largo, 1u << 30));
    if (::WriteFile(Manejador(manejador_), datos, pedidos, &escritos, nullptr) == 0) return Fallo() ? 0 : -1;
    return escritos;
}

bool Fichero::sincronizar() const
{
    // There is no switch here to skip the flush; it always runs.
    return ::FlushFileBuffers(Manejador(manejador_)) != 0 || Fallo();
}

bool Fichero::fijarPermisos(unsigned permisos) const
{
    FILE_BASIC_INFO datos{};
    if (::GetFileInformationByHandleEx(Manejador(manejador_), FileBasicInfo, &datos, sizeof datos) == 0)
        return Fallo();
    // Only the owner-write bit 0200 counts: 0444 sets the read-only attribute, 0644 clears it.
    // Every other attribute is written back as it was read.
    if ((permisos & 0200u) == 0)
        datos.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    else
        datos.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    return ::SetFileInformationByHandle(Manejador(manejador_), FileBasicInfo, &datos, sizeof datos) != 0 ||
           Fallo();
}

// A file open elsewhere without leave to delete it cannot be renamed over nor removed.
bool Sustituible(const fs::path& ruta)
{
    // Asks for DELETE access alone, so whether it opens depends only on the sharing other holders
    // allowed.
    const HANDLE prueba =
        ::CreateFileW(ruta.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (prueba != INVALID_HANDLE_VALUE) {
        ::CloseHandle(prueba);
        return true;
    }
    // Only a sharing violation means "in use"; any other failure, such as a missing file, gives
    // true and leaves the real operation to report its own error.
    if (::GetLastError() != ERROR_SHARING_VIOLATION) return true;
    errno = EBUSY;
    return false;
}

bool RenombrarFichero(const fs::path& desde, const fs::path& hasta)
{
    // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
    if (::MoveFileExW(desde.c_str(), hasta.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    const DWORD error = ::GetLastError();
    // Windows refuses to replace a file that another program keeps open: that is a file in use, not a
    // missing permission.
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && !Sustituible(hasta)) return false;
    // When Sustituible returned false it has already set EBUSY; otherwise the rename's own error
    // is translated.
    errno = ErrnoDe(error);
    return false;
}

bool EnlazarFichero(const Fichero& fichero, const fs::path& hasta)
{
    // CreateHardLinkW takes the new name first and the existing one second, the reverse of link().
    return ::CreateHardLinkW(hasta.c_str(), fichero.ruta().c_str(), nullptr) != 0 || Fallo();
}

bool BorrarFichero(const fs::path& ruta)
{
    return ::DeleteFileW(ruta.c_str()) != 0 || Fallo();
}

// Does nothing on this platform.
void SincronizarCarpeta(const fs::path&) {}

TipoEntrada TipoSinSeguir(const fs::path& ruta)
{
    const DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TipoEntrada::Ninguna
                                                                              : TipoEntrada::Otra;
    }
    // The reparse bit is tested before the directory bit because a junction or a folder link
    // carries both.
    if ((atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return TipoEntrada::Enlace;
    if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) return TipoEntrada::Carpeta;
    return (atributos & FILE_ATTRIBUTE_DEVICE) != 0 ? TipoEntrada::Otra : TipoEntrada::Fichero;
}

// A junction or a link to a folder is removed as a folder, which removes the link alone.
bool BorrarEntrada(const fs::path& ruta)
{
    // The directory bit sends folders and folder links to RemoveDirectoryW; everything else, file
    // links included, goes to DeleteFileW.
    const DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) return Fallo();
    if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) return ::RemoveDirectoryW(ruta.c_str()) != 0 || Fallo();
    return ::DeleteFileW(ruta.c_str()) != 0 || Fallo();
}

// Windows cannot lock a folder: the lock is on a file beside it, which goes away with its last holder.
BloqueoCarpeta::BloqueoCarpeta(const fs::path& carpeta)
{
    // The lock file sits beside the folder under the folder's name plus ".bloqueo"; e.g. "datos"
    // gives "datos.bloqueo".
    fs::path ruta = carpeta;
    ruta += ".bloqueo";
    // FILE_FLAG_DELETE_ON_CLOSE removes the lock file once the last handle on it closes.
    fichero_ = Fichero(Abrir(ruta, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE), ruta);
    // A lock file that its last holder is removing is still held.
    if (!fichero_.abierto() && errno == EACCES) errno = EWOULDBLOCK;
    // Non-blocking: a lock held elsewhere gives false at once.
    tomado_ = fichero_.abierto() && fichero_.bloquear(true, false);
}

BloqueoCarpeta::~BloqueoCarpeta() = default;

BloqueoPublicacion::BloqueoPublicacion(const fs::path& carpeta, std::chrono::milliseconds espera)
{
    // Here the lock file sits inside the folder instead of beside it.
    const fs::path ruta = carpeta / L".transzentar-bloqueo";
    // Each attempt reopens the file, because one that its last holder is deleting cannot be opened
    // until it is gone. Assigning fichero_ replaces the previous attempt's handle.
    // FILE_FLAG_OPEN_REPARSE_POINT keeps a link at that name from being followed.
    tomado_ = ReintentarMientrasBloqueado(espera, [this, &ruta] {
        fichero_ = Fichero(Abrir(ruta, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS,
                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT),
                           ruta);
        // A lock file that its last holder is removing is still held.
        if (!fichero_.abierto() && errno == EACCES) errno = EWOULDBLOCK;
        return fichero_.abierto() && fichero_.bloquear(true, false);
    });
}

BloqueoPublicacion::~BloqueoPublicacion() = default;

// In text mode the C runtime turns "\n" into "\r\n"; binary mode lets bytes written to stdout and
// stderr pass unchanged.
void SalidaBinaria()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

fs::path RutaDelPrograma()
{
    // With nullptr, GetModuleFileNameW names the running executable; the buffer starts at MAX_PATH
    // characters.
    std::wstring ruta(MAX_PATH, L'\0');
    for (;;) {
        const DWORD largo = ::GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
        if (largo == 0) return {};
        // A result that fills the whole buffer may be cut, so the buffer doubles and the call
        // repeats. E.g. a 300-character path fills 260, then fits at 520 and is returned as 300; a
        // result of 0 means failure and gives an empty path.
        if (largo < ruta.size()) {
            ruta.resize(largo);
            return ruta;
        }
        ruta.resize(ruta.size() * 2);
    }
}

std::optional<fs::path> CarpetaTrabajoDelSistema()
{
    // A fixed path, returned without checking that it exists.
    return fs::path(L"C:\\QTEMP");
}

// localtime_s takes the destination first, the reverse of POSIX localtime_r.
std::tm HoraLocal(std::time_t momento)
{
    std::tm hora{};
    ::localtime_s(&hora, &momento);
    return hora;
}
