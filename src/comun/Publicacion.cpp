#include "comun/Publicacion.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "comun/FicherosPropios.h"
#include "data/EscrituraSegura.h"
#include "data/Fichero.h"
#include "text/Texto.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCabecera = "TRANSZENTAR-PUBLICACION 2\n";
constexpr std::string_view kFin = "FIN";
constexpr std::string_view kSufijoProvisional = ".transzentar-nuevo";
// A real journal names a few dozen files: a few kB.
constexpr std::int64_t kTamanoMaximo = std::int64_t{64} * 1024;
// Another run puts its files in place in well under a second.
constexpr std::chrono::seconds kEsperaBloqueo{5};

// The kinds of change a run makes, each written in the journal as its word and then its names, a line each.
enum class Clase {
    Exportado,          // provisional-folder name, working-folder name: the export's table or report
    Nuevo,              // working-folder name: an import page, from its provisional beside it
    Documento,          // absolute folder, name: the import's document, from its provisional beside it
    Borrar,             // working-folder name: an exported table or index, or a report
    BorrarProvisionales // the export's provisional folder, with what it holds
};

struct Forma {
    Clase clase;
    std::string_view palabra;
    std::size_t nombres;
};
constexpr Forma kFormas[] = {{Clase::Exportado, "EXPORTADO", 2},
                             {Clase::Nuevo, "NUEVO", 1},
                             {Clase::Documento, "DOCUMENTO", 2},
                             {Clase::Borrar, "BORRAR", 1},
                             {Clase::BorrarProvisionales, "BORRAR-PROVISIONALES", 0}};

const Forma& FormaDe(Clase clase)
{
    return *std::find_if(std::begin(kFormas), std::end(kFormas),
                         [clase](const Forma& f) { return f.clase == clase; });
}

// A change as the journal names it: UTF-8 names, relative to the working folder but for a document's folder.
struct Anotado {
    Clase clase;
    std::vector<std::string> nombres;
};

std::string Utf8(const fs::path& ruta)
{
    const std::u8string texto = ruta.u8string();
    return {texto.begin(), texto.end()};
}

// One name inside a folder: no folder of its own, no way up, nothing a system reads as more than a name.
bool NombreSimple(std::string_view nombre)
{
    return !nombre.empty() && nombre != "." && nombre != ".." &&
           std::none_of(nombre.begin(), nombre.end(), [](char c) {
               return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
           });
}

bool DeTablaExportada(std::string_view nombre, std::string_view extension)
{
    const std::string mayusculas = MayusculasAscii(std::string(nombre));
    return std::any_of(std::begin(kTablasExportadas), std::end(kTablasExportadas), [&](const char* tabla) {
        return mayusculas == std::string(tabla) + std::string(extension);
    });
}

bool Pagina(std::string_view nombre)
{
    return nombre == kInformeExportacion || nombre == kInformeImportacion || nombre == kHorarios;
}

