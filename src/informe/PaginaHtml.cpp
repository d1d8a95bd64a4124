/*
 * Builds HTML report pages as one growing string and writes them to files. The constructor opens
 * the head with the common stylesheet followed by the page's own rules. Each appending method adds
 * escaped markup, and the page ends through terminar, which returns the whole text, or through
 * cerrar, which hands what remains to the salida. With a salida, soltar passes the buffer on after
 * an element or row once it holds 65,536 bytes, which keeps memory bounded. EscribirHtml connects
 * such a salida to a file that replaces the earlier one only when the page is complete.
 */
#include "informe/PaginaHtml.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/EscrituraSegura.h"
#include "data/Fichero.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <utility>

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
.resumen { border: 2px solid #888; padding: 0.3em 0.8em; margin: 0.8em 0; }
.resumen ul { margin: 0.2em 0; }
.consejo { margin: 0.2em 0; font-style: italic; }
small.tecnico { color: #555; font-style: normal; }
@media print { body { margin: 0; } a { color: inherit; text-decoration: none; } }
)";

} // namespace

std::string FechaHora(std::time_t momento, const char* formato)
{
    const std::tm local = HoraLocal(momento);
    char texto[48];
    // The 48-byte buffer fits the default "dd/mm/aaaa hh:mm", which is 16 characters plus the
    // terminator.
    std::strftime(texto, sizeof texto, formato, &local);
    return texto;
}

std::string FechaHoraActual(const char* formato)
{
    return FechaHora(std::time(nullptr), formato);
}

std::string EscaparHtml(std::string_view texto)
{
    std::string escapado;
    escapado.reserve(texto.size());
    // Only &, <, > and " are replaced. Single quotes and all other bytes pass through, so UTF-8
    // sequences are copied unchanged. Escaping the double quote is enough for the double-quoted
    // attributes this file writes.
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

PaginaHtml::PaginaHtml(std::string_view titulo, std::string_view estilo, SalidaHtml salida)
    : PaginaHtml(titulo, estilo)
{
    // Delegates to the two-argument constructor for the head, then keeps the salida so that soltar
    // starts handing blocks on.
    salida_ = std::move(salida);
}

PaginaHtml::PaginaHtml(std::string_view titulo, std::string_view estilo)
{
    // The title is escaped into both <title> and <h1>. estilo goes in unescaped after kEstilo, so
    // its rules override common ones of equal specificity.
    html_ = "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
            EscaparHtml(titulo) + "</title>\n<style>" + kEstilo + std::string(estilo) +
            "</style>\n</head>\n<body>\n<h1>" + EscaparHtml(titulo) + "</h1>\n";
}

void PaginaHtml::encabezado(std::string_view texto, std::string_view id)
{
    // An id gives the heading an anchor, such as the "incidencias" anchor that incidencias sets.
    html_ += id.empty() ? "<h2>" : "<h2 id=\"" + EscaparHtml(id) + "\">";
    html_ += EscaparHtml(texto) + "</h2>\n";
    soltar();
}

void PaginaHtml::parrafo(std::string_view texto)
{
    html_ += "<p>" + EscaparHtml(texto) + "</p>\n";
    soltar();
}

void PaginaHtml::marcado(std::string_view html)
{
    html_ += html;
    html_ += "\n";
    soltar();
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
            // A cell made only of ASCII digits is right-aligned: "12" is, while "-3", "1.5" and ""
            // are not.
            const bool numero = !celda.empty() && std::all_of(celda.begin(), celda.end(),
                                                              [](char c) { return c >= '0' && c <= '9'; });
            html_ += (numero ? "<td class=\"num\">" : "<td>") + EscaparHtml(celda) + "</td>";
        }
        html_ += "</tr>\n";
        // Handing blocks on after each row lets a large table leave memory while it is built.
        soltar();
    }
    html_ += "</table>\n";
}

void PaginaHtml::resumen(const Informe& informe)
{
    if (informe.notas().empty()) {
        html_ += "<p class=\"resumen\"><b>Sin incidencias</b></p>\n";
        return;
    }
    html_ +=
        "<div class=\"resumen\"><p><b>Incidencias: " + std::to_string(informe.notas().size()) + "</b></p>\n<ul>\n";
    // Each kind links to the div with the same AnclaIncidencia anchor that incidencias writes.
    for (const auto& [tipo, cuantas] : informe.porTipo())
        html_ += "<li><a href=\"#" + AnclaIncidencia(tipo) + "\">" +
                 EscaparHtml(CantidadIncidencias(tipo, cuantas)) + "</a></li>\n";
    html_ += "</ul>\n</div>\n";
    soltar();
}

