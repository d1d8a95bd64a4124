#include "export/InformeExportacion.h"

#include "comun/Error.h"
#include "comun/FicheroElegido.h"
#include "comun/Informe.h"
#include "data/Tabla.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Blanco(const std::string& texto)
{
    return QuitaBlancos(texto).empty();
}

std::string Profesor(const std::vector<std::string>& fila)
{
    return "«" + fila[0] + "» " + QuitaBlancos(fila[1]) + " (X_EMPLEADO «" + fila[2] + "»)";
}

// What only the finished tables can tell: who got no e-mail or no load, and which course has no group.
void AnotarResultado(ContextoExportacion& ctx, const std::vector<std::vector<std::string>>& cursos)
{
    std::set<std::string> conCarga;
    for (const auto& fila : LeerFilas(ctx.carpeta, "ASIGT", {"CPROF"}))
        conCarga.insert(fila[0]);
    for (const auto& fila : LeerFilas(ctx.carpeta, "PROFT", {"ABREV", "NOMBRE", "X_EMPLEADO", "EMAIL"})) {
        if (Blanco(fila[3])) ctx.informe.anotar(Incidencia::ProfesorSinCorreo, Profesor(fila));
        if (!conCarga.count(fila[0])) ctx.informe.anotar(Incidencia::ProfesorSinCarga, Profesor(fila));
    }
    for (const auto& curso : cursos)
        if (curso[4] == "0")
            ctx.informe.anotar(Incidencia::CursoSinGrupos, "curso «" + curso[0] + "» " + curso[1] +
                                                               ": ninguna unidad de UNIDADES es de este curso");
}

std::string Pagina(const ContextoExportacion& ctx, const std::vector<std::vector<std::string>>& cursos)
{
    PaginaHtml pagina("Informe de la exportación hacia Quintara");
    pagina.parrafo("Exportación terminada el " + FechaHoraActual() +
                   ". Carpeta de trabajo: " + RutaTexto(ctx.carpetaTrabajo));

    pagina.encabezado("Ficheros");
    std::vector<std::vector<std::string>> ficheros = {
        {"SÉNECA", RutaTexto(ctx.sesion.ficheroSeneca)},
        {"PLANIFICACIÓN", RutaTexto(ctx.sesion.ficheroPlanificacion)}};
    for (const auto& periodo : LeerFilas(ctx.carpeta, "PERIODOS", {"CURSOANNO", "F_INICIO", "F_FIN"}))
        ficheros.push_back({"Año académico", periodo[0] + " (del " + periodo[1] + " al " + periodo[2] + ")"});
    pagina.tabla({"Fichero", "Contenido"}, ficheros);

    pagina.encabezado("Tablas escritas");
    std::vector<std::vector<std::string>> tablas;
    for (const char* tabla : kTablasExportadas)
        if (Tabla::existe(ctx.carpeta, tabla))
            tablas.push_back({tabla, std::to_string(NumFilasTabla(ctx.carpeta, tabla))});
    pagina.tabla({"Tabla", "Filas"}, tablas);

    pagina.encabezado("Cursos, con su nivel y curso");
    pagina.tabla({"CÓD.SÉNECA", "ESTUDIOS", "NIVEL", "CURSO", "Grupos"}, cursos);

    pagina.encabezado("Marcos Horarios elegidos");
    std::map<std::pair<std::string, std::string>, int> marcos;
    for (const auto& tramo : LeerFilas(ctx.carpeta, "DIASHORAST", {"MARCOXML", "MARCO", "DIA"}))
        if (tramo[2] == "1") ++marcos[{tramo[0], tramo[1]}];
    std::vector<std::vector<std::string>> filasMarcos;
    filasMarcos.reserve(marcos.size());
    for (const auto& [marco, tramos] : marcos)
        filasMarcos.push_back({marco.first, marco.second, std::to_string(tramos)});
    pagina.tabla({"Marco Horario", "MARCO", "Tramos por día"}, filasMarcos);

    pagina.incidencias(ctx.informe);
    return pagina.terminar();
}

} // namespace

void EscribirInformeExportacion(ContextoExportacion& ctx)
{
    ResumenInforme& resumen = ctx.sesion.informe;
    resumen = {};
    try {
        std::map<std::string, int> gruposPorCurso;
        for (const auto& grupo : LeerFilas(ctx.carpeta, "GRUPOST", {"CLAVECURSO"}))
            ++gruposPorCurso[grupo[0]];
        std::vector<std::vector<std::string>> cursos;
        for (auto curso : LeerFilas(ctx.carpeta, "CURSOST", {"CLAVE", "ESTUD", "NIVEL", "CURSO"})) {
            curso.push_back(std::to_string(gruposPorCurso[curso[0]]));
            cursos.push_back(std::move(curso));
        }
        AnotarResultado(ctx, cursos);

        std::string filas;
        for (const char* tabla : {"PROFT", "ASIGNOMT", "GRUPOST", "ASIGT", "DIASHORAST"})
            filas += std::string(filas.empty() ? "" : ", ") + tabla + " " +
                     std::to_string(NumFilasTabla(ctx.carpeta, tabla));
        EscribirHtml(ctx.carpeta / kInformeExportacion, Pagina(ctx, cursos));
        resumen.lineas = {"Filas escritas: " + filas,
                          "Incidencias: " + std::to_string(ctx.informe.notas().size())};
        resumen.informe = ctx.carpetaTrabajo / kInformeExportacion;
    } catch (const Error& error) {
        resumen.lineas = {std::string("No se ha podido escribir el informe de la exportación: ") + error.what()};
    }
}
