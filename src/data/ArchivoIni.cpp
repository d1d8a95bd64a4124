/*
 * Sets one key of one section in an INI-style settings file and writes the whole file back through
 * ReemplazarFichero. FijarClaveIni reads the file into lines that keep their own line ends, finds
 * the first header naming the section (ignoring case) and, inside it, the first line whose name
 * before '=' is the key. That line is replaced. Otherwise the new line goes after the section's
 * last non-blank line, or a new section is added at the end. Untouched lines, the file's line-end
 * style and its permissions are kept.
 */
#include "data/ArchivoIni.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/EscrituraSegura.h"
#include "text/Texto.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Trims spaces, tabs, CR and LF at both ends; a text of blanks alone gives an empty view.
std::string_view SinBlancos(std::string_view texto)
{
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos) return {};
    const auto fin = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fin - inicio + 1);
}

// The section a line opens ("[Nombre]"), or nothing when the line opens none.
std::optional<std::string_view> SeccionDeLinea(std::string_view linea)
{
    const std::string_view limpia = SinBlancos(linea);
    if (limpia.size() < 2 || limpia.front() != '[' || limpia.back() != ']') return std::nullopt;
    return SinBlancos(limpia.substr(1, limpia.size() - 2));
}

// Only the text before the first '=' is the name, trimmed and compared ignoring case, so " Color =
// azul" matches the key "color"; a line with no '=' never matches.
bool EsClave(std::string_view linea, std::string_view clave)
{
    const auto igual = linea.find('=');
    return igual != std::string_view::npos && IgualesSinMayusculas(SinBlancos(linea.substr(0, igual)), clave);
}

std::string Motivo()
{
    return errno ? MotivoSistema(errno) : "error de lectura";
}

std::string LeerContenido(const fs::path& fichero)
{
    std::ifstream entrada(fichero, std::ios::binary);
    if (!entrada)
        throw Error("No se puede leer el archivo de configuración " + RutaTexto(fichero) + ": " + Motivo() + ".");
    std::ostringstream contenido;
    contenido << entrada.rdbuf();
    return contenido.str();
}

// The lines of the file, each with its own line end, so that untouched lines are written back as read.
std::vector<std::string> Lineas(const std::string& contenido)
{
    std::vector<std::string> lineas;
    std::size_t inicio = 0;
    // Each piece ends just after a '\n', and the last one ends at the end of the text even without
    // one: "a\r\nb" gives "a\r\n" and "b". An empty text gives no lines, and no line is ever
    // empty.
    while (inicio < contenido.size()) {
        const auto fin = contenido.find('\n', inicio);
        const auto corte = fin == std::string::npos ? contenido.size() : fin + 1;
        lineas.push_back(contenido.substr(inicio, corte - inicio));
        inicio = corte;
    }
    return lineas;
}

} // namespace

void FijarClaveIni(const fs::path& fichero, std::string_view seccion, std::string_view clave,
                   std::string_view valor)
{
    LimpiarTemporales(fichero.has_parent_path() ? fichero.parent_path() : fs::path("."));
    errno = 0;
    std::error_code error;
    const auto estado = fs::status(fichero, error);
    std::vector<std::string> lineas;
    auto permisos =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // A missing file starts with no lines and rw-r--r-- permissions, so the key is written under a
    // new section.
    if (fs::exists(estado)) {
        permisos = estado.permissions();
        if (!fs::is_regular_file(estado))
            throw Error("No se puede escribir el archivo de configuración " + RutaTexto(fichero) +
                        ": no es un archivo.");
        // A read-only settings file is the owner's choice: it is not replaced behind their back.
        if ((estado.permissions() & fs::perms::owner_write) == fs::perms::none)
            throw Error("No se puede escribir el archivo de configuración " + RutaTexto(fichero) +
                        ": es de solo lectura.");
        lineas = Lineas(LeerContenido(fichero));
    }

    // The first line's end decides the style of every added line; an empty file gets "\n".
    const bool crlf = !lineas.empty() && lineas.front().size() >= 2 &&
                      lineas.front().compare(lineas.front().size() - 2, 2, "\r\n") == 0;
    const std::string finLinea = crlf ? "\r\n" : "\n";
    const std::string nueva = std::string(clave) + "=" + std::string(valor) + finLinea;

    // Find the section, the key inside it, and the last non-blank line of the section.
    std::optional<std::size_t> cabecera, lineaClave, ultima;
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        if (auto nombre = SeccionDeLinea(lineas[i])) {
            // Once the section is found, the next header ends it, so only the first section of
            // that name is searched.
            if (cabecera) break;
            // ultima starts at the header, so a key added to a section with no lines goes just
            // below it.
            if (IgualesSinMayusculas(*nombre, seccion)) ultima = cabecera = i;
            continue;
        }
        if (!cabecera) continue;
        // Trailing blank lines are not counted, so they stay between the inserted key and the next
        // section.
        if (!SinBlancos(lineas[i]).empty()) ultima = i;
        if (EsClave(lineas[i], clave)) {
            lineaClave = i;
            break;
        }
    }

    // A last line without a line end gets one, so the lines added after it start on their own
    // line.
    if (!lineas.empty() && lineas.back().back() != '\n') lineas.back() += finLinea;
    if (lineaClave) {
        lineas[*lineaClave] = nueva;
    } else if (cabecera) {
        lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(*ultima + 1), nueva);
    } else {
        lineas.push_back("[" + std::string(seccion) + "]" + finLinea);
        lineas.push_back(nueva);
    }

    std::string contenido;
    for (const std::string& linea : lineas)
        contenido += linea;
    if (const std::error_code fallo = ReemplazarFichero(fichero, contenido, static_cast<unsigned>(permisos)))
        throw Error("No se puede escribir el archivo de configuración " + RutaTexto(fichero) + ": " +
                    MotivoSistema(fallo, true) + ".");
}
