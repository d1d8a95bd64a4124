/*
 * Queues a run's file moves and removals, writes them to a text journal in the working folder,
 * applies them, then deletes the journal; CompletarPublicacion replays a journal that a killed or
 * failed run left behind. The journal is a fixed header line, then for each change a one-letter
 * line ('M' followed by the provisional and target paths, 'B' followed by the target), then "FIN".
 * Both confirmar and CompletarPublicacion hold the journal open and locked while they apply it.
 * Aplicar skips moves already made, so replaying a journal gives the same result. The journal is
 * deleted only after every change succeeded and the touched folders were synced.
 */
#include "data/Publicacion.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/EscrituraSegura.h"
#include "data/Fichero.h"

#include <cerrno>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// LeerDiario refuses any text that does not begin with exactly this line.
constexpr std::string_view kCabecera = "TRANSZENTAR-PUBLICACION 1\n";
// Written last, so a journal cut short before its final write lacks it and LeerDiario treats it as
// damaged.
constexpr std::string_view kFin = "FIN\n";
constexpr char kMover = 'M';
constexpr char kBorrar = 'B';

// One path per line, as its UTF-8 bytes; a path holding '\n' would split into two lines, which is
// why TextoDiario refuses such names.
std::string Linea(const fs::path& ruta)
{
    const std::u8string texto = ruta.u8string();
    return std::string(texto.begin(), texto.end()) + "\n";
}

fs::path RutaDeLinea(const std::string& linea)
{
    return fs::path(std::u8string(linea.begin(), linea.end()));
}

// fs::exists reports through error_code, but callers read errno afterwards, as after a system
// call; so a false result also sets errno, to the error's value or to ENOENT when the path is
// simply absent.
bool Existe(const fs::path& ruta)
{
    std::error_code error;
    const bool existe = fs::exists(ruta, error);
    if (!existe) errno = error ? error.value() : ENOENT;
    return existe;
}

// A journal opened and locked, so that two programs never apply it at once.
class DiarioAbierto {
public:
    explicit DiarioAbierto(const fs::path& ruta) : fichero_(Fichero::abrirLectura(ruta))
    {
        if (fichero_.abierto()) fichero_.bloquear(true, true);
    }
    // False when there is no journal, or another program finished and removed it while we waited.
    bool pendiente() const { return fichero_.abierto() && !fichero_.borrado(); }
    // Each read starts at the size gathered so far and takes up to 4096 bytes; the loop stops when
    // leerEn returns zero or less.
    std::string leer() const
    {
        std::string contenido;
        char bloque[4096];
        for (std::ptrdiff_t leidos; (leidos = fichero_.leerEn(contenido.size(), bloque, sizeof bloque)) > 0;)
            contenido.append(bloque, static_cast<std::size_t>(leidos));
        return contenido;
    }

private:
    Fichero fichero_;
};

} // namespace

Publicacion::Publicacion(fs::path carpetaTrabajo) : carpeta_(std::move(carpetaTrabajo)) {}

void Publicacion::mover(fs::path provisional, fs::path destino)
{
    cambios_.push_back({std::move(provisional), std::move(destino)});
}

// An empty provisional path is what marks a removal, both in the journal and in Aplicar.
void Publicacion::borrar(fs::path destino)
{
    cambios_.push_back({{}, std::move(destino)});
}

namespace {

// One move of d/T.new to d/T gives the header line, then "M", "d/T.new", "d/T", "FIN", each ending
// in '\n'. A newline in a name throws before the journal exists.
std::string TextoDiario(const std::vector<CambioFichero>& cambios)
{
    std::string texto(kCabecera);
    for (const CambioFichero& cambio : cambios) {
        for (const fs::path* ruta : {&cambio.provisional, &cambio.destino})
            if (ruta->native().find('\n') != std::string::npos)
                throw Error("El nombre del fichero «" + ruta->string() +
                            "» contiene un salto de línea; no se ha cambiado nada.");
        if (cambio.provisional.empty())
            texto += std::string(1, kBorrar) + "\n" + Linea(cambio.destino);
        else
            texto += std::string(1, kMover) + "\n" + Linea(cambio.provisional) + Linea(cambio.destino);
    }
    return texto + std::string(kFin);
}

// The changes of a journal; nothing when it is damaged (no end mark, an unknown line).
std::optional<std::vector<CambioFichero>> LeerDiario(const std::string& texto)
{
    if (!texto.starts_with(kCabecera) || !texto.ends_with(kFin)) return std::nullopt;
    std::vector<std::string> lineas;
    // Splits the text after the header at each '\n'; because it ends with "FIN\n", the last line
    // is always "FIN".
    for (std::size_t posicion = kCabecera.size(), fin; (fin = texto.find('\n', posicion)) != std::string::npos;
         posicion = fin + 1)
        lineas.push_back(texto.substr(posicion, fin - posicion));
    lineas.pop_back(); // the end mark
    std::vector<CambioFichero> cambios;
    // For "M","p","d","B","x": i=0 is a move with ultima=2, giving (p,d); i=3 is a removal with
    // ultima=4, giving (empty,x); i=5 ends. For "M","p" alone, ultima=2 is past the end, so the
    // journal is damaged.
    for (std::size_t i = 0; i < lineas.size();) {
        const bool mover = lineas[i] == std::string(1, kMover);
        const std::size_t ultima = i + (mover ? 2 : 1);
        if ((!mover && lineas[i] != std::string(1, kBorrar)) || ultima >= lineas.size()) return std::nullopt;
        cambios.push_back({mover ? RutaDeLinea(lineas[i + 1]) : fs::path(), RutaDeLinea(lineas[ultima])});
        i = ultima + 1;
    }
    return cambios;
}

// Each change is made only when it is still to be made, so that applying a journal twice is harmless.
void Aplicar(const std::vector<CambioFichero>& cambios)
{
    // The set keeps each parent folder once, and the folders are synced only after every change.
    std::set<fs::path> carpetas;
    for (const CambioFichero& cambio : cambios) {
        if (cambio.provisional.empty()) {
            std::error_code error;
            fs::remove_all(cambio.destino, error);
            if (error)
                throw Error("No se pudo borrar " + RutaTexto(cambio.destino) + ": " + MotivoSistema(error, true));
        } else if (Existe(cambio.provisional)) {
            // Another program finishing the same journal may have moved it a moment ago.
            if (!Llamadas().renombrar(cambio.provisional, cambio.destino) &&
                (errno != ENOENT || Existe(cambio.provisional)))
                throw Error("No se pudo poner " + RutaTexto(cambio.destino) +
                            " en su sitio: " + MotivoSistema(errno, true));
        }
        // Inserted even when a move was skipped as already done, so a replay still syncs that
        // folder.
        carpetas.insert(cambio.destino.parent_path());
    }
    for (const fs::path& carpeta : carpetas)
        SincronizarCarpeta(carpeta);
}

} // namespace

