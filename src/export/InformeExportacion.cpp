/*
 * Builds the export report after the tables are written, by reading the finished tables back from
 * the work folder. EscribirInformeExportacion counts GRUPOST rows per course and appends that
 * count to each CURSOST row as a fifth column. It then hands those rows to AnotarResultado, which
 * adds incidents that only the results show, and to Pagina, which writes the HTML page.
 * AnotarResultado has to run first so that its incidents reach the page and the summary. On an
 * Error the session summary holds a single line naming the failure.
 */
#include "export/InformeExportacion.h"

#include "base/Error.h"
#include "base/Ruta.h"
#include "data/Tabla.h"
#include "export/Plantihoras.h"
#include "export/TablasTrabajo.h"
#include "informe/FilasTabla.h"
#include "informe/NombresCentro.h"
#include "informe/PaginaHtml.h"
#include "text/Texto.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// True for an empty text or one made only of blanks.
bool Blanco(const std::string& texto)
{
    return QuitaBlancos(texto).empty();
}

// What a table holds, in the school's words, with its name for the technician.
std::string TablaEnPalabras(const char* tabla)
{
    static const std::pair<std::string_view, const char*> nombres[] = {{"PERIODOS", "Año académico"},
                                                                       {"CURSOST", "Cursos"},
                                                                       {"CURSOST2", "Niveles y cursos"},
                                                                       {"ASIGNOMT", "Materias y actividades"},
                                                                       {"ASIGNOMT2", "Materias por oferta"},
                                                                       {"PROFT", "Profesores"},
                                                                       {"AULAT", "Aulas"},
                                                                       {"GRUPOST", "Grupos"},
                                                                       {"ASIGT", "Clases y cargas"},
                                                                       {"DIASHORAST", "Tramos horarios"},
                                                                       {"ORIGENES_C", "Orígenes de horas"},
                                                                       {"NIVELES_C", "Niveles"},
                                                                       {"CUR_NIV_C", "Cursos y niveles"},
                                                                       {"AUTORIZA_C", "Autorizaciones"}};
    // A plain search of the list: "PROFT" gives "Profesores (PROFT)", and a name not in the list
    // comes back bare.
    for (const auto& [nombre, palabras] : nombres)
        if (nombre == tabla) return std::string(palabras) + " (" + tabla + ")";
    return tabla;
}

// What only the finished tables can tell: who got no e-mail or no load, and which course has no group.
void AnotarResultado(ContextoExportacion& ctx, const std::vector<std::vector<std::string>>& cursos)
{
    const NombresCentro nombres(ctx.carpeta);
    // Holds every CPROF that appears in ASIGT; a PROFT row whose ABREV is not among them is
    // reported as having no load.
    std::set<std::string> conCarga;
    for (const auto& fila : LeerFilas(ctx.carpeta, "ASIGT", {"CPROF"}))
        conCarga.insert(fila[0]);
    for (const auto& fila : LeerFilas(ctx.carpeta, "PROFT", {"ABREV", "EMAIL"})) {
        // A single teacher can get both incidents.
        if (Blanco(fila[1])) ctx.informe.anotar(Incidencia::ProfesorSinCorreo, nombres.profesor(fila[0]));
        if (!conCarga.count(fila[0])) ctx.informe.anotar(Incidencia::ProfesorSinCarga, nombres.profesor(fila[0]));
    }
    // curso[4] is the group count that the caller appended; "0" means that no GRUPOST row carries
    // this course's key.
    for (const auto& curso : cursos)
        if (curso[4] == "0")
            ctx.informe.anotar(Incidencia::CursoSinGrupos, QuitaBlancos(curso[1]) + " (curso «" + curso[0] +
                                                               "»): Séneca no tiene ningún grupo de este curso");
}

