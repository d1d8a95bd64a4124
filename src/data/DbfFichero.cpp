/*
 * Finds table files by name without regard to case and keeps each open table behind a file handle
 * under an operating-system lock, turning every failure into an Error that names the table and its
 * path. abrir, crear and sustituir are the only ways to get a FicheroBloqueado. leer then loads
 * the whole locked file into memory, and reemplazar writes a new version beside it and swaps it
 * in, taking the lock again where the platform makes it be dropped first. liberar closes the
 * handle, which ends the lock.
 */
#include "data/DbfFichero.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/EscrituraSegura.h"
#include "text/Texto.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Rounds of open, lock and check before abrir gives up and reports the table as in use; a round is
// repeated only when the file at the path is no longer the one just locked.
constexpr int kIntentosApertura = 5;
// A school's largest table, the timetable solution, measures a few megabytes; the rows are held in
// memory while a table is open.
constexpr std::uintmax_t kMaximoTabla = 256u << 20;

// Takes the error number as an argument so the same message serves both errno and the value of a
// std::error_code.
[[noreturn]] void FalloFichero(const std::string& accion, const std::string& tabla, const fs::path& ruta,
                               int numeroError, bool escribiendo)
{
    throw Error("No se pudo " + accion + " la tabla " + tabla + " (" + RutaTexto(ruta) +
                "): " + MotivoSistema(numeroError, escribiendo));
}

[[noreturn]] void EnUso(const std::string& tabla, const fs::path& ruta)
{
    throw Error("La tabla " + tabla + " está en uso por otro programa (" + RutaTexto(ruta) +
                "): cierre Quintara o el programa que tenga abierta la tabla y vuelva a intentarlo.");
}

} // namespace