bool CarpetaAbsoluta(std::string_view texto)
{
    const fs::path carpeta = RutaUtf8(texto);
    if (!carpeta.is_absolute() || carpeta != carpeta.lexically_normal()) return false;
    return std::none_of(carpeta.begin(), carpeta.end(), [](const fs::path& parte) { return parte == ".."; }) &&
           std::none_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Why a change is none that a run makes; empty when it is one.
std::string Objecion(const Anotado& cambio)
{
    const std::vector<std::string>& n = cambio.nombres;
    for (std::size_t i = cambio.clase == Clase::Documento ? 1 : 0; i < n.size(); ++i)
        if (!NombreSimple(n[i])) return "nombra «" + n[i] + "», que no es un nombre de fichero de la carpeta";
    bool propio = true;
    switch (cambio.clase) {
    case Clase::Exportado:
        propio =
            IgualesSinMayusculas(n[0], n[1]) && (DeTablaExportada(n[1], ".DBF") || n[1] == kInformeExportacion);
        break;
    case Clase::Nuevo:
        propio = n[0] == kInformeImportacion || n[0] == kHorarios;
        break;
    case Clase::Documento:
        if (!CarpetaAbsoluta(n[0])) return "nombra la carpeta «" + n[0] + "», que no es una carpeta completa";
        propio = n[1].starts_with(kPrefijoResultado);
        break;
    case Clase::Borrar:
        propio = DeTablaExportada(n[0], ".DBF") || DeTablaExportada(n[0], ".MDX") || Pagina(n[0]);
        break;
    case Clase::BorrarProvisionales:
        break;
    }
    if (!propio) return "nombra «" + n.back() + "», que no es un fichero que este programa cambie";
    return {};
}

fs::path Carpeta(const fs::path& ruta)
{
    return ruta.has_parent_path() ? ruta.parent_path() : fs::path(".");
}

// Whether the file lies right in the folder, however either was written ("w", "w/", "./w").
bool EstaEn(const fs::path& ruta, const fs::path& carpeta)
{
    return (Carpeta(ruta) / "").lexically_normal() == (carpeta / "").lexically_normal();
}

// The change named by its kind, for a change the run asked for; throws Error when no run makes such a change.
Anotado Anotar(const fs::path& carpeta, const CambioFichero& cambio)
{
    const fs::path provisionales = carpeta / kCarpetaProvisional;
    const std::string nombre = Utf8(cambio.destino.filename());
    Anotado anotado{Clase::Borrar, {nombre}};
    if (cambio.provisional.empty()) {
        if ((cambio.destino / "").lexically_normal() == (provisionales / "").lexically_normal())
            anotado = {Clase::BorrarProvisionales, {}};
        else if (!EstaEn(cambio.destino, carpeta))
            anotado.nombres.clear();
    } else if (EstaEn(cambio.provisional, provisionales) && EstaEn(cambio.destino, carpeta)) {
        anotado = {Clase::Exportado, {Utf8(cambio.provisional.filename()), nombre}};
    } else if (cambio.provisional != Provisional(cambio.destino)) {
        anotado.nombres.clear();
    } else if (EstaEn(cambio.destino, carpeta) && (nombre == kInformeImportacion || nombre == kHorarios)) {
        anotado = {Clase::Nuevo, {nombre}};
    } else {
        fs::path documentos = fs::absolute(Carpeta(cambio.destino)).lexically_normal();
        if (!documentos.has_filename() && documentos.has_relative_path()) documentos = documentos.parent_path();
        anotado = {Clase::Documento, {Utf8(documentos), nombre}};
    }
    const std::string objecion =
        anotado.nombres.size() == FormaDe(anotado.clase).nombres ? Objecion(anotado) : "está fuera de su sitio";
    if (!objecion.empty())
        throw Error("El cambio de " + RutaTexto(cambio.destino) + " no es de los que hace este programa (" +
                    objecion + "); no se ha cambiado nada.");
    return anotado;
}

CambioFichero Resolver(const fs::path& carpeta, const Anotado& cambio)
{
    const std::vector<std::string>& n = cambio.nombres;
    switch (cambio.clase) {
    case Clase::Exportado:
        return {carpeta / kCarpetaProvisional / RutaUtf8(n[0]), carpeta / RutaUtf8(n[1])};
    case Clase::Nuevo:
        return {Provisional(carpeta / RutaUtf8(n[0])), carpeta / RutaUtf8(n[0])};
    case Clase::Documento:
        return {Provisional(RutaUtf8(n[0]) / RutaUtf8(n[1])), RutaUtf8(n[0]) / RutaUtf8(n[1])};
    case Clase::Borrar:
        return {{}, carpeta / RutaUtf8(n[0])};
    case Clase::BorrarProvisionales:
        break;
    }
    return {{}, carpeta / kCarpetaProvisional};
}

std::string TextoDiario(const std::vector<Anotado>& cambios)
{
    std::string texto(kCabecera);
    for (const Anotado& cambio : cambios) {
        texto += std::string(FormaDe(cambio.clase).palabra) + "\n";
        for (const std::string& nombre : cambio.nombres)
            texto += nombre + "\n";
    }
    return texto + std::string(kFin) + "\n";
}

// The changes of a journal's text; throws Error with the reason when it is damaged or names a change no
// run makes.
std::vector<Anotado> Anotados(std::string_view texto)
{
    if (!texto.starts_with(kCabecera)) throw Error("no empieza como un diario de TransZentarPlanif");
    if (!texto.ends_with(std::string(kFin) + "\n")) throw Error("no llega a su final");
    std::vector<std::string_view> lineas;
    for (std::size_t posicion = kCabecera.size(), fin; (fin = texto.find('\n', posicion)) != std::string::npos;
         posicion = fin + 1)
        lineas.push_back(texto.substr(posicion, fin - posicion));
    lineas.pop_back(); // the end mark
    std::vector<Anotado> cambios;
    for (std::size_t i = 0; i < lineas.size();) {
        const Forma* forma = std::find_if(std::begin(kFormas), std::end(kFormas),
                                          [&](const Forma& f) { return f.palabra == lineas[i]; });
        if (forma == std::end(kFormas))
            throw Error("la línea «" + std::string(lineas[i]) + "» no es ningún cambio conocido");
        if (lineas.size() - i - 1 < forma->nombres)
            throw Error("el cambio «" + std::string(forma->palabra) + "» está incompleto");
        Anotado cambio{forma->clase,
                       {lineas.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        lineas.begin() + static_cast<std::ptrdiff_t>(i + 1 + forma->nombres)}};
        if (const std::string objecion = Objecion(cambio); !objecion.empty()) throw Error(objecion);
        cambios.push_back(std::move(cambio));
        i += 1 + forma->nombres;
    }
    return cambios;
}

[[noreturn]] void Danado(const fs::path& diario, const std::string& motivo)
{
    throw Error("El fichero " + RutaTexto(diario) +
                " que dejó una ejecución interrumpida está dañado o no es de " + "este programa (" + motivo +
                "), y no se ha hecho nada de lo que dice. Las tablas de la carpeta pueden estar a medio "
                "cambiar: bórrelo y vuelva a exportar.");
}

std::string Leer(const Fichero& fichero)
{
    std::string contenido;
    char bloque[4096];
    for (std::ptrdiff_t leidos; contenido.size() <= static_cast<std::size_t>(kTamanoMaximo) &&
                                (leidos = fichero.leerEn(contenido.size(), bloque, sizeof bloque)) > 0;)
        contenido.append(bloque, static_cast<std::size_t>(leidos));
    return contenido;
}

// The journal's changes; nothing when there is none. Only a plain file of a journal's size is read, and
// never through a link; any other failure to read it is a refusal, never "no journal".
std::optional<std::vector<Anotado>> LeerDiarioDe(const fs::path& diario)
{
    const Fichero fichero = Fichero::abrirLecturaSinEnlace(diario);
    if (!fichero.abierto()) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) Danado(diario, "es un enlace a otro fichero");
        throw Error("No se puede leer el fichero " + RutaTexto(diario) +
                    " que dejó una ejecución interrumpida: " + MotivoSistema(errno) +
                    ". Las tablas de la carpeta pueden estar a medio cambiar: resuelva el problema y vuelva a "
                    "intentarlo; no se ha leído ni escrito nada más.");
    }
    if (!fichero.regular()) Danado(diario, "no es un fichero corriente");
    if (fichero.tamano() > kTamanoMaximo) Danado(diario, "es demasiado grande");
    try {
        return Anotados(Leer(fichero));
    } catch (const Error& motivo) {
        Danado(diario, motivo.what());
    }
}

