/*
 * Checks that malformed, oversized or unusual XML either makes loading fail with an Error whose
 * text starts with "El fichero", the path and a reason, or loads to exactly one EMPLEADOS record
 * whose second value is "Ana". Every case is written to the same file and read twice, by
 * DocumentoXml::cargar as a whole tree and by FicheroIntercambio::leer as a stream. Each read runs
 * in a child process built by Acotado and prints either the record count and value or the error
 * text. The parent checks how the captured output starts and, separately, that it contains
 * "|salida=0".
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"
#include "data/FicheroIntercambio.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Runs accion in a child process held to 1 GB of memory and 20 s.
std::string Acotado(const std::function<void()>& accion)
{
    // The limits are set inside the child's lambda, so they bound only that process: RLIMIT_AS
    // caps its address space at 1 << 30 bytes, and alarm(20) raises SIGALRM, whose default action
    // ends the process, if it is still running or blocked after 20 seconds.
    return EnProcesoHijo([&] {
        const rlimit memoria{1UL << 30, 1UL << 30};
        ::setrlimit(RLIMIT_AS, &memoria);
        ::alarm(20);
        accion();
        return 0;
    });
}

// Builds UTF-16 little-endian bytes: the FF FE byte order mark, then each character followed by a
// zero byte, so "<S" becomes FF FE 3C 00 53 00; this holds only for 7-bit ASCII input.
std::string Utf16Le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Concatenates veces copies of texto; a zero or negative count gives an empty string.
std::string Repetido(const std::string& texto, int veces)
{
    std::string todo;
    for (int i = 0; i < veces; ++i)
        todo += texto;
    return todo;
}

// An exchange file whose one record holds a text of that many megabytes before "Ana".
std::string Texto(std::size_t megas)
{
    // megas << 20 turns megabytes into bytes, so Texto(60) holds 62914560 'x' characters; the
    // second dato, "Ana", is what a successful read prints.
    return "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"EMPLEADOS\"><grupo_datos><dato>" +
           std::string(megas << 20, 'x') +
           "</dato><dato>Ana</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>";
}

// The root with that many attributes, before the given content.
std::string ConAtributos(int atributos, const std::string& contenido)
{
    // The names a0, a1, ... all differ, so only the count grows; ConAtributos(2, "c") gives
    // <SERVICIO a0="v" a1="v">c</SERVICIO>.
    std::string raiz = "<SERVICIO";
    for (int i = 0; i < atributos; ++i)
        raiz += " a" + std::to_string(i) + "=\"v\"";
    return raiz + ">" + contenido + "</SERVICIO>";
}

const std::string kSeccion = "<grupo_datos seq=\"EMPLEADOS\"><grupo_datos><dato>1</dato><dato>Ana</dato>"
                             "</grupo_datos></grupo_datos>";

TEST(XmlHostil, CadaEntradaSeRechazaConUnMensajeClaroOSeLeeSinRiesgo)
{
    CarpetaTemporal carpeta;
    // Reading this would block for ever: a document that makes the loader open it ends by the alarm.
    const fs::path espia = carpeta / "espia";
    // The DTD and XInclude cases embed this pipe's path, so ASSERT stops the test if mkfifo fails.
    ASSERT_EQ(::mkfifo(espia.c_str(), 0600), 0);
    const std::string sobre = "<SERVICIO><BLOQUE_DATOS>" + kSeccion + "</BLOQUE_DATOS></SERVICIO>";

    struct Caso {
        const char* que;
        std::string contenido;
        const char* esperado; // the start of the error after the file's name, or "1 registro" when it loads
    };
    // The pairs mark the limits: 100 MB is rejected while 60 MB loads, and 100000 attributes are
    // refused while 100 load. The DTD, comments and CDATA each hold 200 attribute-like pairs and
    // still load, so only real elements' attributes count.
    const Caso casos[] = {
        {"100.000 niveles", "<SERVICIO><BLOQUE_DATOS>" + Repetido("<grupo_datos>", 100000),
         " no es un XML válido"},
        {"un texto de 100 MB", Texto(100), " es demasiado grande para un fichero de intercambio (100 MB"},
        {"un texto de 60 MB", Texto(60), "1 registro"},
        {"UTF-16 con BOM", Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + sobre), "1 registro"},
        {"declara UTF-8 y trae Latin-1",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"EMPLEADOS\">"
         "<grupo_datos><dato>1</dato><dato>Nu\xF1"
         "ez</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>",
         " no es un XML válido"},
        {"codificación desconocida", "<?xml version=\"1.0\" encoding=\"KLINGON-9\"?>" + sobre,
         " no es un XML válido"},
        {"cortado", sobre.substr(0, sobre.size() / 2), " no es un XML válido"},
        // Each attribute costs libxml2 time in proportion to those before it: a hundred thousand take minutes.
        {"100.000 atributos en un elemento", ConAtributos(100000, "<BLOQUE_DATOS>" + kSeccion + "</BLOQUE_DATOS>"),
         " no es un fichero de intercambio: un elemento de la línea 1 tiene 100000 atributos"},
        {"100 atributos en un elemento", ConAtributos(100, "<BLOQUE_DATOS>" + kSeccion + "</BLOQUE_DATOS>"),
         "1 registro"},
        {"atributos en comentarios, CDATA y la DTD",
         "<!DOCTYPE SERVICIO [<!ATTLIST SERVICIO a CDATA \"" + std::string(300, '\'') + "\"><!-- <a " +
             Repetido("b='' ", 200) + "> -->]><SERVICIO><!-- <c " + Repetido("d=\"\" ", 200) +
             "> --><BLOQUE_DATOS><![CDATA[<e " + Repetido("f='' ", 200) + ">]]>" + kSeccion +
             "</BLOQUE_DATOS></SERVICIO>",
         "1 registro"},
        {"vacío", "", " no es un XML válido"},
        {"solo la marca de orden", "\xEF\xBB\xBF", " no es un XML válido"},
        {"DTD externa", "<!DOCTYPE SERVICIO SYSTEM \"file://" + espia.string() + "\">" + sobre, "1 registro"},
        {"DTD con ATTLIST", "<!DOCTYPE SERVICIO [<!ATTLIST dato nombre_dato CDATA \"X_MATERIA\">]>" + sobre,
         "1 registro"},
        {"XInclude",
         "<SERVICIO xmlns:xi=\"http://www.w3.org/2001/XInclude\"><BLOQUE_DATOS>" + kSeccion +
             "<xi:include href=\"file://" + espia.string() + "\" parse=\"text\"/></BLOQUE_DATOS></SERVICIO>",
         "1 registro"},
    };
    // The document kept whole and the file read as a stream are guarded alike.
    const auto leerRegistros = [](const auto& leido) {
        // Generic so it takes both the tree and the stream result; a single record prints as "1
        // registro " plus its valor(2).
        const auto registros = leido.registros("EMPLEADOS");
        std::cout << registros.size() << " registro" << (registros.size() == 1 ? "" : "s");
        if (!registros.empty()) std::cout << " " << registros.front().valor(2);
    };
    const std::pair<const char*, std::function<void(const fs::path&)>> lectores[] = {
        {"árbol", [&](const fs::path& f) { leerRegistros(DocumentoXml::cargar(f)); }},
        {"flujo", [&](const fs::path& f) { leerRegistros(FicheroIntercambio::leer(f)); }},
    };
    for (const Caso& c : casos) {
        const fs::path fichero = carpeta / "hostil.xml";
        EscribirFichero(fichero, c.contenido);
        for (const auto& [lector, leer] : lectores) {
            const std::string salida = Acotado([&] {
                try {
                    leer(fichero);
                } catch (const Error& e) {
                    std::cout << e.what();
                }
            });
            // A success case expects "1 registro Ana|salida=0"; any other expects "El fichero ",
            // the path and the case's text, e.g. "El fichero <carpeta>/hostil.xml no es un XML
            // válido".
            const std::string esperado = std::string(c.esperado) == "1 registro"
                                             ? "1 registro Ana|salida=0"
                                             : "El fichero " + fichero.string() + c.esperado;
            // rfind(x, 0) == 0 tests that the output starts with x; cutting at the first '|'
            // leaves "1 registro Ana" for success, while error texts, which hold no '|', are used
            // whole.
            EXPECT_EQ(salida.rfind(esperado.substr(0, esperado.find('|')), 0), 0u)
                << c.que << " (" << lector << "): " << salida.substr(0, 300);
            // Required in every case, errors included, on top of the prefix check.
            EXPECT_NE(salida.find("|salida=0"), std::string::npos)
                << c.que << " (" << lector << "): " << salida.substr(0, 300);
        }
    }
}

} // namespace