// The permission step runs before the journal is written, so a missing provisional file throws
// while nothing has changed. Each file gets the bits PermisosDe reports for its target, with the
// provisional file's own bits, or 0644, as the fallbacks.
void Publicacion::confirmar() const
{
    if (cambios_.empty()) return;
    for (const CambioFichero& cambio : cambios_) {
        if (cambio.provisional.empty()) continue;
        std::error_code error;
        fs::permissions(cambio.provisional,
                        static_cast<fs::perms>(PermisosDe(cambio.destino, PermisosDe(cambio.provisional, 0644))),
                        error);
        if (error)
            throw Error("Falta el fichero nuevo " + RutaTexto(cambio.provisional) + ": " + MotivoSistema(error) +
                        "; no se ha cambiado nada.");
    }
    const fs::path diario = carpeta_ / kDiarioPublicacion;
    if (const std::error_code error = ReemplazarFichero(diario, TextoDiario(cambios_), 0644))
        throw Error("No se pudo escribir " + RutaTexto(diario) + ": " + MotivoSistema(error, true) +
                    "; no se ha cambiado nada.");
    // Locked while the changes are applied, so another program's CompletarPublicacion on this
    // folder does not apply it at the same moment.
    const DiarioAbierto abierto(diario);
    try {
        Aplicar(cambios_);
    } catch (const Error& error) {
        // The journal stays on disk, so the next CompletarPublicacion in this folder makes the
        // remaining changes.
        throw Error(std::string(error.what()) +
                    ". Los cambios que faltan se harán la próxima vez que se exporte o "
                    "importe en la carpeta " +
                    RutaTexto(carpeta_) + ".");
    }
    BorrarFichero(diario);
    SincronizarCarpeta(carpeta_);
}

constexpr std::string_view kSufijoProvisional = ".transzentar-nuevo";

// "d/T.DBF" gives "d/T.DBF.transzentar-nuevo"; because the file sits in the same folder, the later
// rename does not cross disks.
fs::path Provisional(const fs::path& destino)
{
    fs::path nombre = destino.filename();
    nombre += kSufijoProvisional;
    return destino.parent_path() / nombre;
}

// Removes every occurrence, so "d/T.DBF.transzentar-nuevo" in a message reads "d/T.DBF".
std::string ConDestinos(std::string mensaje)
{
    for (std::size_t donde; (donde = mensaje.find(kSufijoProvisional)) != std::string::npos;)
        mensaje.erase(donde, kSufijoProvisional.size());
    return mensaje;
}

void CompletarPublicacion(const fs::path& carpetaTrabajo)
{
    const fs::path diario = carpetaTrabajo / kDiarioPublicacion;
    const DiarioAbierto abierto(diario);
    // Returns when there is no journal, or when the journal was deleted while this call waited for
    // the lock because another program finished it. A damaged journal throws and is left in place.
    if (!abierto.pendiente()) return;

    const std::optional<std::vector<CambioFichero>> cambios = LeerDiario(abierto.leer());
    if (!cambios)
        throw Error("El fichero " + RutaTexto(diario) +
                    " que dejó una ejecución interrumpida está dañado, y las tablas de la carpeta pueden estar a "
                    "medio cambiar: bórrelo y vuelva a exportar.");
    try {
        Aplicar(*cambios);
    } catch (const Error& error) {
        throw Error("Una ejecución interrumpida dejó a medio poner en su sitio los ficheros de la carpeta " +
                    RutaTexto(carpetaTrabajo) + ", y no se ha podido terminar: " + error.what() +
                    ". Resuelva el problema y vuelva a intentarlo; no se ha leído ni escrito nada más.");
    }
    BorrarFichero(diario);
    SincronizarCarpeta(carpetaTrabajo);
}
