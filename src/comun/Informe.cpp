#include "comun/Informe.h"

#include "comun/Error.h"
#include "comun/ErrorSistema.h"
#include "data/EscrituraSegura.h"
#include "data/Fichero.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace {

constexpr const char* kEstilo = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; margin: 1.5em; color: #111; }
h1 { font-size: 17pt; margin-bottom: 0.2em; }
h2 { font-size: 13pt; margin-top: 1.4em; border-bottom: 1px solid #888; }
h3 { font-size: 11pt; margin-bottom: 0.3em; }
table { border-collapse: collapse; margin: 0.4em 0; }
th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #e8e8e8; }
td.num { text-align: right; }
ul { margin-top: 0.2em; }
.aviso { color: #a00; }
.rejilla { page-break-after: always; break-after: page; }
.rejilla table { width: 100%; table-layout: fixed; }
.rejilla td { height: 3.2em; font-size: 9pt; }
.rejilla td.choque { background: #fdd; border: 2px solid #c00; }
.rejilla th.hora { width: 6.5em; }
.codigo { font-weight: bold; }
@media print { body { margin: 0; } a { color: inherit; text-decoration: none; } }
)";

} // namespace

const char* TituloIncidencia(Incidencia tipo)
{
    switch (tipo) {
    case Incidencia::RegistroIncompleto:
        return "Registros de Séneca con menos de dos datos (omitidos)";
    case Incidencia::MateriaSinNombre:
        return "Materias sin nombre ni código de referencia (omitidas)";
    case Incidencia::MateriaSinGrupo:
        return "Materias cuya oferta no tiene ningún grupo (sin filas en ASIGT)";
    case Incidencia::ProfesorSinClave:
        return "Profesores sin clave de empleado";
    case Incidencia::GrupoSinNivel:
        return "Grupos de un curso sin nivel (abreviatura con «NIV»)";
    case Incidencia::TramoSinMarco:
        return "Tramos horarios sin Marco Horario (omitidos)";
    case Incidencia::ProfesorNoEnProft:
        return "Profesores de Planificación que no están en PROFT (cargas sin profesor)";
    case Incidencia::CargaSinFila:
        return "Cargas de Planificación que no dan ninguna fila de ASIGT";
    case Incidencia::CargaSinUnidad:
        return "Cargas cuya unidad no está en GRUPOST (fila sin grupo)";
    case Incidencia::ProfesorSinCorreo:
        return "Profesores sin correo electrónico";
    case Incidencia::ProfesorSinCarga:
        return "Profesores sin ninguna carga";
    case Incidencia::CursoSinGrupos:
        return "Cursos sin grupos";
    case Incidencia::CeldaSinProfesor:
        return "Celdas de SOLUC cuyo profesor no está en PROFT (no escritas)";
    case Incidencia::CeldaBorrada:
        return "Registros borrados de SOLUC (no escritos)";
    case Incidencia::CeldaSinDia:
        return "Celdas de SOLUC sin día (DIA 0, no escritas)";
    case Incidencia::CeldaSinTramo:
        return "Celdas en un tramo que no está en DIASHORAST (X_TRAMO vacío, horas 0)";
    case Incidencia::CeldaSinUnidad:
        return "Celdas cuyo grupo no está en GRUPOST (X_UNIDAD vacío)";
    case Incidencia::CeldaSinMateria:
        return "Celdas de docencia sin clave de materia (X_MATERIAOMG vacío)";
    case Incidencia::CeldaSinAula:
        return "Celdas de docencia sin aula (X_DEPENDENCIA vacío)";
    case Incidencia::CeldaNoAutorizada:
        return "Celdas con un origen no autorizado (X_ORIHORACTETP « »)";
    case Incidencia::CeldaSinGrupo:
        return "Celdas de docencia sin grupo";
    case Incidencia::HorasSinColocar:
        return "Asignaciones de ASIGT con horas sin colocar en SOLUC";
    case Incidencia::ChoqueProfesor:
        return "Choques: un profesor en dos celdas a la vez";
    case Incidencia::ChoqueGrupo:
        return "Choques: un grupo en dos celdas a la vez";
    case Incidencia::ChoqueAula:
        return "Choques: un aula en dos celdas a la vez";
    case Incidencia::ProfesorNoEnSeneca:
        return "Profesores de PROFT que no están entre los empleados del fichero de Séneca";
    case Incidencia::UnidadNoEnSeneca:
        return "Unidades de GRUPOST que no están entre las unidades del fichero de Séneca";
    }
    return "";
}

std::size_t Informe::cuenta(Incidencia tipo) const
{
    return static_cast<std::size_t>(
        std::count_if(notas_.begin(), notas_.end(), [tipo](const Nota& nota) { return nota.tipo == tipo; }));
}

std::vector<std::vector<std::string>> LeerFilas(const std::filesystem::path& carpeta, const char* tabla,
                                                const std::vector<const char*>& campos)
{
    std::vector<std::vector<std::string>> filas;
    if (!Tabla::existe(carpeta, tabla)) return filas;
    Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
    for (t.primero(); !t.fin(); t.siguiente()) {
        std::vector<std::string> fila;
        fila.reserve(campos.size());
        for (const char* campo : campos)
            fila.push_back(t.tieneCampo(campo) ? AnsiAUtf8(t.texto(campo)) : std::string());
        filas.push_back(std::move(fila));
    }
    t.cerrar();
    return filas;
}

std::size_t NumFilasTabla(const std::filesystem::path& carpeta, const char* tabla)
{
    Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
    const std::size_t filas = t.numRegistros();
    t.cerrar();
    return filas;
}

std::string FechaHoraActual(const char* formato)
{
    const std::time_t ahora = std::time(nullptr);
    const std::tm local = HoraLocal(ahora);
    char texto[32];
    std::strftime(texto, sizeof texto, formato, &local);
    return texto;
}

std::string EscaparHtml(std::string_view texto)
{
    std::string escapado;
    escapado.reserve(texto.size());
    for (char c : texto) {
        switch (c) {
        case '&':
            escapado += "&amp;";
            break;
        case '<':
            escapado += "&lt;";
            break;
        case '>':
            escapado += "&gt;";
            break;
        case '"':
            escapado += "&quot;";
            break;
        default:
            escapado += c;
        }
    }
    return escapado;
}

PaginaHtml::PaginaHtml(std::string_view titulo)
{
    html_ = "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
            EscaparHtml(titulo) + "</title>\n<style>" + kEstilo + "</style>\n</head>\n<body>\n<h1>" +
            EscaparHtml(titulo) + "</h1>\n";
}

void PaginaHtml::encabezado(std::string_view texto, std::string_view id)
{
    html_ += id.empty() ? "<h2>" : "<h2 id=\"" + EscaparHtml(id) + "\">";
    html_ += EscaparHtml(texto) + "</h2>\n";
}

void PaginaHtml::parrafo(std::string_view texto)
{
    html_ += "<p>" + EscaparHtml(texto) + "</p>\n";
}

void PaginaHtml::marcado(std::string_view html)
{
    html_ += html;
    html_ += "\n";
}

void PaginaHtml::tabla(const std::vector<std::string>& columnas,
                       const std::vector<std::vector<std::string>>& filas)
{
    html_ += "<table>\n<tr>";
    for (const std::string& columna : columnas)
        html_ += "<th>" + EscaparHtml(columna) + "</th>";
    html_ += "</tr>\n";
    for (const auto& fila : filas) {
        html_ += "<tr>";
        for (const std::string& celda : fila) {
            const bool numero = !celda.empty() && std::all_of(celda.begin(), celda.end(),
                                                              [](char c) { return c >= '0' && c <= '9'; });
            html_ += (numero ? "<td class=\"num\">" : "<td>") + EscaparHtml(celda) + "</td>";
        }
        html_ += "</tr>\n";
    }
    html_ += "</table>\n";
}

void PaginaHtml::incidencias(const Informe& informe)
{
    encabezado("Incidencias (" + std::to_string(informe.notas().size()) + ")", "incidencias");
    if (informe.notas().empty()) {
        parrafo("Ninguna: todo lo leído se ha escrito.");
        return;
    }
    std::map<Incidencia, std::vector<const std::string*>> porTipo;
    for (const Informe::Nota& nota : informe.notas())
        porTipo[nota.tipo].push_back(&nota.detalle);
    for (const auto& [tipo, detalles] : porTipo) {
        html_ += "<h3 class=\"aviso\">" + EscaparHtml(TituloIncidencia(tipo)) + ": " +
                 std::to_string(detalles.size()) + "</h3>\n<ul>\n";
        for (const std::string* detalle : detalles)
            html_ += "<li>" + EscaparHtml(*detalle) + "</li>\n";
        html_ += "</ul>\n";
    }
}

std::string PaginaHtml::terminar()
{
    return html_ + "</body>\n</html>\n";
}

void EscribirHtml(const std::filesystem::path& ruta, std::string_view contenido)
{
    if (const std::error_code error = ReemplazarFichero(ruta, contenido, 0644))
        throw Error("No se puede escribir el fichero " + ruta.string() + ": " + MotivoSistema(error, true) + ".");
}
