/*
 * Writes the import report and the timetable pictures once the document is saved. Cells noted
 * during the walk by AnotarCelda and AnotarValoresVacios are kept in ctx.celdasAnotadas as SOLUC
 * snapshots. They are worded only when the report is built, together with the cells no section
 * wrote, the clashes and the hours left unplaced. Each page is written to a provisional path and
 * handed to the publication. A page that fails has its earlier copy removed and its reason added
 * to the summary. The pictures are written first so the report knows whether it can link to them.
 */
#include "import/InformeImportacion.h"

#include "base/Error.h"
#include "base/Ruta.h"
#include "import/Horario.h"
#include "import/Importacion.h"
#include "informe/FilasTabla.h"
#include "informe/NombresCentro.h"
#include "informe/PaginaHtml.h"
#include "text/Texto.h"

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDocencia = "1"; // the teaching activity, which needs a group, a subject and a room

bool Blanco(const std::string& texto)
{
    return QuitaBlancos(texto).empty();
}

// Links point into the timetables page, at the grid of the given class and code.
std::string Enlace(ClaseRejilla clase, const std::string& codigo)
{
    return std::string(kHorarios) + "#" + IdRejilla(clase, codigo);
}

// A cell as the school knows it: teacher, slot and lesson, then the values of SOLUC for the technician.
std::string Celda(const NombresCentro& nombres, const CeldaSoluc& celda)
{
    return nombres.profesor(AnsiAUtf8(celda.prof)) + ", " +
           nombres.tramo(celda.dia, celda.hora, AnsiAUtf8(celda.marco)) + ": " +
           Leccion(nombres, celda, ClaseRejilla::Profesor) + " (en Quintara: PROF «" + AnsiAUtf8(celda.prof) +
           "», DIA " + std::to_string(celda.dia) + ", HORA " + std::to_string(celda.hora) + ", MARCO «" +
           AnsiAUtf8(celda.marco) + "», ASIG «" + AnsiAUtf8(celda.asig) + "», CODGRUPO «" +
           AnsiAUtf8(celda.grupo) + "», AULA «" + AnsiAUtf8(celda.aula) + "»)";
}

// The cells that no section wrote: teacher not in PROFT (the walk never reaches them), day 0, deleted.
void AnotarNoEscritas(Informe& informe, const NombresCentro& nombres, const Solucion& solucion,
                      const std::set<std::string>& profesores)
{
    // The reasons are checked in order: first an abbreviation missing from PROFT, then day 0. A
    // cell with neither a known teacher nor a day is reported only as without teacher.
    for (std::size_t i = 0; i < solucion.celdas().size(); ++i) {
        const CeldaSoluc celda = solucion.celda(i);
        if (!profesores.count(celda.prof))
            informe.anotar(Incidencia::CeldaSinProfesor, Celda(nombres, celda),
                           Enlace(ClaseRejilla::Profesor, celda.prof));
        else if (celda.dia == 0)
            informe.anotar(Incidencia::CeldaSinDia, Celda(nombres, celda),
                           Enlace(ClaseRejilla::Profesor, celda.prof));
    }
    // Deleted records carry nothing but their count, so each is named by its ordinal, as in
    // "registro borrado 2 de 3 en SOLUC.DBF".
    for (std::size_t i = 1; i <= solucion.borradas; ++i)
        informe.anotar(Incidencia::CeldaBorrada, "registro borrado " + std::to_string(i) + " de " +
                                                     std::to_string(solucion.borradas) + " en SOLUC.DBF");
}

void AnotarChoques(Informe& informe, const NombresCentro& nombres, const Solucion& solucion)
{
    for (const ChoqueDescrito& choque : DescribirChoques(nombres, solucion))
        informe.anotar(choque.choque.tipo, choque.texto, Enlace(choque.clase, choque.choque.quien));
}

