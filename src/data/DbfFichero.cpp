#include "data/DbfFichero.h"

#include "comun/Error.h"
#include "comun/ErrorSistema.h"
#include "data/EscrituraSegura.h"
#include "text/Texto.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kIntentosApertura = 5;
// A school's largest table, the timetable solution, measures a few megabytes; the rows are held in
// memory while a table is open.
constexpr std::uintmax_t kMaximoTabla = 256u << 20;

[[noreturn]] void FalloFichero(const std::string& accion, const std::string& tabla, const fs::path& ruta,
                               int numeroError, bool escribiendo)
{
    throw Error("No se pudo " + accion + " la tabla " + tabla + " (" + ruta.string() +
                "): " + MotivoSistema(numeroError, escribiendo));
}

[[noreturn]] void EnUso(const std::string& tabla, const fs::path& ruta)
{
    throw Error("La tabla " + tabla + " está en uso por otro programa (" + ruta.string() +
                "): cierre Quintara o el programa que tenga abierta la tabla y vuelva a intentarlo.");
}

// Programs that lock with fcntl or lockf (the whole file or some of its bytes) and flock do not see
// each other's locks, so theirs are asked for as well: any of them keeps out an exclusive holder, a
// write lock keeps out readers too. The query on the open file description sees every process's record
// locks; where the system lacks it, the classic query sees those of the other processes. A file system
// that answers neither (some network mounts) has no record locks to honour; flock still holds there.
bool BloqueoDeRegistros(int descriptor, bool exclusivo)
{
    const auto consultar = [&](int orden) {
        struct flock consulta {};
        consulta.l_type = exclusivo ? F_WRLCK : F_RDLCK;
        consulta.l_whence = SEEK_SET;
        consulta.l_start = 0;
        consulta.l_len = 0; // from the first byte to any length the file may reach
        const int resultado = ::fcntl(descriptor, orden, &consulta);
        return resultado == 0 ? std::optional<bool>(consulta.l_type != F_UNLCK) : std::nullopt;
    };
#ifdef F_OFD_GETLK
    if (const std::optional<bool> bloqueada = consultar(F_OFD_GETLK)) return *bloqueada;
#endif
    return consultar(F_GETLK).value_or(false);
}

} // namespace

std::string NombreTabla(std::string_view nombre)
{
    std::string base(nombre);
    if (base.size() >= 4 && Mayusculas(base.substr(base.size() - 4)) == ".DBF") base.resize(base.size() - 4);
    if (base.empty() || base == "." || base == ".." ||
        base.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw Error("El nombre de tabla '" + AnsiAUtf8(nombre) + "' no es válido");
    return base;
}

std::vector<fs::path> FicherosLlamados(const fs::path& carpeta, const std::string& nombreFichero)
{
    std::vector<fs::path> encontrados;
    std::error_code error;
    fs::directory_iterator entrada(carpeta, error);
    if (error) return encontrados;
    const std::string buscado = Mayusculas(nombreFichero);
    for (; entrada != fs::directory_iterator(); entrada.increment(error)) {
        if (error) break;
        const std::string nombre = entrada->path().filename().string();
        std::error_code tipo;
        if (Mayusculas(nombre) == buscado && entrada->is_regular_file(tipo))
            encontrados.push_back(entrada->path());
    }
    std::sort(encontrados.begin(), encontrados.end(), [&](const fs::path& a, const fs::path& b) {
        const bool exactaA = a.filename() == nombreFichero;
        const bool exactaB = b.filename() == nombreFichero;
        return exactaA != exactaB ? exactaA : a < b;
    });
    return encontrados;
}

FicheroBloqueado::FicheroBloqueado(int descriptor, fs::path ruta) : descriptor_(descriptor), ruta_(std::move(ruta))
{
}

FicheroBloqueado FicheroBloqueado::abrir(const fs::path& ruta, bool exclusivo, const std::string& tabla)
{
    for (int intento = 0; intento < kIntentosApertura; ++intento) {
        const int descriptor = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            if (errno == ENOENT)
                throw Error("No existe la tabla " + tabla + " en la carpeta " + ruta.parent_path().string());
            FalloFichero("abrir", tabla, ruta, errno, false);
        }
        FicheroBloqueado fichero(descriptor, ruta);
        if (::flock(descriptor, (exclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) EnUso(tabla, ruta);
            FalloFichero("bloquear", tabla, ruta, errno, false);
        }
        struct stat abierto {};
        struct stat actual {};
        if (::fstat(descriptor, &abierto) != 0) FalloFichero("abrir", tabla, ruta, errno, false);
        if (!S_ISREG(abierto.st_mode))
            throw Error("La tabla " + tabla + " no es un fichero (" + ruta.string() + ")");
        // The previous holder may have renamed a new version into place while we were opening.
        if (::stat(ruta.c_str(), &actual) == 0 && actual.st_dev == abierto.st_dev &&
            actual.st_ino == abierto.st_ino) {
            if (BloqueoDeRegistros(descriptor, exclusivo)) EnUso(tabla, ruta);
            return fichero;
        }
    }
    EnUso(tabla, ruta);
}

FicheroBloqueado FicheroBloqueado::crear(const fs::path& ruta, const std::string& contenido,
                                         const std::string& tabla)
{
    // Written and locked under a temporary name first, then linked into place: nobody ever sees the
    // new table unlocked or half-written, and an existing table is never overwritten.
    Temporal temporal(ruta);
    if (temporal.descriptor() < 0) FalloFichero("crear", tabla, ruta, errno, true);
    if (::flock(temporal.descriptor(), LOCK_EX | LOCK_NB) != 0 || ::fchmod(temporal.descriptor(), 0644) != 0 ||
        !EscribirTodo(temporal.descriptor(), contenido))
        FalloFichero("crear", tabla, ruta, errno, true);
    if (::link(temporal.ruta().c_str(), ruta.c_str()) != 0) {
        if (errno == EEXIST)
            throw Error("La tabla " + tabla + " ya existe en la carpeta " + ruta.parent_path().string());
        FalloFichero("crear", tabla, ruta, errno, true);
    }
    ::unlink(temporal.ruta().c_str());
    return FicheroBloqueado(temporal.soltar(), ruta);
}

FicheroBloqueado FicheroBloqueado::sustituir(const fs::path& ruta, const std::string& tabla)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(ruta, error))) return abrir(ruta, true, tabla);
    return FicheroBloqueado(-1, ruta);
}