void PaginaHtml::incidencias(const Informe& informe, bool conEnlaces)
{
    encabezado("Incidencias (" + std::to_string(informe.notas().size()) + ")", "incidencias");
    if (informe.notas().empty()) {
        parrafo("Ninguna: todo lo leído se ha escrito.");
        return;
    }
    // The ordered map lists kinds in Incidencia order and keeps each kind's notes in the report's
    // order. The pointers into informe.notas() are used only within this call.
    std::map<Incidencia, std::vector<const Informe::Nota*>> porTipo;
    for (const Informe::Nota& nota : informe.notas())
        porTipo[nota.tipo].push_back(&nota);
    for (const auto& [tipo, notas] : porTipo) {
        html_ += "<div id=\"" + AnclaIncidencia(tipo) + "\">\n<h3 class=\"aviso\">" +
                 EscaparHtml(TituloIncidencia(tipo)) + ": " + std::to_string(notas.size()) +
                 "</h3>\n<p class=\"consejo\">" + EscaparHtml(ConsejoIncidencia(tipo)) +
                 " <small class=\"tecnico\">(" + EscaparHtml(TablasIncidencia(tipo)) + ")</small></p>\n<ul>\n";
        for (const Informe::Nota* nota : notas) {
            html_ += "<li>" + EscaparHtml(nota->detalle);
            // The link is written only when conEnlaces is set and the note has a target, and the
            // target is escaped for the attribute.
            if (conEnlaces && !nota->enlace.empty())
                html_ += " <a class=\"ver\" href=\"" + EscaparHtml(nota->enlace) + "\">ver en el horario</a>";
            html_ += "</li>\n";
            soltar();
        }
        html_ += "</ul>\n</div>\n";
    }
}

std::string PaginaHtml::terminar()
{
    // Returns a copy with the closing tags added and leaves html_ as it is.
    return html_ + "</body>\n</html>\n";
}

void PaginaHtml::cerrar()
{
    html_ += "</body>\n</html>\n";
    // Needs the salida from the three-argument constructor, because calling an empty std::function
    // throws std::bad_function_call. The rest goes out whatever its size, and clearing html_ keeps
    // it from being handed twice.
    salida_(html_);
    html_.clear();
}

void PaginaHtml::soltar()
{
    // Blocks of this size keep the writes few and the memory small.
    constexpr std::size_t kBloque = 1 << 16;
    // Without a salida, everything stays in html_ for terminar. With one, nothing is handed on
    // until at least 65,536 bytes have gathered.
    if (!salida_ || html_.size() < kBloque) return;
    salida_(html_);
    html_.clear();
}

namespace {

[[noreturn]] void FalloAlEscribir(const std::filesystem::path& ruta, std::error_code error)
{
    throw Error("No se puede escribir el fichero " + RutaTexto(ruta) + ": " + MotivoSistema(error, true) + ".");
}

} // namespace

void EscribirHtml(const std::filesystem::path& ruta, std::string_view contenido)
{
    if (const std::error_code error = ReemplazarFichero(ruta, contenido, 0644)) FalloAlEscribir(ruta, error);
}

void EscribirHtml(const std::filesystem::path& ruta, const std::function<void(const SalidaHtml&)>& escribir)
{
    const std::error_code error = ReemplazarFichero(
        ruta,
        [&escribir](const Fichero& nuevo) {
            // The first failure is kept with its reason; the rest of the page is then not written.
            int fallo = 0;
            escribir([&nuevo, &fallo](std::string_view bloque) {
                // Once a write fails, later blocks are ignored, and errno is captured at once
                // before other calls can change it.
                if (fallo == 0 && !EscribirTodo(nuevo, bloque)) fallo = errno;
            });
            // errno is set back to the first failure's value, and returning false reports that the
            // page was not written.
            errno = fallo;
            return fallo == 0;
        },
        0644);
    if (error) FalloAlEscribir(ruta, error);
}