std::string Pagina(const ContextoExportacion& ctx, const std::vector<std::vector<std::string>>& cursos)
{
    PaginaHtml pagina("Informe de la exportación hacia Quintara");
    pagina.parrafo("Exportación terminada el " + FechaHoraActual() +
                   ". Carpeta de trabajo: " + RutaTexto(ctx.carpetaTrabajo));
    pagina.resumen(ctx.informe);

    pagina.encabezado("Ficheros");
    std::vector<std::vector<std::string>> ficheros = {
        {"SÉNECA", RutaTexto(ctx.sesion.ficheroSeneca)},
        {"PLANIFICACIÓN", RutaTexto(ctx.sesion.ficheroPlanificacion)}};
    // Adds one row per PERIODOS row, so an empty table adds none.
    for (const auto& periodo : LeerFilas(ctx.carpeta, "PERIODOS", {"CURSOANNO", "F_INICIO", "F_FIN"}))
        ficheros.push_back(
            {"Año académico", CursoEscolar(periodo[0]) + " (del " + periodo[1] + " al " + periodo[2] + ")"});
    pagina.tabla({"Fichero", "Contenido"}, ficheros);

    pagina.encabezado("Datos escritos para Quintara");
    std::vector<std::vector<std::string>> tablas;
    // A table that does not exist in the folder is left out rather than shown with zero rows.
    for (const char* tabla : kTablasExportadas)
        if (Tabla::existe(ctx.carpeta, tabla))
            tablas.push_back({TablaEnPalabras(tabla), std::to_string(NumFilasTabla(ctx.carpeta, tabla))});
    pagina.tabla({"Datos (tabla)", "Filas"}, tablas);

    pagina.encabezado("Cursos, con su nivel y número de curso");
    pagina.tabla({"Clave en Séneca", "Curso", "Nivel", "Número de curso", "Grupos"}, cursos);

    pagina.encabezado("Marcos Horarios elegidos");
    std::map<std::pair<std::string, std::string>, int> marcos;
    for (const auto& tramo : LeerFilas(ctx.carpeta, "DIASHORAST", {"MARCOXML", "MARCO", "DIA"}))
        if (tramo[2] == "1") ++marcos[{tramo[0], tramo[1]}];
    std::vector<std::vector<std::string>> filasMarcos;
    filasMarcos.reserve(marcos.size());
    for (const auto& [marco, tramos] : marcos) {
        // The code is turned back to ANSI to match the document's codes, and the name is turned to
        // UTF-8 for the page.
        const std::string nombre = AnsiAUtf8(NombreMarco(ctx.docSeneca, Utf8AAnsi(marco.first)));
        filasMarcos.push_back(
            {marco.first + (nombre.empty() ? "" : " " + nombre), marco.second, std::to_string(tramos)});
    }
    pagina.tabla({"Marco Horario", "Número en Quintara", "Tramos por día"}, filasMarcos);

    // Comes after the tables, so it also lists the incidents that AnotarResultado added.
    pagina.incidencias(ctx.informe);
    return pagina.terminar();
}

} // namespace

void EscribirInformeExportacion(ContextoExportacion& ctx)
{
    ResumenInforme& resumen = ctx.sesion.informe;
    // Cleared first, so a failure never leaves lines from an earlier report.
    resumen = {};
    try {
        std::map<std::string, int> gruposPorCurso;
        for (const auto& grupo : LeerFilas(ctx.carpeta, "GRUPOST", {"CLAVECURSO"}))
            ++gruposPorCurso[grupo[0]];
        std::vector<std::vector<std::string>> cursos;
        for (auto curso : LeerFilas(ctx.carpeta, "CURSOST", {"CLAVE", "ESTUD", "NIVEL", "CURSO"})) {
            // operator[] yields 0 for a course with no groups, which gives the "0" that
            // AnotarResultado checks.
            curso.push_back(std::to_string(gruposPorCurso[curso[0]]));
            cursos.push_back(std::move(curso));
        }
        AnotarResultado(ctx, cursos);

        std::string filas;
        // A fixed list of five tables, joined as "PROFT 12, ASIGNOMT 40, …".
        for (const char* tabla : {"PROFT", "ASIGNOMT", "GRUPOST", "ASIGT", "DIASHORAST"})
            filas += std::string(filas.empty() ? "" : ", ") + tabla + " " +
                     std::to_string(NumFilasTabla(ctx.carpeta, tabla));
        // Written before any summary line is set, so an Error here leaves only the failure line.
        EscribirHtml(ctx.carpeta / kInformeExportacion, Pagina(ctx, cursos));
        resumen.lineas = {"Filas escritas: " + filas,
                          "Incidencias: " + std::to_string(ctx.informe.notas().size())};
        for (const std::string& linea : ctx.informe.lineasResumen())
            resumen.lineas.push_back("  " + linea);
        resumen.incidencias = ctx.informe.frase();
        // Built from carpetaTrabajo, the folder the page names, while the file itself is written
        // under carpeta.
        resumen.informe = ctx.carpetaTrabajo / kInformeExportacion;
    } catch (const Error& error) {
        resumen.lineas = {std::string("No se ha podido escribir el informe de la exportación: ") + error.what()};
    }
}