// Every name of the changes holds what the run left there (or nothing, where the change is made already):
// a file to put in place is a plain file, never a link; what is removed is no real folder of another's.
void ComprobarTipos(const fs::path& carpeta, const std::vector<Anotado>& cambios, const fs::path& diario)
{
    const auto esperado = [&](const fs::path& ruta, std::initializer_list<TipoEntrada> tipos) {
        const TipoEntrada tipo = TipoSinSeguir(ruta);
        if (tipo != TipoEntrada::Ninguna && std::find(tipos.begin(), tipos.end(), tipo) == tipos.end())
            Danado(diario, "nombra " + RutaTexto(ruta) + ", que no es lo que este programa deja ahí: " +
                               (tipo == TipoEntrada::Enlace    ? "es un enlace"
                                : tipo == TipoEntrada::Carpeta ? "es una carpeta"
                                                               : "no es un fichero corriente"));
    };
    for (const Anotado& anotado : cambios) {
        const CambioFichero cambio = Resolver(carpeta, anotado);
        if (anotado.clase == Clase::Exportado || anotado.clase == Clase::BorrarProvisionales)
            esperado(carpeta / kCarpetaProvisional, {TipoEntrada::Carpeta});
        if (anotado.clase == Clase::Borrar) esperado(cambio.destino, {TipoEntrada::Fichero, TipoEntrada::Enlace});
        if (!cambio.provisional.empty()) esperado(cambio.provisional, {TipoEntrada::Fichero});
    }
}