FicheroBloqueado::FicheroBloqueado(FicheroBloqueado&& otro) noexcept
    : descriptor_(std::exchange(otro.descriptor_, -1)), ruta_(std::move(otro.ruta_))
{
}

FicheroBloqueado& FicheroBloqueado::operator=(FicheroBloqueado&& otro) noexcept
{
    if (this != &otro) {
        liberar();
        descriptor_ = std::exchange(otro.descriptor_, -1);
        ruta_ = std::move(otro.ruta_);
    }
    return *this;
}

FicheroBloqueado::~FicheroBloqueado()
{
    liberar();
}

void FicheroBloqueado::liberar() noexcept
{
    if (descriptor_ >= 0) ::close(descriptor_); // closing the last descriptor drops the lock
    descriptor_ = -1;
}

std::string FicheroBloqueado::leer(const std::string& tabla) const
{
    struct stat datos {};
    if (::fstat(descriptor_, &datos) != 0) FalloFichero("leer", tabla, ruta_, errno, false);
    const auto tamano = static_cast<std::uintmax_t>(datos.st_size);
    if (tamano > kMaximoTabla)
        throw Error("La tabla " + tabla + " (" + ruta_.string() +
                    ") es demasiado grande para una tabla de trabajo (" +
                    std::to_string((tamano + (1u << 20) - 1) >> 20) + " MB; como mucho " +
                    std::to_string(kMaximoTabla >> 20) + " MB)");
    std::string contenido(static_cast<std::size_t>(datos.st_size), '\0');
    std::size_t leido = 0;
    while (leido < contenido.size()) {
        const ssize_t n =
            ::pread(descriptor_, contenido.data() + leido, contenido.size() - leido, static_cast<off_t>(leido));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FalloFichero("leer", tabla, ruta_, errno, false);
        if (n == 0) break;
        leido += static_cast<std::size_t>(n);
    }
    contenido.resize(leido);
    return contenido;
}

void FicheroBloqueado::reemplazar(std::initializer_list<std::string_view> partes, const std::string& tabla) const
{
    struct stat original {};
    original.st_mode = 0644;
    if (descriptor_ >= 0 && ::fstat(descriptor_, &original) != 0)
        FalloFichero("guardar", tabla, ruta_, errno, true);
    const auto escribir = [partes](int descriptor) {
        return std::all_of(partes.begin(), partes.end(),
                           [descriptor](std::string_view parte) { return EscribirTodo(descriptor, parte); });
    };
    if (const std::error_code error = ReemplazarFichero(ruta_, escribir, original.st_mode & 07777))
        FalloFichero("guardar", tabla, ruta_, error.value(), true);
}
