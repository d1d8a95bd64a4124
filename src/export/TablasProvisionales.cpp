/*
 * Stages an export in a provisional subfolder of the working folder. The constructor creates that
 * folder and refuses it when the name holds a link or a file. It locks the folder with
 * BloqueoCarpeta so that only one export uses it, empties it, and copies in the working tables of
 * kTablasExportadas that exist. The steps write through carpeta(). confirmar() registers every
 * changed or removed table and every other file with a Publicacion, which applies them together.
 * The destructor deletes the folder unless the publication journal is present in the working
 * folder.
 */
#include "export/TablasProvisionales.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "comun/Publicacion.h"
#include "data/DbfFichero.h"
#include "data/Fichero.h"
#include "data/Tabla.h"
#include "export/TablasTrabajo.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Whether two files hold the same bytes, a file that cannot be read holding none; read a block at a time,
// the tables of a large school being megabytes.
bool MismoContenido(const fs::path& una, const fs::path& otra)
{
    // Reads 64 KiB at a time. When one file ends first, the two gcounts differ and the files are
    // unequal. Equal files whose size is a multiple of the block go round once more and end on two
    // empty reads: gcount 0, which is below kBloque.
    constexpr std::streamsize kBloque = 1 << 16;
    std::ifstream a(una, std::ios::binary), b(otra, std::ios::binary);
    std::vector<char> bloqueA(kBloque), bloqueB(kBloque);
    for (;;) {
        a.read(bloqueA.data(), kBloque);
        b.read(bloqueB.data(), kBloque);
        if (a.gcount() != b.gcount() ||
            !std::equal(bloqueA.begin(), bloqueA.begin() + a.gcount(), bloqueB.begin()))
            return false;
        if (a.gcount() < kBloque) return true;
    }
}

void VaciarCarpeta(const fs::path& carpeta)
{
    std::error_code error;
    // An error opening or advancing the listing ends the loop without throwing. The result of each
    // BorrarSinSeguir is not checked here.
    for (fs::directory_iterator entrada(carpeta, error), fin; !error && entrada != fin; entrada.increment(error))
        BorrarSinSeguir(entrada->path());
}

std::optional<fs::path> Primero(const std::vector<fs::path>& ficheros)
{
    // The first of the files found for a name, or nothing when none was found.
    if (ficheros.empty()) return std::nullopt;
    return ficheros.front();
}

} // namespace

TablasProvisionales::TablasProvisionales(fs::path carpetaTrabajo)
    : trabajo_(std::move(carpetaTrabajo)), provisional_(trabajo_ / kCarpetaProvisional)
{
    std::error_code error;
    // The error from create_directory is looked at only after the type test. An existing link or
    // file at that name is therefore reported as such, not as a failure to write.
    fs::create_directory(provisional_, error);
    // What stands at the folder's name is used only when it is a real folder: never through a link.
    if (const TipoEntrada tipo = TipoSinSeguir(provisional_);
        tipo != TipoEntrada::Carpeta && tipo != TipoEntrada::Ninguna)
        throw Error("En la carpeta de trabajo " + RutaTexto(trabajo_) + " hay " +
                    (tipo == TipoEntrada::Enlace ? "un enlace" : "un fichero") + " llamado " +
                    kCarpetaProvisional +
                    ", que este programa no ha hecho y no va a seguir: bórrelo y vuelva a exportar; no se ha "
                    "tocado ninguna tabla.");
    if (error)
        throw Error("No se puede escribir en la carpeta de trabajo " + RutaTexto(trabajo_) + ": " +
                    MotivoSistema(error, true) + "; no se ha tocado ninguna tabla.");
    // emplace builds the lock inside the optional. When the lock is not taken, errno tells a lock
    // already held elsewhere (EWOULDBLOCK) from any other failure to open the folder.
    if (!bloqueo_.emplace(provisional_).tomado()) {
        if (errno != EWOULDBLOCK)
            throw Error("No se pudo abrir la carpeta " + RutaTexto(provisional_) + ": " + MotivoSistema(errno) +
                        ".");
        throw Error("Otra exportación está en curso en la carpeta de trabajo " + RutaTexto(trabajo_) +
                    ": espere a que termine y vuelva a intentarlo.");
    }
    // Runs only once the lock is held, so it never empties the folder of an export that is still
    // running.
    VaciarCarpeta(provisional_);
    for (const char* tabla : kTablasExportadas) {
        const std::optional<fs::path> ruta = Primero(FicherosLlamados(trabajo_, std::string(tabla) + ".DBF"));
        // A table missing from the working folder is simply not copied. When a copy fails, the
        // reason is taken into motivo first; quitar() then removes the folder, and its sentence is
        // appended to the thrown message.
        if (ruta && !fs::copy_file(*ruta, provisional_ / ruta->filename(), error)) {
            const std::string motivo = MotivoSistema(error, true);
            throw Error("No se pudo copiar la tabla " + std::string(tabla) + " (" + RutaTexto(*ruta) +
                        "): " + motivo + "; no se ha tocado ninguna tabla." + quitar());
        }
    }
}