// Lessons of ASIGT with a teacher whose hours SOLUC does not hold in full, as the timetable product
// (or the stand-in placer) left them out.
void AnotarHorasSinColocar(Informe& informe, const NombresCentro& nombres, const fs::path& carpeta,
                           const Solucion& solucion)
{
    using Clave = std::tuple<std::string, std::string, std::string>; // teacher, subject, group (UTF-8)
    std::map<Clave, long long> horas;
    std::map<Clave, long long> colocadas;
    std::vector<Clave> orden;
    // Hours are summed per teacher, subject and group, so duplicate ASIGT rows add up. orden keeps
    // the first appearance of each key, so the report follows ASIGT's order.
    for (const auto& fila : LeerFilas(carpeta, "ASIGT", {"CPROF", "CASIG", "CGRUP", "HORAS"})) {
        long long numero = 0;
        // Rows without a teacher, or whose HORAS is not a whole number, are skipped.
        if (Blanco(fila[0]) || !LeerEnteroEstricto(QuitaBlancos(fila[3]), numero)) continue;
        const Clave clave{fila[0], fila[1], fila[2]};
        if (!horas.count(clave)) orden.push_back(clave);
        horas[clave] += numero;
    }
    // Each SOLUC cell not on day 0 counts one placed hour. Its texts are converted to UTF-8 so
    // they match the keys read from ASIGT.
    for (const CeldaCompacta& celda : solucion.celdas())
        if (celda.dia != 0)
            ++colocadas[{AnsiAUtf8(solucion.texto(celda.prof)), AnsiAUtf8(solucion.texto(celda.asig)),
                         AnsiAUtf8(solucion.texto(celda.grupo))}];
    for (const Clave& clave : orden) {
        // For example, 4 hours in ASIGT and 3 placed cells give faltan 1, worded "3 de 4 horas
        // colocadas; faltan 1". Keys with as many or more cells than hours are not noted.
        const long long faltan = horas[clave] - colocadas[clave];
        if (faltan <= 0) continue;
        const auto& [profesor, asignatura, grupo] = clave;
        informe.anotar(Incidencia::HorasSinColocar,
                       nombres.profesor(profesor) + ": " + nombres.materia(asignatura) +
                           (Blanco(grupo) ? "" : " " + QuitaBlancos(grupo)) + ", " +
                           std::to_string(colocadas[clave]) + " de " + std::to_string(horas[clave]) +
                           " horas colocadas; faltan " + std::to_string(faltan) + " (en Quintara: CPROF «" +
                           profesor + "», CASIG «" + asignatura + "», CGRUP «" + grupo + "»)",
                       Enlace(ClaseRejilla::Profesor, Utf8AAnsi(profesor)));
    }
}

// The report, handed to bloques as it is built.
void Pagina(const ContextoImportacion& ctx, const fs::path& ficheroSeneca, const ResumenInforme& resumen,
            const std::vector<std::vector<std::string>>& profesores, const SalidaHtml& bloques)
{
    PaginaHtml pagina("Informe de la importación hacia Séneca", {}, bloques);
    pagina.parrafo("Importación terminada el " + FechaHoraActual() +
                   ". Carpeta de trabajo: " + RutaTexto(ctx.carpeta));
    pagina.resumen(ctx.informe);
    pagina.encabezado("Ficheros");
    pagina.tabla({"Fichero", "Ruta"}, {{"SÉNECA", RutaTexto(ficheroSeneca)},
                                       {"Documento para Séneca", RutaTexto(FicheroResultado(ficheroSeneca))}});
    // The link is added only when the timetables page was published, which
    // EscribirInformeImportacion records in resumen.horarios before the report is written.
    if (!resumen.horarios.empty())
        pagina.marcado("<p>Los horarios de profesores, grupos y aulas, para revisarlos o imprimirlos: <a href=\"" +
                       EscaparHtml(RutaTexto(resumen.horarios.filename())) + "\">" +
                       EscaparHtml(RutaTexto(resumen.horarios.filename())) + "</a></p>");

    pagina.encabezado("Sesiones escritas por profesor");
    pagina.tabla({"Abreviatura", "Profesor", "Clave de empleado", "Sesiones regulares", "Sesiones no regulares"},
                 profesores);
    // Without the pictures there is nothing to link to.
    pagina.incidencias(ctx.informe, !resumen.horarios.empty());
    pagina.cerrar();
}

} // namespace

void AnotarCelda(ContextoImportacion& ctx, Incidencia tipo)
{
    // The cell is stored as a snapshot so it can be worded later, when NombresCentro is available.
    ctx.celdasAnotadas.emplace_back(tipo, CeldaActual(ctx.soluc));
}

std::map<std::string, std::string> NombresMarcos(const DocumentoXml& seneca)
{
    std::map<std::string, std::string> marcos;
    // Value 1 is taken as the code and value 2 as the name. Records with fewer values are skipped,
    // and for a repeated code emplace keeps the first name.
    for (const NodoXml& jornada : seneca.registros("JORNADAS_ESCOLARES"))
        if (jornada.numDatos() >= 2) marcos.emplace(AnsiAUtf8(jornada.valor(1)), AnsiAUtf8(jornada.valor(2)));
    return marcos;
}

void AnotarValoresVacios(ContextoImportacion& ctx, const ValoresCelda& valores)
{
    // The slot and unit checks apply to every cell, and a unit is only missed when a group is
    // named. Group, subject and room are required only for activity "1".
    const bool docencia = valores.tarea == kDocencia;
    if (Blanco(valores.tramo)) AnotarCelda(ctx, Incidencia::CeldaSinTramo);
    if (Blanco(valores.unidad) && !Blanco(valores.grupo)) AnotarCelda(ctx, Incidencia::CeldaSinUnidad);
    if (!docencia) return;
    if (Blanco(valores.grupo)) AnotarCelda(ctx, Incidencia::CeldaSinGrupo);
    if (Blanco(valores.materia)) AnotarCelda(ctx, Incidencia::CeldaSinMateria);
    if (Blanco(valores.aula)) AnotarCelda(ctx, Incidencia::CeldaSinAula);
}

