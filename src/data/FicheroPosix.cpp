/*
 * Implements Fichero and the free file helpers over POSIX calls. The intptr_t handle holds a
 * descriptor opened with O_CLOEXEC, and each method hands it to one system call, returning success
 * as a bool and leaving errno for the caller. Locks are whole-file flock locks, taken on files and
 * also on folder descriptors. Closing the descriptor drops them, so a lock lasts only while its
 * Fichero stays open. Syncing files and folders to disk is skipped when the build defines
 * TRANSZENTAR_SIN_SINCRONIZAR.
 */
#include "data/Fichero.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

// This platform's value; the Windows build sets it to false.
const bool kRenombraAbierto = true;

Fichero::Fichero(std::intptr_t manejador, fs::path ruta) : manejador_(manejador), ruta_(std::move(ruta)) {}

namespace {

// The fuzzing build works in memory, where putting each file on the disk would only slow its runs down;
// no program of it is installed.
#ifdef TRANSZENTAR_SIN_SINCRONIZAR
constexpr bool kSincronizar = false;
#else
constexpr bool kSincronizar = true;
#endif

// O_CLOEXEC keeps the descriptor out of programs the process starts; permisos is used only when
// modo includes O_CREAT, and the umask still trims it.
int Abrir(const fs::path& ruta, int modo, mode_t permisos = 0644)
{
    return ::open(ruta.c_str(), modo | O_CLOEXEC, permisos);
}

} // namespace

Fichero Fichero::abrirLectura(const fs::path& ruta)
{
    return {Abrir(ruta, O_RDONLY), ruta};
}

// O_NOFOLLOW makes open fail with ELOOP when the last component is a symbolic link. O_NONBLOCK
// keeps opening a FIFO from waiting for a writer, so the caller gets a descriptor whose type
// regular() can then check.
Fichero Fichero::abrirLecturaSinEnlace(const fs::path& ruta)
{
    return {Abrir(ruta, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), ruta};
}

// An existing file opens as it is, without truncation; a new one gets 0644 less the umask.
Fichero Fichero::abrirOCrear(const fs::path& ruta)
{
    return {Abrir(ruta, O_RDWR | O_CREAT), ruta};
}

// O_EXCL fails with EEXIST when anything, a dangling link included, already has this name.
Fichero Fichero::crearNuevo(const fs::path& ruta)
{
    return {Abrir(ruta, O_RDWR | O_CREAT | O_EXCL, 0600), ruta}; // private until given its permission bits
}

void Fichero::cerrar() noexcept
{
    if (abierto()) ::close(static_cast<int>(manejador_)); // closing the last descriptor drops the lock
    // Resetting to kCerrado makes a second call a no-op instead of closing a descriptor number
    // that may since have been reused.
    manejador_ = kCerrado;
}

// flock locks the whole file, not a byte range. Without esperar, LOCK_NB makes a lock held
// elsewhere fail at once with EWOULDBLOCK.
bool Fichero::bloquear(bool exclusivo, bool esperar) const
{
    return ::flock(static_cast<int>(manejador_), (exclusivo ? LOCK_EX : LOCK_SH) | (esperar ? 0 : LOCK_NB)) == 0;
}

bool Fichero::regular() const
{
    struct stat datos {};
    // fstat looks at the file actually opened, not at whatever the path names now.
    return ::fstat(static_cast<int>(manejador_), &datos) == 0 && S_ISREG(datos.st_mode);
}

// Matching device and inode show the path still names the file that was opened. It is false after
// a rename away, a replacement or a deletion, or when either stat fails.
bool Fichero::sigueEn(const fs::path& ruta) const
{
    struct stat abierto {};
    struct stat actual {};
    return ::fstat(static_cast<int>(manejador_), &abierto) == 0 && ::stat(ruta.c_str(), &actual) == 0 &&
           actual.st_dev == abierto.st_dev && actual.st_ino == abierto.st_ino;
}

// The query on the open file description sees every process's record locks; where the system lacks it,
// the classic query sees those of the other processes. A file system that answers neither (some network
// mounts) has no record locks to honour; flock still holds there.
bool Fichero::bloqueadoPorRegistros(bool exclusivo) const
{
    const auto consultar = [&](int orden) {
        struct flock consulta {};
        consulta.l_type = exclusivo ? F_WRLCK : F_RDLCK;
        consulta.l_whence = SEEK_SET;
        consulta.l_start = 0;
        consulta.l_len = 0; // from the first byte to any length the file may reach
        const int resultado = ::fcntl(static_cast<int>(manejador_), orden, &consulta);
        // The query rewrites l_type to F_UNLCK when nothing would conflict with the requested
        // type, so any other value means a conflicting lock. A failed call gives nullopt so that
        // the other query can be tried.
        return resultado == 0 ? std::optional<bool>(consulta.l_type != F_UNLCK) : std::nullopt;
    };
#ifdef F_OFD_GETLK
    // Only a definite answer returns here; a failing OFD query falls through to the classic one.
    if (const std::optional<bool> bloqueada = consultar(F_OFD_GETLK)) return *bloqueada;
#endif
    // When neither query answers, the file counts as not locked.
    return consultar(F_GETLK).value_or(false);
}

// A file unlinked while still held open has st_nlink 0; a descriptor that cannot be stat'd also
// counts as gone.
bool Fichero::borrado() const
{
    struct stat datos {};
    return ::fstat(static_cast<int>(manejador_), &datos) != 0 || datos.st_nlink == 0;
}

