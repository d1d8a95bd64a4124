#include "import/InformeImportacion.h"

#include "comun/Error.h"
#include "comun/FicheroElegido.h"
#include "import/Horario.h"
#include "import/Importacion.h"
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

std::string Celda(const CeldaSoluc& celda)
{
    return "profesor «" + AnsiAUtf8(celda.prof) + "», día " + std::to_string(celda.dia) + ", hora " +
           std::to_string(celda.hora) + ", marco «" + AnsiAUtf8(celda.marco) + "», ASIG «" +
           AnsiAUtf8(celda.asig) + "», CODGRUPO «" + AnsiAUtf8(celda.grupo) + "»";
}

// The cells that no section wrote: teacher not in PROFT (the walk never reaches them), day 0, deleted.
void AnotarNoEscritas(Informe& informe, const Solucion& solucion, const std::set<std::string>& profesores)
{
    for (const CeldaSoluc& celda : solucion.celdas) {
        if (!profesores.count(celda.prof))
            informe.anotar(Incidencia::CeldaSinProfesor, Celda(celda));
        else if (celda.dia == 0)
            informe.anotar(Incidencia::CeldaSinDia, Celda(celda));
    }
    for (std::size_t i = 1; i <= solucion.borradas; ++i)
        informe.anotar(Incidencia::CeldaBorrada, "registro borrado " + std::to_string(i) + " de " +
                                                     std::to_string(solucion.borradas) + " en SOLUC.DBF");
}

void AnotarChoques(Informe& informe, const Solucion& solucion)
{
    for (const Choque& choque : BuscarChoques(solucion.celdas))
        informe.anotar(choque.tipo, "«" + AnsiAUtf8(choque.quien) + "», día " + std::to_string(choque.dia) +
                                        ", hora " + std::to_string(choque.hora) + ", marco «" +
                                        AnsiAUtf8(choque.marco) + "»: " + std::to_string(choque.celdas) +
                                        " celdas");
}

// Lessons of ASIGT with a teacher whose hours SOLUC does not hold in full, as the timetable product
// (or the stand-in placer) left them out.
void AnotarHorasSinColocar(Informe& informe, const fs::path& carpeta, const Solucion& solucion)
{
    using Clave = std::tuple<std::string, std::string, std::string>; // teacher, subject, group (UTF-8)
    std::map<Clave, long long> horas;
    std::map<Clave, long long> colocadas;
    std::vector<Clave> orden;
    for (const auto& fila : LeerFilas(carpeta, "ASIGT", {"CPROF", "CASIG", "CGRUP", "HORAS"})) {
        long long numero = 0;
        if (Blanco(fila[0]) || !LeerEnteroEstricto(QuitaBlancos(fila[3]), numero)) continue;
        const Clave clave{fila[0], fila[1], fila[2]};
        if (!horas.count(clave)) orden.push_back(clave);
        horas[clave] += numero;
    }
    for (const CeldaSoluc& celda : solucion.celdas)
        if (celda.dia != 0) ++colocadas[{AnsiAUtf8(celda.prof), AnsiAUtf8(celda.asig), AnsiAUtf8(celda.grupo)}];
    for (const Clave& clave : orden) {
        const long long faltan = horas[clave] - colocadas[clave];
        if (faltan > 0)
            informe.anotar(Incidencia::HorasSinColocar,
                           "profesor «" + std::get<0>(clave) + "», ASIG «" + std::get<1>(clave) + "», grupo «" +
                               std::get<2>(clave) + "»: " + std::to_string(horas[clave]) + " horas en ASIGT, " +
                               std::to_string(colocadas[clave]) + " colocadas");
    }
}

