/*
 * Runs the whole export to the working tables. The user picks the Séneca and planning exchange
 * files, and every check on those files, the reference table, the tables and the working folder
 * runs before anything is written. Each step then writes its tables through a provisional set
 * built on the working folder. Only after the last step and the report does confirmar run; a
 * forced exit returns before it, and an Error is rethrown before it.
 */
#include "export/Exportacion.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "comun/FicheroElegido.h"
#include "data/ClaseIntercambio.h"
#include "data/EscrituraSegura.h"
#include "comun/Publicacion.h"
#include "data/Tabla.h"
#include "export/Cursos.h"
#include "export/InformeExportacion.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasProvisionales.h"
#include "export/TablasTrabajo.h"

#include <optional>

namespace fs = std::filesystem;

namespace {

// Loads an exchange file and makes sure it has the envelope the steps read.
FicheroIntercambio CargarIntercambio(const fs::path& fichero)
{
    FicheroIntercambio doc = FicheroIntercambio::leer(fichero);
    // A readable file without /SERVICIO/BLOQUE_DATOS is refused here, before any step reads it.
    if (!doc.tieneBloqueDatos())
        throw Error("El fichero " + RutaTexto(fichero) +
                    " no es un fichero de intercambio: le falta el bloque /SERVICIO/BLOQUE_DATOS.");
    return doc;
}

// The tables the run reads but does not rebuild first: a damaged one must stop it before CURSOST,
// whose levels CURSOST2 would give back, has been rebuilt.
void ComprobarTablasLeidas(const fs::path& carpeta, const fs::path& senematerias)
{
    ComprobarSenematerias(senematerias);
    try {
        // Its message gains a note that nothing was touched and how to go on.
        ComprobarCursosT2(carpeta);
    } catch (const Error& error) {
        throw Error(std::string(error.what()) +
                    "\nNo se ha tocado ninguna tabla. CURSOST2 guarda los niveles y cursos de exportaciones "
                    "anteriores: repárela o bórrela y vuelva a exportar.");
    }
}

// Everything the user's files and folder can be wrong about is found here, before any table is deleted.
void ComprobarAntesDeEmpezar(const FicheroIntercambio& docSeneca, const fs::path& carpeta, const fs::path& senematerias)
{
    // An empty result stops the run here, before any table is touched.
    if (GruposAnnoAcademico(docSeneca).empty())
        throw Error("El fichero " + RutaTexto(docSeneca.ruta()) +
                    " no contiene el año académico: ninguno de sus dos primeros grupos de datos tiene al menos 2 "
                    "datos.");
    if (docSeneca.registros("JORNADAS_ESCOLARES").empty())
        throw Error("El fichero " + RutaTexto(docSeneca.ruta()) +
                    " no contiene ningún Marco Horario (sección JORNADAS_ESCOLARES): no se pueden "
                    "crear los tramos horarios.");
    std::error_code ignorado;
    // The error code is ignored, so a path that cannot be checked is treated like a missing one.
    if (!fs::is_regular_file(senematerias, ignorado))
        throw Error("No existe la tabla de referencia de materias " + RutaTexto(senematerias) + ".");
    // None of the tables the export rebuilds or updates may be held by another program when it starts.
    for (const char* tabla : kTablasExportadas)
        Tabla::comprobarLibre(carpeta, tabla);
    ComprobarTablasLeidas(carpeta, senematerias);
}

// The working folder, made when missing. Only its last level is made: a mistyped path whose upper folders
// do not exist is refused rather than created where nobody would look for it.
void CrearCarpetaTrabajo(const fs::path& carpeta)
{
    // A trailing separator leaves no filename: "C:/datos/horarios/" becomes "C:/datos/horarios",
    // whose container is "C:/datos". A bare "horarios" is checked against ".".
    const fs::path ruta = carpeta.has_filename() ? carpeta : carpeta.parent_path();
    const fs::path superior = ruta.has_parent_path() ? ruta.parent_path() : fs::path(".");
    std::error_code error;
    if (fs::is_directory(ruta, error)) return;
    // Something that exists but is not a folder is reported as not_a_directory through the message
    // below.
    if (fs::exists(ruta, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    } else if (!fs::exists(superior, error)) {
        throw Error("No se puede usar la carpeta de trabajo " + RutaTexto(ruta) + ": no existe la carpeta " +
                    RutaTexto(superior) + " que la contiene. Compruebe la ruta; solo se crea la última carpeta.");
    } else {
        fs::create_directory(ruta, error);
    }
    // Any error left by the checks or by create_directory is reported with the system's reason.
    if (error)
        throw Error("No se puede usar la carpeta de trabajo " + RutaTexto(ruta) + ": " +
                    MotivoSistema(error, true) + ".");
}

} // namespace

FinTraspaso EjecutarExportacion(SesionTraspaso& sesion, Interaccion& interaccion, const fs::path& carpeta,
                                const fs::path& senematerias, const ComprobacionSeneca& comprobarSeneca)
{
    interaccion.mensaje("Debe disponer de 2 ficheros XML. Uno procedente de SÉNECA, y otro de PLANIFICACIÓN.\n"
                        "Ambos ficheros deberán estar ubicados en una misma carpeta.",
                        TipoMensaje::Indicacion);
    interaccion.mensaje("Seleccione ahora el fichero XML procedente de SÉNECA", TipoMensaje::Indicacion);
    // Declining either file dialog ends the run before anything is read.
    if (!ElegirFicheroExistente(sesion, interaccion, DialogoFichero::Seneca, sesion.ficheroSeneca))
        return FinTraspaso::NoExisteArchivo;
    interaccion.mensaje("Seleccione ahora el fichero XML procedente de PLANIFICACIÓN", TipoMensaje::Indicacion);
    if (!ElegirFicheroExistente(sesion, interaccion, DialogoFichero::Planificacion, sesion.ficheroPlanificacion))
        return FinTraspaso::NoExisteArchivo;

    // Held in an optional so the busy cursor can end before the final message; an exception also
    // ends it when it leaves the scope.
    std::optional<CursorOcupado> cursor(std::in_place, interaccion);
    CompletarPublicacion(carpeta);
    const FicheroIntercambio docSeneca = CargarIntercambio(sesion.ficheroSeneca);
    // An optional extra check from the caller, run before the planning file is loaded.
    if (comprobarSeneca) comprobarSeneca(docSeneca);
    const FicheroIntercambio docPlanificacion = CargarIntercambio(sesion.ficheroPlanificacion);
    ComprobarSenecaYPlanificacion(docSeneca, docPlanificacion);
    ComprobarAntesDeEmpezar(docSeneca, carpeta, senematerias);
    // Made only after every check has passed, so a refused run leaves no new folder.
    CrearCarpetaTrabajo(carpeta);
    LimpiarTemporales(carpeta);

    // Steps write into provisionales.carpeta(), and ctx also carries the working folder.
    const TablasProvisionales provisionales(carpeta);
    try {
        ContextoExportacion ctx{provisionales.carpeta(), carpeta, senematerias, sesion, interaccion, docSeneca,
                                docPlanificacion};
        ExportarPeriodos(ctx);
        // A forced exit from the course dialog returns before confirmar, so the provisional tables
        // are not confirmed.
        if (!ExportarCursos(ctx)) return FinTraspaso::SalidaForzada;
        ExportarMaterias(ctx);
        ExportarActividades(ctx);
        ExportarProfesores(ctx);
        ExportarAulas(ctx);
        ExportarGrupos(ctx);
        ExportarAsignaciones(ctx);
        ExportarTramos(ctx);
        ExportarCatalogos(ctx);
        ExportarPlanificacion(ctx);
        EscribirInformeExportacion(ctx);
        provisionales.confirmar({kInformeExportacion});
    } catch (const Error& error) {
        // Only Error is caught, and its message is rewritten by enCarpetaTrabajo; other exceptions
        // pass unchanged.
        throw Error(provisionales.enCarpetaTrabajo(error.what()));
    }
    // Ends the busy cursor before the closing message.
    cursor.reset();

    // Set only on a completed run; the early returns leave it unchanged.
    sesion.resultadoTraspaso = 1;
    interaccion.mensajeFinal("Proceso finalizado",
                             "Tablas de Quintara escritas en la carpeta de trabajo:\n" + RutaTexto(carpeta));
    return FinTraspaso::Completado;
}
