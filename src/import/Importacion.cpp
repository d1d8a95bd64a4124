#include "import/Importacion.h"

#include "base/Error.h"
#include "base/Ruta.h"
#include "comun/FicheroElegido.h"
#include "comun/FicherosPropios.h"
#include "comun/Informe.h"
#include "comun/Publicacion.h"
#include "data/ClaseIntercambio.h"
#include "data/DocumentoXml.h"
#include "data/EscrituraSegura.h"
#include "data/Tabla.h"
#include "import/ContextoImportacion.h"
#include "import/ImportarNoRegulares.h"
#include "import/ImportarRegulares.h"
#include "import/InformeImportacion.h"
#include "import/OrigenTablas.h"
#include "informe/PaginaHtml.h"
#include "text/Texto.h"

#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the import reads of the Séneca file besides its academic year: the staff and units that the working
// tables must come from (ComprobarOrigenTablas), and the names of the time frames (NombresMarcos).
const std::vector<std::string> kSeccionesLeidas = {"EMPLEADOS", "UNIDADES", "JORNADAS_ESCOLARES"};

DocumentoXml CargarSeneca(const fs::path& fichero)
{
    try {
        return DocumentoXml::cargar(fichero, kSeccionesLeidas);
    } catch (const Error& error) {
        throw Error("El fichero elegido no es un XML de SÉNECA que se pueda leer; no se ha escrito nada. " +
                    std::string(error.what()));
    }
}

// The academic year opens the first group of a Séneca export; a file without it is not one. It is read as
// the export stores it in PERIODOS: blanks stripped, then its first four characters.
std::string LeerAnno(const DocumentoXml& doc, const fs::path& fichero)
{
    const NodoXml primero = doc.seleccionarUno("/SERVICIO/BLOQUE_DATOS").primerHijo();
    if (!primero.valido())
        throw Error("El fichero «" + RutaTexto(fichero) +
                    "» no tiene datos bajo /SERVICIO/BLOQUE_DATOS: no es el XML de SÉNECA de la recogida de "
                    "datos; no se ha escrito nada.");
    return Izquierda(QuitaBlancos(primero.texto()), 4);
}

// The timetable is sent to Séneca against the year of the file, so it must be the year the tables were
// exported for.
void ComprobarAnno(const std::string& annoFichero, const std::string& annoTablas)
{
    if (QuitaBlancos(annoFichero) == QuitaBlancos(annoTablas)) return;
    const auto curso = [](const std::string& anno) {
        return QuitaBlancos(anno).empty() ? std::string("(sin indicar)") : AnsiAUtf8(QuitaBlancos(anno));
    };
    throw Error(
        "El fichero de SÉNECA no es el de la exportación: las tablas de trabajo son del curso " +
        curso(annoTablas) + " y el fichero de Séneca del curso " + curso(annoFichero) +
        ". Elija el fichero de SÉNECA con el que exportó las tablas, o exporte de nuevo con este; no se ha "
        "escrito nada.");
}

// A SOLUC without a single placed cell of the teachers of PROFT (empty, or the timetable of another
// school or year) would replace a good result with an empty one.
void ComprobarSolucion(ContextoImportacion& ctx)
{
    std::set<std::string> profesores;
    for (ctx.proft.primero(); !ctx.proft.fin(); ctx.proft.siguiente())
        profesores.insert(ctx.proft.texto("ABREV"));
    for (ctx.soluc.primero(); !ctx.soluc.fin(); ctx.soluc.siguiente())
        if (profesores.count(ctx.soluc.texto("PROF")) > 0 && EnteroDeCelda(ctx, ctx.soluc, "DIA") != 0) return;
    throw Error("SOLUC no contiene ninguna sesión de los profesores de las tablas de trabajo: calcule antes el "
                "horario con Quintara en la carpeta " +
                RutaTexto(ctx.carpeta) + "; no se ha escrito nada.");
}

// The new root: the academic year and the two sections, written as the teachers are walked.
void EscribirResultado(ContextoImportacion& ctx, const std::string& anno, EscritorXml& xml)
{
    xml.abrir("SERVICIO", {{"modulo", "HORARIOS"},
                           {"tipo", "I"},
                           {"autor", "QUINTARA"},
                           {"fecha", FechaHoraActual("%d/%m/%Y %H:%M:%S")}});
    xml.abrir("BLOQUE_DATOS");
    xml.abrirGrupo("ANNO_ACADEMICO");
    xml.dato("C_ANNO", anno);
    xml.cerrar();
    ImportarNoRegulares(ctx, xml);
    ImportarRegulares(ctx, xml);
    xml.cerrar();
    xml.cerrar();
}