namespace {

// Writes a page beside its place and adds it to the publication; when it cannot be written, the earlier
// page goes instead and the reason is given.
bool PublicarPagina(const fs::path& ruta, const std::function<void(const fs::path&)>& escribir,
                    Publicacion& publicacion, const std::string& que, ResumenInforme& resumen)
{
    try {
        // The page is written to the provisional path first, so the published path never holds a
        // half-written page; the publication moves it into place.
        escribir(Provisional(ruta));
        publicacion.mover(Provisional(ruta), ruta);
        return true;
    } catch (const Error& error) {
        // On failure the provisional file is removed, with any error ignored, and the earlier page
        // is dropped from the publication.
        std::error_code ignorado;
        fs::remove(Provisional(ruta), ignorado);
        publicacion.borrar(ruta);
        resumen.lineas.push_back("No se ha podido escribir " + que + ": " + ConDestinos(error.what()));
        return false;
    }
}

} // namespace

void EscribirInformeImportacion(ContextoImportacion& ctx, const fs::path& ficheroSeneca, ResumenInforme& resumen,
                                Publicacion& publicacion)
{
    // The summary starts empty on each call.
    resumen = {};
    const fs::path horarios = ctx.carpeta / kHorarios;
    if (PublicarPagina(
            horarios, [&ctx](const fs::path& ruta) { EscribirHorarios(ctx.carpeta, ruta, ctx.nombresMarcos); },
            publicacion, "los horarios", resumen))
        resumen.horarios = horarios;

    const fs::path informe = ctx.carpeta / kInformeImportacion;
    const auto escribirInforme = [&](const fs::path& ruta) {
        // Everything inside this lambda runs within PublicarPagina's try. An Error while reading
        // SOLUC or PROFT therefore costs only the report, not the completed import.
        const Solucion solucion = LeerSolucion(ctx.carpeta);
        std::vector<std::vector<std::string>> profesores =
            LeerFilas(ctx.carpeta, "PROFT", {"ABREV", "NOMBRE", "X_EMPLEADO"});
        std::set<std::string> abreviaturas;
        std::size_t regulares = 0, noRegulares = 0;
        // PROFT rows are matched to the per-teacher counts by index. This relies on
        // RecorrerProfesores pushing one count per PROFT record in record order; a missing count
        // is shown as 0.
        for (std::size_t i = 0; i < profesores.size(); ++i) {
            // Abbreviations are converted to Windows-1252 so AnotarNoEscritas can compare them
            // with SOLUC's PROF.
            abreviaturas.insert(Utf8AAnsi(profesores[i][0]));
            const std::size_t r = i < ctx.celdasRegulares.size() ? ctx.celdasRegulares[i] : 0;
            const std::size_t n = i < ctx.celdasNoRegulares.size() ? ctx.celdasNoRegulares[i] : 0;
            profesores[i].push_back(std::to_string(r));
            profesores[i].push_back(std::to_string(n));
            regulares += r;
            noRegulares += n;
        }
        NombresCentro nombres(ctx.carpeta);
        nombres.fijarMarcos(ctx.nombresMarcos);
        // The noted cells are worded now, then cleared, so each is added to the informe only once.
        for (const auto& [tipo, celda] : ctx.celdasAnotadas)
            ctx.informe.anotar(tipo, Celda(nombres, celda), Enlace(ClaseRejilla::Profesor, celda.prof));
        ctx.celdasAnotadas.clear();
        AnotarNoEscritas(ctx.informe, nombres, solucion, abreviaturas);
        AnotarChoques(ctx.informe, nombres, solucion);
        AnotarHorasSinColocar(ctx.informe, nombres, ctx.carpeta, solucion);

        // The page is built only after every note is added, because Pagina prints the summary and
        // the incidents from ctx.informe.
        EscribirHtml(ruta,
                     [&](const SalidaHtml& bloques) { Pagina(ctx, ficheroSeneca, resumen, profesores, bloques); });
        std::vector<std::string> lineas = {"Profesores: " + std::to_string(profesores.size()) +
                                               "; sesiones regulares: " + std::to_string(regulares) +
                                               "; sesiones no regulares: " + std::to_string(noRegulares),
                                           "Incidencias: " + std::to_string(ctx.informe.notas().size())};
        for (const std::string& linea : ctx.informe.lineasResumen())
            lineas.push_back("  " + linea);
        // The counts are inserted ahead of any failure line already in the summary, such as the
        // one from the timetables page, so they come first.
        resumen.lineas.insert(resumen.lineas.begin(), lineas.begin(), lineas.end());
        resumen.incidencias = ctx.informe.frase();
    };
    if (PublicarPagina(informe, escribirInforme, publicacion, "el informe de la importación", resumen))
        resumen.informe = informe;
}
