/*
 * Checks EscritorXml, the streaming writer that DocumentoXml::guardar hands to a callback, against
 * the tree-building path. A Nodo describes a document once: Construir builds it into NodoXml,
 * Escribir streams it through EscritorXml, and the two saved files must match byte for byte for
 * every prolog and encoding. The other tests check that elements left open are closed at the end,
 * that the loaded root is not written, and that a callback that throws leaves the earlier file
 * untouched.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An element with its attributes and content, or a dato (<dato nombre_dato="nombre">valor</dato>).
struct Nodo {
    std::string nombre;
    EscritorXml::Atributos atributos{};
    std::vector<Nodo> hijos{};
    // Set only for a dato. Both builders then ignore atributos and hijos and emit a single dato
    // named nombre.
    std::optional<std::string> valor{};
};

// Adds nodo below padre, recursing into its children. A node with valor becomes a dato, and the
// function returns at once without opening an element.
void Construir(NodoXml padre, const Nodo& nodo)
{
    if (nodo.valor) return padre.agregarDato(nodo.nombre, *nodo.valor);
    NodoXml elemento = padre.agregarElemento(nodo.nombre);
    for (const auto& [atributo, valor] : nodo.atributos)
        elemento.fijarAtributo(atributo, valor);
    for (const Nodo& hijo : nodo.hijos)
        Construir(elemento, hijo);
}

// Mirrors Construir through the writer. Every abrir is paired with a cerrar after the children, so
// the stream nests exactly as the tree does.
void Escribir(EscritorXml& xml, const Nodo& nodo)
{
    if (nodo.valor) return xml.dato(nodo.nombre, *nodo.valor);
    xml.abrir(nodo.nombre, nodo.atributos);
    for (const Nodo& hijo : nodo.hijos)
        Escribir(xml, hijo);
    xml.cerrar();
}

Nodo Dato(const std::string& nombre, const std::string& valor)
{
    return {.nombre = nombre, .valor = valor};
}

// Every byte but NUL, as Windows-1252 text.
std::string TodosLosBytes()
{
    std::string bytes;
    // The loop yields 255 bytes, control bytes among them, so both paths must treat characters
    // that XML cannot hold in the same way.
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

// The import's document with values of every kind: markup characters, blanks, control characters,
// letters of Windows-1252 that Latin-1 lacks, empty values and empty groups.
Nodo Documento()
{
    // raro is used both as an attribute value and as a dato value, so attribute escaping and text
    // escaping are both compared.
    const std::string raro = " A & B <c> \"d\" 'e' ]]> \r\n\t Educaci\xF3n \x80\x9F\x01 ";
    return {.nombre = "SERVICIO",
            .atributos = {{"modulo", "HORARIOS"}, {"tipo", "I"}, {"fecha", "01/02/2024 9:05:00"}, {"raro", raro}},
            .hijos = {{.nombre = "BLOQUE_DATOS",
                       .hijos = {{.nombre = "grupo_datos",
                                  .atributos = {{"seq", "ANNO_ACADEMICO"}},
                                  .hijos = {Dato("C_ANNO", "2023")}},
                                 {.nombre = "grupo_datos",
                                  .atributos = {{"seq", "HORARIOS_REGULARES"}, {"registros", "2"}},
                                  .hijos = {{.nombre = "grupo_datos",
                                             .atributos = {{"seq", "ACTIVIDAD_1"}, {"todos", TodosLosBytes()}},
                                             .hijos = {Dato("X", ""), Dato("D_MATERIAC", raro),
                                                       Dato("TODOS", TodosLosBytes())}},
                                            {.nombre = "grupo_datos", .atributos = {{"seq", "ACTIVIDAD_2"}}}}},
                                 {.nombre = "vacio"}}}}};
}

} // namespace

// The streamed document must be the very bytes of the same tree saved whole, whatever the Séneca file's
// prolog and encoding.
TEST(EscritorXml, EscribeLosMismosBytesQueElArbolGuardado)
{
    // Builds a UTF-16 little-endian file by hand: the byte order mark, then each ASCII character
    // followed by a zero byte.
    const std::string utf16 = [] {
        std::string bytes = "\xFF\xFE";
        for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>")) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }();
    // The prologs cover declared, undeclared and BOM-marked UTF-8, Windows-1252, ASCII,
    // standalone, comments and processing instructions after the root, a DOCTYPE, and UTF-16.
    const std::string prologos[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- Exportaci\xF3n de S\xE9neca -->\n<r>x</r>",
        "<r>M\xC3\xBAsica</r>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>",
        "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r/>",
        "<?xml version=\"1.0\" standalone=\"yes\"?><!-- antes --><r/><?despues datos?><!-- despu\xC3\xA9s -->",
        "<!DOCTYPE r SYSTEM \"r.dtd\">\n<?orden datos?>\n<r>\n  <a/>\n</r>",
        utf16,
    };
    const Nodo documento = Documento();
    CarpetaTemporal carpeta;
    for (const std::string& prologo : prologos) {
        SCOPED_TRACE(prologo);
        EscribirFichero(carpeta / "seneca.xml", prologo);
        // Both sides load the same file and drop its root, so they start from the same prolog and
        // encoding and differ only in how the body is produced.
        DocumentoXml arbol = DocumentoXml::cargar(carpeta / "seneca.xml");
        arbol.quitarRaiz();
        NodoXml raiz = arbol.crearRaiz(documento.nombre, documento.atributos);
        for (const Nodo& hijo : documento.hijos)
            Construir(raiz, hijo);
        arbol.guardar(carpeta / "arbol.xml");

        DocumentoXml flujo = DocumentoXml::cargar(carpeta / "seneca.xml");
        flujo.quitarRaiz();
        // The callback writes the whole document, and guardar supplies the prolog and encoding
        // around it.
        flujo.guardar(carpeta / "flujo.xml", [&documento](EscritorXml& xml) { Escribir(xml, documento); });

        EXPECT_EQ(LeerFichero(carpeta / "flujo.xml"), LeerFichero(carpeta / "arbol.xml"));
    }
}

TEST(EscritorXml, LoQueQuedaAbiertoSeCierraYLaRaizCargadaNoSeEscribe)
{
    CarpetaTemporal carpeta;
    EscribirFichero(carpeta / "seneca.xml",
                    "<?xml version=\"1.0\"?><!-- c --><SERVICIO><BLOQUE_DATOS/></SERVICIO>");
    const DocumentoXml doc = DocumentoXml::cargar(carpeta / "seneca.xml");
    // The callback leaves three elements open. guardar closes them innermost first, and the empty
    // ACTIVIDAD_1 group is written self-closing; the loaded BLOQUE_DATOS does not appear.
    doc.guardar(carpeta / "salida.xml", [](EscritorXml& xml) {
        xml.abrir("SERVICIO", {{"modulo", "HORARIOS"}});
        xml.abrirGrupo("HORARIOS_REGULARES", 1);
        xml.abrirGrupo("ACTIVIDAD_1");
    });
    EXPECT_EQ(LeerFichero(carpeta / "salida.xml"),
              "<?xml version=\"1.0\"?>\n<!-- c -->\n<SERVICIO modulo=\"HORARIOS\"><grupo_datos "
              "seq=\"HORARIOS_REGULARES\" "
              "registros=\"1\"><grupo_datos seq=\"ACTIVIDAD_1\"/></grupo_datos></SERVICIO>\n");
}

TEST(EscritorXml, UnErrorAlEscribirNoDejaNadaYElFicheroAnteriorSigue)
{
    CarpetaTemporal carpeta;
    EscribirFichero(carpeta / "seneca.xml", "<SERVICIO/>");
    EscribirFichero(carpeta / "salida.xml", "anterior");
    const DocumentoXml doc = DocumentoXml::cargar(carpeta / "seneca.xml");
    // The callback's Error passes through guardar with its message unchanged, even after some
    // output was written.
    EXPECT_EQ(MensajeDe([&] {
                  doc.guardar(carpeta / "salida.xml", [](EscritorXml& xml) {
                      xml.abrir("SERVICIO");
                      xml.dato("C_ANNO", "2023");
                      throw Error("La hora «8:3» no tiene la forma hh:mm.");
                  });
              }),
              "La hora «8:3» no tiene la forma hh:mm.");
    // salida.xml keeps its earlier content, and the folder holds only the two files it had, so no
    // temporary file is left behind.
    EXPECT_EQ(LeerFichero(carpeta / "salida.xml"), "anterior");
    EXPECT_EQ(Contenido(carpeta.ruta()), (std::set<std::string>{"salida.xml", "seneca.xml"}));
    // Closing with nothing open is a misuse and throws Error.
    EXPECT_THROW(doc.guardar(carpeta / "salida.xml", [](EscritorXml& xml) { xml.cerrar(); }), Error);
}