// -1 when fstat fails, otherwise st_size in bytes.
std::int64_t Fichero::tamano() const
{
    struct stat datos {};
    if (::fstat(static_cast<int>(manejador_), &datos) != 0) return -1;
    return static_cast<std::int64_t>(datos.st_size);
}

// pread reads at desde without moving the descriptor's offset. Only interruptions by a signal are
// retried. The result can be fewer bytes than largo, 0 at end of file, or -1 with errno set.
std::ptrdiff_t Fichero::leerEn(std::uint64_t desde, char* destino, std::size_t largo) const
{
    ssize_t leidos = 0;
    do
        leidos = ::pread(static_cast<int>(manejador_), destino, largo, static_cast<off_t>(desde));
    while (leidos < 0 && errno == EINTR);
    return leidos;
}

// Writes at the descriptor's current offset; a short count is returned as it is.
std::ptrdiff_t Fichero::escribir(const void* datos, std::size_t largo) const
{
    return ::write(static_cast<int>(manejador_), datos, largo);
}

bool Fichero::sincronizar() const
{
    // With syncing switched off this reports success without touching the disk.
    return !kSincronizar || ::fsync(static_cast<int>(manejador_)) == 0;
}

bool Fichero::fijarPermisos(unsigned permisos) const
{
    // fchmod sets the mode bits exactly, e.g. 0644; the umask does not apply.
    return ::fchmod(static_cast<int>(manejador_), static_cast<mode_t>(permisos)) == 0;
}

bool RenombrarFichero(const fs::path& desde, const fs::path& hasta)
{
    // rename replaces an existing hasta in one step, even while it is open elsewhere, and fails
    // with EXDEV across file systems.
    return ::rename(desde.c_str(), hasta.c_str()) == 0;
}

bool EnlazarFichero(const Fichero& fichero, const fs::path& hasta)
{
    // link works by name, so it links whatever ruta() names now; it fails with EEXIST when hasta
    // exists.
    return ::link(fichero.ruta().c_str(), hasta.c_str()) == 0;
}

// POSIX lets a file be renamed over or removed while others hold it open, so every path qualifies.
bool Sustituible(const fs::path&)
{
    return true;
}

bool BorrarFichero(const fs::path& ruta)
{
    return ::unlink(ruta.c_str()) == 0;
}

// lstat reports a link at ruta itself as Enlace rather than as its target's type. ENOENT and
// ENOTDIR mean there is no entry; other failures, such as a permission error, give Otra.
TipoEntrada TipoSinSeguir(const fs::path& ruta)
{
    struct stat datos {};
    if (::lstat(ruta.c_str(), &datos) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TipoEntrada::Ninguna : TipoEntrada::Otra;
    if (S_ISLNK(datos.st_mode)) return TipoEntrada::Enlace;
    if (S_ISDIR(datos.st_mode)) return TipoEntrada::Carpeta;
    return S_ISREG(datos.st_mode) ? TipoEntrada::Fichero : TipoEntrada::Otra;
}

bool BorrarEntrada(const fs::path& ruta)
{
    // rmdir removes only an empty folder. A link to a folder is classed Enlace, so it is unlinked
    // and its target stays.
    return (TipoSinSeguir(ruta) == TipoEntrada::Carpeta ? ::rmdir(ruta.c_str()) : ::unlink(ruta.c_str())) == 0;
}

// fsync on the folder's own descriptor makes lasting the names created, renamed or removed in it;
// failures are ignored.
void SincronizarCarpeta(const fs::path& carpeta)
{
    if (!kSincronizar) return;
    const int descriptor = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// A link at the folder's name is not followed (ELOOP): what it points to is not the run's.
BloqueoCarpeta::BloqueoCarpeta(const fs::path& carpeta)
    : fichero_(Fichero(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), carpeta))
{
    // Non-blocking: when another holder has the lock, tomado_ is false at once.
    tomado_ = fichero_.abierto() && fichero_.bloquear(true, false);
}

BloqueoCarpeta::~BloqueoCarpeta() = default;

// Unlike BloqueoCarpeta this open follows a link at the folder's name; the non-blocking attempt
// goes to ReintentarMientrasBloqueado along with espera.
BloqueoPublicacion::BloqueoPublicacion(const fs::path& carpeta, std::chrono::milliseconds espera)
    : fichero_(Fichero(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), carpeta))
{
    tomado_ = fichero_.abierto() &&
              ReintentarMientrasBloqueado(espera, [this] { return fichero_.bloquear(true, false); });
}

BloqueoPublicacion::~BloqueoPublicacion() = default;

// POSIX streams make no text/binary distinction, so nothing needs switching.
void SalidaBinaria() {}

fs::path RutaDelPrograma()
{
    std::error_code error;
    // /proc/self/exe is the Linux link to the running executable; an empty path comes back when it
    // cannot be read.
    fs::path ejecutable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : ejecutable;
}

std::optional<fs::path> CarpetaTrabajoDelSistema()
{
    // No such folder is given on this platform; the Windows build returns a fixed one.
    return std::nullopt;
}

// localtime_r fills the caller's struct rather than a shared buffer, so concurrent calls do not
// clash.
std::tm HoraLocal(std::time_t momento)
{
    std::tm hora{};
    ::localtime_r(&momento, &hora);
    return hora;
}