std::string NombreTabla(std::string_view nombre)
{
    std::string base(nombre);
    // Strips a trailing ".DBF" in any case: "alumnos.dbf" and "ALUMNOS.DbF" both give
    // "alumnos"/"ALUMNOS", while a bare ".dbf" leaves an empty name that the next check rejects.
    if (base.size() >= 4 && MayusculasAscii(base.substr(base.size() - 4)) == ".DBF") base.resize(base.size() - 4);
    // The length-3 constructor is needed to put the NUL into the set; a plain C string would end
    // before it, so only slash and backslash would be caught.
    if (base.empty() || base == "." || base == ".." ||
        base.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw Error("El nombre de tabla '" + AnsiAUtf8(nombre) + "' no es válido");
    return base;
}

std::vector<fs::path> FicherosLlamados(const fs::path& carpeta, const std::string& nombreFichero)
{
    std::vector<fs::path> encontrados;
    std::error_code error;
    // The error_code overloads mean an unreadable folder, or one that fails partway through, gives
    // the entries found so far instead of an exception.
    fs::directory_iterator entrada(carpeta, error);
    if (error) return encontrados;
    const std::string buscado = MayusculasAscii(nombreFichero);
    for (; entrada != fs::directory_iterator(); entrada.increment(error)) {
        if (error) break;
        const std::string nombre = entrada->path().filename().string();
        std::error_code tipo;
        // A file whose type cannot be read gives false here and is left out.
        if (MayusculasAscii(nombre) == buscado && entrada->is_regular_file(tipo))
            encontrados.push_back(entrada->path());
    }
    // Exact-case matches sort before the other spellings, and ties go by path; asking for
    // "ALUMNOS.DBF" with "alumnos.dbf" and "ALUMNOS.DBF" present puts "ALUMNOS.DBF" first.
    std::sort(encontrados.begin(), encontrados.end(), [&](const fs::path& a, const fs::path& b) {
        const bool exactaA = a.filename() == nombreFichero;
        const bool exactaB = b.filename() == nombreFichero;
        return exactaA != exactaB ? exactaA : a < b;
    });
    return encontrados;
}

FicheroBloqueado::FicheroBloqueado(Fichero fichero, fs::path ruta) : fichero_(std::move(fichero)), ruta_(std::move(ruta))
{
}

FicheroBloqueado FicheroBloqueado::abrir(const fs::path& ruta, bool exclusivo, const std::string& tabla)
{
    for (int intento = 0; intento < kIntentosApertura; ++intento) {
        Fichero fichero = Fichero::abrirLectura(ruta);
        if (!fichero.abierto()) {
            // A missing file is reported by its folder rather than as a system error.
            if (errno == ENOENT)
                throw Error("No existe la tabla " + tabla + " en la carpeta " + RutaTexto(ruta.parent_path()));
            FalloFichero("abrir", tabla, ruta, errno, false);
        }
        if (!fichero.regular()) throw Error("La tabla " + tabla + " no es un fichero (" + RutaTexto(ruta) + ")");
        // Failing with EWOULDBLOCK means another holder has the lock; any other failure is
        // reported with its system reason.
        if (!fichero.bloquear(exclusivo, false)) {
            if (errno == EWOULDBLOCK) EnUso(tabla, ruta);
            FalloFichero("bloquear", tabla, ruta, errno, false);
        }
        // Where a file open elsewhere cannot be replaced (Windows), one to be replaced must be free.
        if (exclusivo && !Sustituible(ruta)) EnUso(tabla, ruta);
        // The previous holder may have renamed a new version into place while we were opening.
        if (fichero.sigueEn(ruta)) {
            // A record lock held elsewhere does not conflict with our whole-file lock, so it is
            // checked on its own.
            if (fichero.bloqueadoPorRegistros(exclusivo)) EnUso(tabla, ruta);
            return FicheroBloqueado(std::move(fichero), ruta);
        }
    }
    // Reached only when the file kept changing under us on every round.
    EnUso(tabla, ruta);
}

FicheroBloqueado FicheroBloqueado::crear(const fs::path& ruta, const std::string& contenido,
                                         const std::string& tabla)
{
    // Written and locked under a temporary name first, then linked into place: nobody ever sees the
    // new table unlocked or half-written, and an existing table is never overwritten.
    Temporal temporal(ruta);
    // Any failure to open the temporary file, set its permissions or write it is reported as a
    // failure to create, with errno.
    if (!temporal.fichero().abierto() || !temporal.fichero().fijarPermisos(0644) ||
        !EscribirTodo(temporal.fichero(), contenido))
        FalloFichero("crear", tabla, ruta, errno, true);
    // EEXIST here means a table is already at the path; that table is left as it was.
    if (!EnlazarFichero(temporal.fichero(), ruta)) {
        if (errno == EEXIST)
            throw Error("La tabla " + tabla + " ya existe en la carpeta " + RutaTexto(ruta.parent_path()));
        FalloFichero("crear", tabla, ruta, errno, true);
    }
    BorrarFichero(temporal.ruta());
    // soltar hands the still-open handle, with its lock, to the result under the final path.
    return FicheroBloqueado(temporal.soltar(), ruta);
}

FicheroBloqueado FicheroBloqueado::sustituir(const fs::path& ruta, const std::string& tabla)
{
    std::error_code error;
    // symlink_status makes a link at the path count as existing even when it points nowhere; that
    // case goes to abrir and fails there.
    if (fs::exists(fs::symlink_status(ruta, error))) return abrir(ruta, true, tabla);
    // No file yet: the handle stays unopened, so nothing is locked until reemplazar creates the
    // file.
    return FicheroBloqueado(Fichero(), ruta);
}

void FicheroBloqueado::liberar() noexcept
{
    fichero_.cerrar(); // closing the file drops the lock
}

std::string FicheroBloqueado::leer(const std::string& tabla) const
{
    const std::int64_t medida = fichero_.tamano();
    if (medida < 0) FalloFichero("leer", tabla, ruta_, errno, false);
    const auto tamano = static_cast<std::uintmax_t>(medida);
    // The size is checked before allocating. The message rounds the size up to whole megabytes:
    // 300000001 bytes gives 287 MB against the 256 MB limit.
    if (tamano > kMaximoTabla)
        throw Error("La tabla " + tabla + " (" + RutaTexto(ruta_) +
                    ") es demasiado grande para una tabla de trabajo (" +
                    std::to_string((tamano + (1u << 20) - 1) >> 20) + " MB; como mucho " +
                    std::to_string(kMaximoTabla >> 20) + " MB)");
    std::string contenido(static_cast<std::size_t>(tamano), '\0');
    std::size_t leido = 0;
    // Reads at explicit offsets until the buffer is full; a zero-length read means the file ended
    // early, and the resize below trims the unread tail.
    while (leido < contenido.size()) {
        const std::ptrdiff_t n = fichero_.leerEn(leido, contenido.data() + leido, contenido.size() - leido);
        if (n < 0) FalloFichero("leer", tabla, ruta_, errno, false);
        if (n == 0) break;
        leido += static_cast<std::size_t>(n);
    }
    contenido.resize(leido);
    return contenido;
}

void FicheroBloqueado::reemplazar(std::initializer_list<std::string_view> partes, const std::string& tabla)
{
    // all_of stops at the first part that fails to write, and that false makes ReemplazarFichero
    // fail.
    const auto escribir = [partes](const Fichero& nuevo) {
        return std::all_of(partes.begin(), partes.end(),
                           [&nuevo](std::string_view parte) { return EscribirTodo(nuevo, parte); });
    };
    // Where an open file cannot be renamed over (Windows), our own hold on the table is let go while the
    // new one is put in its place, and taken again on the new one.
    const bool soltar = !kRenombraAbierto && fichero_.abierto();
    if (soltar) fichero_.cerrar();
    const std::error_code error = ReemplazarFichero(ruta_, escribir, 0644);
    if (soltar) {
        // The table is reopened even when the replacement failed, so the handle comes back to
        // whatever file is at the path.
        fichero_ = Fichero::abrirLectura(ruta_);
        if (fichero_.abierto()) fichero_.bloquear(true, false);
    }
    // A busy or locked target is reported as in use; any other error as a failure to save.
    if (error.value() == EBUSY || error.value() == EWOULDBLOCK) EnUso(tabla, ruta_);
    if (error) FalloFichero("guardar", tabla, ruta_, error.value(), true);
}