// Each change is made only when it is still to be made, so that applying a journal twice is harmless.
void Aplicar(const fs::path& carpeta, const std::vector<Anotado>& anotados)
{
    std::set<fs::path> carpetas;
    for (const Anotado& anotado : anotados) {
        const CambioFichero cambio = Resolver(carpeta, anotado);
        if (cambio.provisional.empty()) {
            if (!BorrarSinSeguir(cambio.destino))
                throw Error("No se pudo borrar " + RutaTexto(cambio.destino) + ": " + MotivoSistema(errno, true));
        } else if (TipoSinSeguir(cambio.provisional) == TipoEntrada::Fichero &&
                   !Llamadas().renombrar(cambio.provisional, cambio.destino)) {
            throw Error("No se pudo poner " + RutaTexto(cambio.destino) +
                        " en su sitio: " + MotivoSistema(errno, true));
        }
        carpetas.insert(Carpeta(cambio.destino));
    }
    for (const fs::path& carpetaCambiada : carpetas)
        SincronizarCarpeta(carpetaCambiada);
}

// Throws Error when the folder's lock could not be taken.
void ExigirBloqueo(const BloqueoPublicacion& bloqueo, const fs::path& carpeta)
{
    if (bloqueo.tomado()) return;
    if (errno == EWOULDBLOCK)
        throw Error("Otro programa está poniendo sus ficheros en su sitio en la carpeta " + RutaTexto(carpeta) +
                    " y no ha terminado en " + std::to_string(kEsperaBloqueo.count()) +
                    " segundos: espere a que termine y vuelva a intentarlo.");
    throw Error("No se pudo reservar la carpeta " + RutaTexto(carpeta) + ": " + MotivoSistema(errno) + ".");
}

// Under the folder's lock: finishes the journal an interrupted run left, if any.
void CompletarPendiente(const fs::path& carpeta)
{
    const fs::path diario = carpeta / kDiarioPublicacion;
    const std::optional<std::vector<Anotado>> cambios = LeerDiarioDe(diario);
    if (!cambios) return;
    ComprobarTipos(carpeta, *cambios, diario);
    try {
        Aplicar(carpeta, *cambios);
    } catch (const Error& error) {
        throw Error("Una ejecución interrumpida dejó a medio poner en su sitio los ficheros de la carpeta " +
                    RutaTexto(carpeta) + ", y no se ha podido terminar: " + error.what() +
                    ". Resuelva el problema y vuelva a intentarlo; no se ha leído ni escrito nada más.");
    }
    BorrarFichero(diario);
    SincronizarCarpeta(carpeta);
}

} // namespace

Publicacion::Publicacion(fs::path carpetaTrabajo) : carpeta_(std::move(carpetaTrabajo)) {}

Publicacion::~Publicacion()
{
    if (!resuelta_) quitarNuevos();
}

void Publicacion::mover(fs::path provisional, fs::path destino)
{
    cambios_.push_back({std::move(provisional), std::move(destino)});
}

void Publicacion::borrar(fs::path destino)
{
    cambios_.push_back({{}, std::move(destino)});
}