std::string Pagina(const ContextoImportacion& ctx, const fs::path& ficheroSeneca, const ResumenInforme& resumen,
                   const std::vector<std::vector<std::string>>& profesores)
{
    PaginaHtml pagina("Informe de la importación hacia Séneca");
    pagina.parrafo("Importación terminada el " + FechaHoraActual() +
                   ". Carpeta de trabajo: " + RutaTexto(ctx.carpeta));
    pagina.encabezado("Ficheros");
    pagina.tabla({"Fichero", "Ruta"}, {{"SÉNECA", RutaTexto(ficheroSeneca)},
                                       {"Documento para Séneca", RutaTexto(FicheroResultado(ficheroSeneca))}});
    if (!resumen.horarios.empty())
        pagina.marcado("<p>Los horarios de profesores, grupos y aulas, para revisarlos o imprimirlos: <a href=\"" +
                       EscaparHtml(RutaTexto(resumen.horarios.filename())) + "\">" +
                       EscaparHtml(RutaTexto(resumen.horarios.filename())) + "</a></p>");

    pagina.encabezado("Sesiones escritas por profesor");
    pagina.tabla({"ABREV", "NOMBRE", "X_EMPLEADO", "Regulares", "No regulares"}, profesores);
    pagina.incidencias(ctx.informe);
    return pagina.terminar();
}

} // namespace

void AnotarCelda(ContextoImportacion& ctx, Incidencia tipo)
{
    ctx.informe.anotar(tipo, DescribirCelda(ctx) + ", ASIG «" + AnsiAUtf8(ctx.soluc.texto("ASIG")) +
                                 "», CODGRUPO «" + AnsiAUtf8(ctx.soluc.texto("CODGRUPO")) + "», AULA «" +
                                 AnsiAUtf8(ctx.soluc.texto("AULA")) + "»");
}

void AnotarValoresVacios(ContextoImportacion& ctx, const ValoresCelda& valores)
{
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
        escribir(Provisional(ruta));
        publicacion.mover(Provisional(ruta), ruta);
        return true;
    } catch (const Error& error) {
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
    resumen = {};
    const fs::path horarios = ctx.carpeta / kHorarios;
    if (PublicarPagina(
            horarios, [&ctx](const fs::path& ruta) { EscribirHorarios(ctx.carpeta, ruta); }, publicacion,
            "los horarios", resumen))
        resumen.horarios = horarios;

    const fs::path informe = ctx.carpeta / kInformeImportacion;
    const auto escribirInforme = [&](const fs::path& ruta) {
        const Solucion solucion = LeerSolucion(ctx.carpeta);
        std::vector<std::vector<std::string>> profesores =
            LeerFilas(ctx.carpeta, "PROFT", {"ABREV", "NOMBRE", "X_EMPLEADO"});
        std::set<std::string> abreviaturas;
        std::size_t regulares = 0, noRegulares = 0;
        for (std::size_t i = 0; i < profesores.size(); ++i) {
            abreviaturas.insert(Utf8AAnsi(profesores[i][0]));
            const std::size_t r = i < ctx.celdasRegulares.size() ? ctx.celdasRegulares[i] : 0;
            const std::size_t n = i < ctx.celdasNoRegulares.size() ? ctx.celdasNoRegulares[i] : 0;
            profesores[i].push_back(std::to_string(r));
            profesores[i].push_back(std::to_string(n));
            regulares += r;
            noRegulares += n;
        }
        AnotarNoEscritas(ctx.informe, solucion, abreviaturas);
        AnotarChoques(ctx.informe, solucion);
        AnotarHorasSinColocar(ctx.informe, ctx.carpeta, solucion);

        EscribirHtml(ruta, Pagina(ctx, ficheroSeneca, resumen, profesores));
        resumen.lineas.insert(resumen.lineas.begin(),
                              {"Profesores: " + std::to_string(profesores.size()) +
                                   "; sesiones regulares: " + std::to_string(regulares) +
                                   "; sesiones no regulares: " + std::to_string(noRegulares),
                               "Incidencias: " + std::to_string(ctx.informe.notas().size())});
    };
    if (PublicarPagina(informe, escribirInforme, publicacion, "el informe de la importación", resumen))
        resumen.informe = informe;
}