// The import proper, under the busy cursor; false when PERIODOS is missing and nothing was written.
bool Importar(const fs::path& ficheroSeneca, const fs::path& carpeta, ResumenInforme& resumen)
{
    ComprobarCarpetaTrabajo(carpeta);
    // Tables that an interrupted export left half put in place are finished before any is read.
    CompletarPublicacion(carpeta);
    if (!Tabla::existe(carpeta, "SOLUC"))
        throw Error(
            "No existe la tabla SOLUC en la carpeta " + RutaTexto(carpeta) +
            ": calcule antes el horario con Quintara, que la escribe en esa carpeta, y vuelva a importar.");
    LimpiarTemporales(carpeta);
    LimpiarTemporales(ficheroSeneca.parent_path());
    ContextoImportacion ctx(carpeta);
    DocumentoXml doc = CargarSeneca(ficheroSeneca);
    const std::string anno = LeerAnno(doc, ficheroSeneca);
    ComprobarSeneca(doc);
    if (!Tabla::existe(carpeta, "PERIODOS")) return false;
    {
        Tabla periodos = Tabla::abrir(carpeta, "PERIODOS", Acceso::Compartido);
        periodos.primero();
        ComprobarAnno(anno, periodos.texto("CURSOANNO"));
        ctx.fInicio = periodos.texto("F_INICIO");
        ctx.fFin = periodos.texto("F_FIN");
        periodos.cerrar();
    }
    ComprobarOrigenTablas(ctx, doc);
    ComprobarSolucion(ctx);

    ctx.nombresMarcos = NombresMarcos(doc);
    // Only the prolog of the Séneca file goes on; its tree is freed before the document is written.
    doc.quitarRaiz();
    // The document, the report and the pictures are written beside their places and put there together.
    Publicacion publicacion(carpeta);
    const fs::path resultado = FicheroResultado(ficheroSeneca);
    try {
        doc.guardar(Provisional(resultado),
                    [&ctx, &anno](EscritorXml& xml) { EscribirResultado(ctx, anno, xml); });
    } catch (const Error& error) {
        throw Error(ConDestinos(error.what()));
    }
    publicacion.mover(Provisional(resultado), resultado);
    ctx.cerrarTablas();
    EscribirInformeImportacion(ctx, ficheroSeneca, resumen, publicacion);
    publicacion.confirmar();
    return true;
}

} // namespace

FinTraspaso EjecutarImportacion(SesionTraspaso& sesion, Interaccion& interaccion, const fs::path& carpeta)
{
    interaccion.mensaje("Seleccione ahora el fichero XML procedente de SÉNECA\r\n"
                        "que utilizó en su momento para la recogida de datos. ",
                        TipoMensaje::Indicacion);
    if (!ElegirFicheroExistente(sesion, interaccion, DialogoFichero::Seneca, sesion.ficheroSeneca))
        return FinTraspaso::NoExisteArchivo;

    bool completado = false;
    {
        CursorOcupado cursor(interaccion);
        completado = Importar(sesion.ficheroSeneca, carpeta, sesion.informe);
    }
    if (!completado) {
        interaccion.mensaje("ATENCIÓN - PERIODOS.DBF No encontrado - Importe de nuevo XML de SÉNECA.",
                            TipoMensaje::Resultado);
        return FinTraspaso::SinPeriodos;
    }
    sesion.resultadoTraspaso = 1;
    interaccion.mensajeFinal("Proceso finalizado", "Horario para Séneca guardado en:\n" +
                                                       RutaTexto(FicheroResultado(sesion.ficheroSeneca)));
    return FinTraspaso::Completado;
}

void ComprobarCarpetaTrabajo(const fs::path& carpeta)
{
    std::error_code error;
    if (!fs::is_directory(carpeta, error))
        throw Error("No existe la carpeta de trabajo " + RutaTexto(carpeta) +
                    ": exporte antes las tablas, que se escriben en ella, o compruebe la carpeta indicada.");
}

fs::path FicheroResultado(const fs::path& ficheroSeneca)
{
    fs::path nombre = kPrefijoResultado;
    nombre += ficheroSeneca.filename();
    return ficheroSeneca.parent_path() / nombre;
}