TablasProvisionales::~TablasProvisionales()
{
    // Once the journal is written, the new tables belong to it: whoever finishes it moves them.
    if (TipoSinSeguir(trabajo_ / kDiarioPublicacion) == TipoEntrada::Ninguna) quitar();
}

std::string TablasProvisionales::quitar() const
{
    // A true result means the folder is gone; otherwise errno is read for the reason, so no other
    // call may come between the two.
    if (BorrarSinSeguir(provisional_)) return "";
    return " No se pudo borrar la carpeta provisional " + RutaTexto(provisional_) + ": " +
           MotivoSistema(errno, true) + ".";
}

std::string TablasProvisionales::enCarpetaTrabajo(const std::string& mensaje) const
{
    // Both paths end in a separator (path / ""). Only the whole provisional folder prefix is
    // replaced, never a longer folder name that starts with the same text.
    const std::string provisional = RutaTexto(provisional_ / ""), trabajo = RutaTexto(trabajo_ / "");
    std::string texto = mensaje;
    // The search resumes after the inserted text, so a replacement is never scanned again.
    for (std::size_t donde = 0; (donde = texto.find(provisional, donde)) != std::string::npos;
         donde += trabajo.size())
        texto.replace(donde, provisional.size(), trabajo);
    return texto;
}

void TablasProvisionales::confirmar(const std::vector<std::string>& otrosFicheros) const
{
    // Each change is only registered with publicacion; nothing moves until publicacion.confirmar()
    // at the end. An Error thrown by comprobarLibre partway through therefore leaves every file as
    // it was.
    Publicacion publicacion(trabajo_);
    for (const char* tabla : kTablasExportadas) {
        const std::string nombre(tabla);
        const std::optional<fs::path> nueva = Primero(FicherosLlamados(provisional_, nombre + ".DBF"));
        const std::vector<fs::path> viejas = FicherosLlamados(trabajo_, nombre + ".DBF");
        // The table exists neither before nor after the run: nothing to do.
        if (!nueva && viejas.empty()) continue;
        // A table the run left as it was keeps its file and its index.
        if (nueva && !viejas.empty() && MismoContenido(*nueva, viejas.front())) continue;
        // Checked only for tables that will actually change.
        Tabla::comprobarLibre(trabajo_, nombre);
        // A new table replaces the first old file found, at that file's path, or takes its own
        // file name when there was none. When the run removed the table, every old file found is
        // deleted.
        if (nueva)
            publicacion.mover(*nueva, viejas.empty() ? trabajo_ / nueva->filename() : viejas.front());
        else
            for (const fs::path& vieja : viejas)
                publicacion.borrar(vieja);
        // Every changed or removed table loses its .MDX files; an unchanged one never reaches this
        // line and keeps them.
        for (const fs::path& indice : FicherosLlamados(trabajo_, nombre + ".MDX"))
            publicacion.borrar(indice);
    }
    // A file the run could not write goes too, so that none is left describing an earlier run.
    for (const std::string& fichero : otrosFicheros)
        if (fs::exists(provisional_ / fichero))
            publicacion.mover(provisional_ / fichero, trabajo_ / fichero);
        else
            publicacion.borrar(trabajo_ / fichero);
    // The provisional folder itself is the last entry of the same publication, so it goes only
    // when everything else is applied.
    publicacion.borrar(provisional_);
    publicacion.confirmar();
}