std::string Publicacion::quitarNuevos()
{
    resuelta_ = true;
    std::string quedan;
    for (const CambioFichero& cambio : cambios_)
        if (!cambio.provisional.empty() && !BorrarFichero(cambio.provisional) && errno != ENOENT)
            quedan += (quedan.empty() ? "" : ", ") + RutaTexto(cambio.provisional);
    return quedan.empty() ? "" : " No se pudo borrar lo que esta ejecución dejó a medias: " + quedan + ".";
}

void Publicacion::confirmar()
{
    if (cambios_.empty()) return;
    const fs::path diario = carpeta_ / kDiarioPublicacion;
    std::optional<BloqueoPublicacion> bloqueo;
    std::vector<Anotado> anotados;
    try {
        for (const CambioFichero& cambio : cambios_) {
            anotados.push_back(Anotar(carpeta_, cambio));
            if (cambio.provisional.empty()) continue;
            std::error_code error;
            if (TipoSinSeguir(cambio.provisional) != TipoEntrada::Fichero)
                error = std::make_error_code(std::errc::no_such_file_or_directory);
            else
                fs::permissions(
                    cambio.provisional,
                    static_cast<fs::perms>(PermisosDe(cambio.destino, PermisosDe(cambio.provisional, 0644))),
                    error);
            if (error)
                throw Error("Falta el fichero nuevo " + RutaTexto(cambio.provisional) + ": " +
                            MotivoSistema(error) + "; no se ha cambiado nada.");
        }
        ExigirBloqueo(bloqueo.emplace(carpeta_, kEsperaBloqueo), carpeta_);
        // A journal that a run killed meanwhile left is finished first, never replaced.
        CompletarPendiente(carpeta_);
        // Where another program holds a file open (Windows), the run stops before anything changes.
        for (const CambioFichero& cambio : cambios_)
            if (!Sustituible(cambio.destino))
                throw Error("No se puede sustituir " + RutaTexto(cambio.destino) + ": " + MotivoSistema(errno) +
                            "; no se ha cambiado nada.");
        if (const std::error_code error = ReemplazarFichero(diario, TextoDiario(anotados), 0644))
            throw Error("No se pudo escribir " + RutaTexto(diario) + ": " + MotivoSistema(error, true) +
                        "; no se ha cambiado nada.");
    } catch (const Error& error) {
        throw Error(error.what() + quitarNuevos());
    }
    resuelta_ = true;
    try {
        Aplicar(carpeta_, anotados);
    } catch (const Error& error) {
        throw Error(std::string(error.what()) +
                    ". Los cambios que faltan se harán la próxima vez que se exporte o "
                    "importe en la carpeta " +
                    RutaTexto(carpeta_) + ".");
    }
    BorrarFichero(diario);
    SincronizarCarpeta(carpeta_);
}

fs::path Provisional(const fs::path& destino)
{
    fs::path nombre = destino.filename();
    nombre += kSufijoProvisional;
    return destino.parent_path() / nombre;
}

std::string ConDestinos(std::string mensaje)
{
    for (std::size_t donde; (donde = mensaje.find(kSufijoProvisional)) != std::string::npos;)
        mensaje.erase(donde, kSufijoProvisional.size());
    return mensaje;
}

void CompletarPublicacion(const fs::path& carpetaTrabajo)
{
    // Without a journal there is nothing to wait for: a start never waits on a lock it does not need.
    if (TipoSinSeguir(carpetaTrabajo / kDiarioPublicacion) == TipoEntrada::Ninguna) return;
    const BloqueoPublicacion bloqueo(carpetaTrabajo, kEsperaBloqueo);
    ExigirBloqueo(bloqueo, carpetaTrabajo);
    CompletarPendiente(carpetaTrabajo);
}

std::vector<CambioFichero> LeerDiario(const fs::path& carpetaTrabajo, std::string_view texto)
{
    std::vector<CambioFichero> cambios;
    for (const Anotado& anotado : Anotados(texto))
        cambios.push_back(Resolver(carpetaTrabajo, anotado));
    return cambios;
}
