/*
 * Checks DocumentoXml and NodoXml against fixture files in kDatos and against small documents
 * written into temporary folders. It covers reading values, records and sections; values coming
 * back as single-byte text even from UTF-8 files; Spanish messages for malformed, missing,
 * re-encoded or entity-declaring files; and guardar writing the loaded prolog and encoding back
 * around a rebuilt tree. The helpers load a text, capture the message of a failing load, and list
 * a record's trimmed values or a folder's file names. Each test builds its own document and
 * folder, so the tests do not depend on running in any order.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Folder of fixture files, taken from the DATOS_PRUEBA macro. The build must define that macro or
// this file does not compile.
const fs::path kDatos = DATOS_PRUEBA;

// Writes contenido to documento.xml inside carpeta and loads it. Every call overwrites the same
// file, so a loop that reuses one folder always loads its latest text.
DocumentoXml CargarTexto(const CarpetaTemporal& carpeta, const std::string& contenido)
{
    // The fixed name lets ReconoceElFicheroDelQueSeCargo rebuild the same path and change the file
    // after loading.
    const fs::path ruta = carpeta / "documento.xml";
    EscribirFichero(ruta, contenido);
    return DocumentoXml::cargar(ruta);
}

// Runs a load only for its error text: MensajeDe returns the message of whatever is thrown. A load
// that succeeds gives "(sin error)", which RechazaElTextoUtf8DeUnFicheroDeclaradoDe8Bits expects
// for its accepted cases.
std::string MensajeAlCargar(const fs::path& ruta)
{
    return MensajeDe([&] { DocumentoXml::cargar(ruta); });
}

// Collects the trimmed values of every dato in a record. Datos are numbered from 1, so the loop
// runs from 1 through numDatos inclusive and never asks for index 0.
std::vector<std::string> Valores(const NodoXml& registro)
{
    std::vector<std::string> valores;
    for (std::size_t n = 1; n <= registro.numDatos(); ++n)
        valores.push_back(registro.valor(n));
    return valores;
}

// Lists the names directly inside carpeta in directory_iterator order, which is unspecified.
// Callers only compare the result with one-element vectors, where order cannot matter.
std::vector<std::string> Ficheros(const fs::path& carpeta)
{
    std::vector<std::string> nombres;
    for (const auto& entrada : fs::directory_iterator(carpeta))
        nombres.push_back(entrada.path().filename().string());
    return nombres;
}

} // namespace

TEST(DocumentoXml, LeeUnFicheroIso88591EnWindows1252)
{
    const DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_latin1.xml");
    const auto cursos = doc.registros("CURSOS_DEL_CENTRO");
    ASSERT_EQ(cursos.size(), 2u);
    EXPECT_EQ(cursos[0].valor(1), "101");
    // valor trims the surrounding blanks, while valorSinQuitar returns the stored text as written,
    // here two spaces before and one after.
    EXPECT_EQ(cursos[0].valorSinQuitar(1), "  101 ");
    EXPECT_EQ(cursos[0].valor(2), "1\xBA de Educaci\xF3n Secundaria");
    EXPECT_EQ(cursos[0].atributo("seq"), "ID_CURSO1");
    // The second course has only one dato. Indexes 2, 13 and 0 all fall outside 1..numDatos, and
    // each reads as an empty string instead of throwing.
    EXPECT_EQ(cursos[1].numDatos(), 1u);
    EXPECT_EQ(cursos[1].valor(2), "");
    EXPECT_EQ(cursos[1].valorSinQuitar(13), "");
    EXPECT_EQ(cursos[1].valor(0), "");
}

TEST(DocumentoXml, LeeUnFicheroUtf8YNoEncuentraOtraGrafia)
{
    const DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_utf8_sin_declaracion.xml");
    const auto espacios = doc.registros("DEPENDENCIAS");
    // Grupo_datos is not a record, and DATO is not a dato.
    ASSERT_EQ(espacios.size(), 2u);
    // A file with no declaration is read as UTF-8, yet its values come back in the same
    // single-byte form as the Latin-1 fixture, so callers never see two encodings.
    EXPECT_EQ(Valores(espacios[0]), (std::vector<std::string>{"Aula de M\xFAsica", "Gimnasio \x80 ?mega"}));
    EXPECT_EQ(espacios[0].valorSinQuitar(1), "  Aula de M\xFAsica  ");
    EXPECT_EQ(espacios[1].numDatos(), 0u);
    EXPECT_EQ(espacios[1].valor(1), "");
    // Section names match case-sensitively, so the lowercase spelling finds no records.
    EXPECT_TRUE(doc.registros("dependencias").empty());
}

TEST(DocumentoXml, SeccionRepetidaYRegistrosAnidados)
{
    const DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_latin1.xml");

    // secciones keeps file order and repeats: the same seq can occur more than once, so this list
    // has five entries with MATERIAS twice.
    std::vector<std::string> seqs;
    for (const NodoXml& seccion : doc.secciones())
        seqs.push_back(seccion.atributo("seq"));
    EXPECT_EQ(seqs, (std::vector<std::string>{"ANNO_ACADEMICO", "CURSOS_DEL_CENTRO", "MATERIAS", "PROFESOR_1",
                                              "MATERIAS"}));

    const auto materias = doc.registros("MATERIAS");
    ASSERT_EQ(materias.size(), 2u);
    EXPECT_EQ(Valores(materias[0]), (std::vector<std::string>{"101", "Educaci\xF3n F\xEDsica", "501"}));
    EXPECT_EQ(Valores(materias[1]), (std::vector<std::string>{"102", "502", "M\xFAsica"}));

    const auto cargas = doc.registros("PROFESOR_1");
    ASSERT_EQ(cargas.size(), 1u);
    EXPECT_EQ(Valores(cargas[0]), (std::vector<std::string>{"501", "9"}));
    // seleccionar works relative to the record. It finds two direct dato children and a nested
    // grupo_datos whose first value is 4; Valores above shows that the nested value is not one of
    // the record's own datos.
    EXPECT_EQ(cargas[0].seleccionar("dato").size(), 2u);
    EXPECT_EQ(cargas[0].seleccionar("grupo_datos")[0].valor(1), "4");
    // secciones()[3] relies on the order checked above, where entry 3 is PROFESOR_1. The section's
    // own count includes only the single dato it holds directly.
    EXPECT_EQ(doc.secciones()[3].numDatos(), 1u);

    EXPECT_TRUE(doc.registros("NO_EXISTE").empty());
    // Paths are case-sensitive too, so Grupo_datos with a capital G matches nothing.
    EXPECT_TRUE(doc.seleccionar("/SERVICIO/BLOQUE_DATOS/Grupo_datos").empty());
}

// Loading only the sections that will be read keeps them, the first element of the block and every
// section's seq as they are, and empties the rest.
TEST(DocumentoXml, CargarSoloLasSeccionesLeidas)
{
    CarpetaTemporal carpeta;
    // Each record holds two datos, the given value and then x, so Valores reads each one as
    // {valor, "x"}.
    const auto registro = [](const std::string& valor) {
        return "<grupo_datos><dato>" + valor + "</dato><dato>x</dato></grupo_datos>";
    };
    EscribirFichero(carpeta / "f.xml",
                    "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"ANNO\"><dato>2026</dato>" + registro("a") +
                        "</grupo_datos><grupo_datos seq=\"EMPLEADOS\">" + registro("e1") + registro("e2") +
                        "</grupo_datos><grupo_datos "
                        "seq=\"MATERIAS\"><dato>m</dato>" +
                        registro("m1") + registro("m2") + "</grupo_datos></BLOQUE_DATOS></SERVICIO>");
    const DocumentoXml entero = DocumentoXml::cargar(carpeta / "f.xml");
    // Only EMPLEADOS is requested, yet the loop below still expects ANNO to match the full load,
    // because its grupo_datos is the block's first child.
    const DocumentoXml parte = DocumentoXml::cargar(carpeta / "f.xml", {"EMPLEADOS"});
    const auto seqs = [](const DocumentoXml& doc) {
        std::vector<std::string> lista;
        for (const NodoXml& seccion : doc.secciones())
            lista.push_back(seccion.atributo("seq"));
        return lista;
    };
    // Every section keeps its seq, so the partial document lists the same sections in the same
    // order as the full one.
    EXPECT_EQ(seqs(parte), seqs(entero));
    for (const char* seccion : {"ANNO", "EMPLEADOS"}) {
        std::vector<std::vector<std::string>> enParte, enEntero;
        for (const NodoXml& r : parte.registros(seccion))
            enParte.push_back(Valores(r));
        for (const NodoXml& r : entero.registros(seccion))
            enEntero.push_back(Valores(r));
        EXPECT_EQ(enParte, enEntero) << seccion;
    }
    // texto joins all descendant text in document order: the ANNO dato 2026, then the record's a
    // and x, giving 2026ax.
    EXPECT_EQ(parte.seleccionarUno("/SERVICIO/BLOQUE_DATOS").primerHijo().texto(), "2026ax");
    // MATERIAS was not requested, so its two records are gone. Its own dato m is dropped as well,
    // which makes numDatos of the last section 0.
    EXPECT_TRUE(parte.registros("MATERIAS").empty());
    EXPECT_EQ(parte.secciones().back().numDatos(), 0u);
}

TEST(DocumentoXml, PrimerHijoYTextoCompleto)
{
    const DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_latin1.xml");
    EXPECT_TRUE(doc.tieneBloqueDatos());
    // The first child of BLOQUE_DATOS in the fixture is the grupo_datos for the academic year.
    const NodoXml anno = doc.seleccionarUno("/SERVICIO/BLOQUE_DATOS").primerHijo();
    EXPECT_EQ(anno.nombre(), "grupo_datos");
    // texto concatenates every text below the node with no separator, so the year and the date run
    // together.
    EXPECT_EQ(anno.texto(), "202301/09/2023");
    // A node with no element child gives an invalid node from primerHijo. Calling primerHijo again
    // on that invalid node is allowed and stays invalid.
    EXPECT_EQ(anno.primerHijo().primerHijo().valido(), false);

    // A path that matches nothing gives an invalid NodoXml. Its readers then return empty results
    // instead of throwing.
    const NodoXml nada = doc.seleccionarUno("/SERVICIO/NADA");
    EXPECT_FALSE(nada.valido());
    EXPECT_EQ(nada.texto(), "");
    EXPECT_EQ(nada.valor(1), "");
    EXPECT_TRUE(nada.seleccionar("dato").empty());
}

TEST(DocumentoXml, UsosIndebidosSonErroresClaros)
{
    DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_latin1.xml");
    // An unclosed bracket in the path throws Error rather than returning an empty selection.
    EXPECT_THROW(doc.seleccionar("/SERVICIO["), Error);
    // A default-constructed NodoXml is invalid. Writing through it throws, while reading through
    // an invalid node in the previous test does not.
    NodoXml nada;
    EXPECT_THROW(nada.agregarDato("C_ANNO", "2023"), Error);
    // The builders check names as they are given: a name with a space, or an empty attribute name,
    // throws at once.
    EXPECT_THROW(doc.raiz().agregarElemento("dos palabras"), Error);
    EXPECT_THROW(doc.raiz().fijarAtributo("", "x"), Error);
}

// Whether a file still holds the bytes a document was loaded from: any change, even one of the same
// length, means the file must be read again.
TEST(DocumentoXml, ReconoceElFicheroDelQueSeCargo)
{
    const std::string texto = "<?xml version=\"1.0\"?>\n<r><dato nombre_dato=\"X\">1</dato></r>\n";
    struct Caso {
        const char* descripcion;
        std::optional<std::string> contenido; // nothing: the file is removed
        bool mismo;
    };
    // The one-digit change keeps the length and the removed file leaves nothing to read; in both
    // cases the answer is false, not an exception.
    const Caso casos[] = {
        {"sin cambios", texto, true},
        {"una cifra cambiada", "<?xml version=\"1.0\"?>\n<r><dato nombre_dato=\"X\">2</dato></r>\n", false},
        {"un salto añadido", texto + "\n", false},
        {"acortado", texto.substr(0, texto.size() - 1), false},
        {"borrado", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh folder and document, so one case's change cannot reach the next
        // load.
        CarpetaTemporal carpeta;
        const DocumentoXml doc = CargarTexto(carpeta, texto);
        const fs::path ruta = carpeta / "documento.xml";
        if (c.contenido)
            EscribirFichero(ruta, *c.contenido);
        else
            fs::remove(ruta);
        EXPECT_EQ(doc.mismoContenido(ruta), c.mismo) << c.descripcion;
    }
}

TEST(DocumentoXml, PruebaDelPrefijoDeNombreDato)
{
    struct Caso {
        const char* dato;
        const char* prefijo;
        bool esperado;
    };
    // Each case places the dato under test second in <r>, after a fixed first dato, so
    // datoLlamado(2, ...) examines it.
    const Caso casos[] = {
        {R"(<dato nombre_dato="D_MATERIAC">Lengua</dato>)", "D_MATERIAC", true},
        {R"(<dato nombre_dato="D_MATERIAC_LARGA">Lengua</dato>)", "D_MATERIAC", true},
        {R"(<dato nombre_dato="D_MATERIAC">Lengua</dato>)", "D_MATERIA", true},
        {R"(<dato nombre_dato="D_MATERIAC">Lengua</dato>)", "d_materiac", false},
        {R"(<dato nombre_dato="D_MATERIA">Lengua</dato>)", "D_MATERIAC", false},
        {R"(<dato nombre_dato='D_MATERIAC'>Lengua</dato>)", "D_MATERIAC", true},
        {R"(<dato   nombre_dato = "D_MATERIAC" >Lengua</dato>)", "D_MATERIAC", true},
        {R"(<dato nombre_dato="D_MATERIAC"/>)", "D_MATERIAC", true},
        {R"(<dato id="2" nombre_dato="D_MATERIAC">Lengua</dato>)", "D_MATERIAC", false},
        {R"(<dato>D_MATERIAC</dato>)", "D_MATERIAC", false},
        // The test is positional: whatever stands from the 20th character on.
        {R"(<dato>xxxxxxxxxxxxxD_MATERIAC</dato>)", "D_MATERIAC", true},
        {R"(<dato/>)", "D_MATERIAC", false},
        // Markup, not the attribute's text: escaped characters count as written.
        {R"(<dato nombre_dato="&amp;_MATERIAC">Lengua</dato>)", "&amp;_MAT", true},
        {R"(<dato nombre_dato="&amp;_MATERIAC">Lengua</dato>)", "&_MAT", false},
        {R"(<dato xmlns:s="urn:s" nombre_dato="D_MATERIAC">Lengua</dato>)", "D_MATERIAC", false},
    };
    // One folder serves every case because CargarTexto overwrites the same file each time.
    CarpetaTemporal carpeta;
    for (const Caso& c : casos) {
        const DocumentoXml doc =
            CargarTexto(carpeta, std::string("<r><dato nombre_dato=\"X\">1</dato>") + c.dato + "</r>");
        // The prefix must match the start of the name exactly and with the same case: D_MATERIA
        // matches D_MATERIAC, but not the reverse, and the lowercase form matches nothing.
        EXPECT_EQ(doc.raiz().datoLlamado(2, c.prefijo), c.esperado) << c.dato << " / " << c.prefijo;
        // Position 3 is past the last dato, so every case must report false there rather than
        // throw.
        EXPECT_FALSE(doc.raiz().datoLlamado(3, c.prefijo)) << c.dato;
    }
}

TEST(DocumentoXml, MarcadoConservaLosAcentos)
{
    CarpetaTemporal carpeta;
    // The input is UTF-8. marcado returns the dato's markup with its letters in single-byte form
    // and &amp; still escaped, so it is markup text, not the decoded value.
    const DocumentoXml doc =
        CargarTexto(carpeta, "<r><dato nombre_dato=\"D\">M\xC3\xBAsica &amp; m\xC3\xA1s</dato></r>");
    EXPECT_EQ(doc.raiz().datos()[0].marcado(), "<dato nombre_dato=\"D\">M\xFAsica &amp; m\xE1s</dato>");
}

TEST(DocumentoXml, FicheroMalFormadoSeNotificaConLineaYColumna)
{
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta / "roto.xml";
    EscribirFichero(ruta, "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"A\">\n</BLOQUE_DATOS>\n</SERVICIO>\n");
    EXPECT_THAT(MensajeAlCargar(ruta),
                StartsWith("El fichero " + ruta.string() + " no es un XML válido (línea 4, columna 16): "));

    EscribirFichero(ruta, "");
    EXPECT_THAT(MensajeAlCargar(ruta),
                StartsWith("El fichero " + ruta.string() + " no es un XML válido (línea 1"));

    // "<SERVICIO/>" compressed with gzip is not inflated: a few megabytes could grow to gigabytes.
    EscribirFichero(ruta, std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xB3\x09\x76\x0D\x0A\xF3\x74\xF6"
                                      "\xF4\xD7\xB7\x03\x00\xB3\xBA\x74\xA1\x0B\x00\x00\x00",
                                      31));
    // The compressed bytes are not taken as XML, so the same malformed-file message is reported.
    EXPECT_THAT(MensajeAlCargar(ruta), StartsWith("El fichero " + ruta.string() + " no es un XML válido"));
}

// An editor that saved the file again in UTF-8 left its 8-bit declaration: read so, every accent is garbled.
TEST(DocumentoXml, RechazaElTextoUtf8DeUnFicheroDeclaradoDe8Bits)
{
    const std::string cuerpo = "\n<SERVICIO><BLOQUE_DATOS><dato>Mar\xC3\xAD"
                               "a Ib\xC3\xA1\xC3\xB1"
                               "ez</dato></BLOQUE_DATOS></SERVICIO>";
    // Only an 8-bit declaration combined with UTF-8 multi-byte text is rejected. A UTF-8
    // declaration, no declaration, real single-byte accents and plain ASCII all load.
    const struct {
        std::string declaracion, cuerpo;
        bool rechazado;
    } casos[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", cuerpo, true},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", cuerpo, true},
        {"<?xml version=\"1.0\" encoding=\"latin1\"?>", cuerpo, true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", cuerpo, false},
        {"<?xml version=\"1.0\"?>", cuerpo, false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
         "<SERVICIO><dato>Mar\xED"
         "a</dato></SERVICIO>",
         false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<SERVICIO><dato>Maria</dato></SERVICIO>", false},
    };
    for (const auto& c : casos) {
        CarpetaTemporal carpeta;
        EscribirFichero(carpeta / "documento.xml", c.declaracion + c.cuerpo);
        const std::string mensaje = MensajeAlCargar(carpeta / "documento.xml");
        if (!c.rechazado) {
            EXPECT_EQ(mensaje, "(sin error)") << c.declaracion;
            continue;
        }
        // The message names the file and the declared encoding, and shows the first affected word
        // as written and as it would be misread, with its line.
        EXPECT_THAT(mensaje, HasSubstr("documento.xml está dañado: declara la codificación ")) << c.declaracion;
        EXPECT_THAT(mensaje, HasSubstr("pero su texto está guardado en UTF-8"));
        EXPECT_THAT(mensaje, HasSubstr("(«María», en la línea 2, se leería «MarÃ­a»)"));
    }
}

TEST(DocumentoXml, FicheroInexistenteSeNombra)
{
    CarpetaTemporal carpeta;
    // A missing path gets exactly this text, with nothing appended.
    EXPECT_EQ(MensajeAlCargar(carpeta / "falta.xml"), "No existe el fichero " + (carpeta / "falta.xml").string());
    // Loading a folder also fails; only that the message names the path is checked.
    EXPECT_THAT(MensajeAlCargar(carpeta.ruta()), HasSubstr(carpeta.ruta().string()));
}

TEST(DocumentoXml, RechazaLosDocumentosQueDeclaranEntidades)
{
    CarpetaTemporal carpeta;
    EscribirFichero(carpeta / "secreto.txt", "SECRETO");
    // Ten nested levels, each referring ten times to the one below. lol9 would expand to 10^9
    // copies of lol, 3 × 10^9 characters.
    std::string risas = "<!DOCTYPE SERVICIO [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        risas += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            risas += "&lol" + std::to_string(i - 1) + ";";
        risas += "\">";
    }
    risas += "]><SERVICIO a=\"&lol9;\">&lol9;</SERVICIO>";
    // No nesting here: one 20000-character entity used 20000 times would expand to 400 million
    // characters.
    std::string plana = "<!DOCTYPE SERVICIO [<!ENTITY plana \"" + std::string(20000, 'x') + "\">]><SERVICIO>";
    for (int i = 0; i < 20000; ++i)
        plana += "&plana;";
    plana += "</SERVICIO>";

    struct Caso {
        std::string nombre;
        std::string contenido;
        std::string entidad;
    };
    // The cases are an external entity pointing at a local file, one pointing at a network
    // address, a parameter entity, an unparsed entity, and the two expansion cases.
    const std::vector<Caso> casos = {
        {"xxe_fichero",
         "<!DOCTYPE SERVICIO [<!ENTITY xxe SYSTEM \"file://" + (carpeta / "secreto.txt").string() +
             "\">]><SERVICIO>&xxe;</SERVICIO>",
         "xxe"},
        {"xxe_red",
         "<!DOCTYPE SERVICIO [<!ENTITY red SYSTEM \"http://127.0.0.1:9/x\">]><SERVICIO>&red;</SERVICIO>", "red"},
        {"parametro", "<!DOCTYPE SERVICIO [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p.dtd\"> %p;]><SERVICIO/>",
         "p"},
        {"no_analizada",
         "<!DOCTYPE SERVICIO [<!NOTATION n SYSTEM \"n\"><!ENTITY img SYSTEM \"x.gif\" NDATA n>]><SERVICIO/>",
         "img"},
        {"risas", risas, "lol0"},
        {"plana", plana, "plana"},
    };
    // The message names the first entity declared, lol0 for the nested case rather than the lol9
    // that is used, so the refusal comes from the declaration itself.
    for (const Caso& c : casos) {
        const fs::path ruta = carpeta / (c.nombre + ".xml");
        // An ordinary declaration goes first so that the DOCTYPE sits where a real exchange file
        // would have it.
        EscribirFichero(ruta, "<?xml version=\"1.0\"?>" + c.contenido);
        EXPECT_EQ(MensajeAlCargar(ruta), "El fichero " + ruta.string() + " declara la entidad \"" + c.entidad +
                                             "\"; un fichero de intercambio no usa entidades y no se carga")
            << c.nombre;
    }
}

TEST(DocumentoXml, GuardaConElPrologoYLaCodificacionDelOriginal)
{
    CarpetaTemporal carpeta;
    DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_latin1.xml");
    // quitarRaiz removes only the root. The declaration and comment loaded from the fixture stay
    // and are written again around the new root.
    doc.quitarRaiz();
    NodoXml servicio = doc.crearRaiz(
        "SERVICIO",
        {{"modulo", "HORARIOS"}, {"tipo", "I"}, {"autor", "QUINTARA"}, {"fecha", "01/02/2024 9:05:00"}});
    NodoXml bloque = servicio.agregarElemento("BLOQUE_DATOS");
    NodoXml anno = bloque.agregarGrupo("ANNO_ACADEMICO");
    anno.agregarDato("C_ANNO", "2023");
    NodoXml regulares = bloque.agregarGrupo("HORARIOS_REGULARES");
    regulares.fijarAtributo("registros", "1");
    // The seq with & and a value with markup characters, blanks and the byte 0x80 exercise
    // escaping. Per the expected output, & < > become entities, blanks survive, and 0x80 is
    // written as a numeric character reference.
    regulares.agregarGrupo("A & B").agregarDato("D_MATERIAC", " Lengua & <Literatura> Educaci\xF3n \x80 ");

    const fs::path destino = carpeta / "ResultadoZentarcentro.xml";
    // The destination already exists. guardar replaces it, and Ficheros afterwards shows that
    // nothing else is left in the folder.
    EscribirFichero(destino, "contenido anterior");
    doc.guardar(destino);

    EXPECT_EQ(
        LeerFichero(destino),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!-- Exportaci\xF3n de S\xE9neca -->\n"
        "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"QUINTARA\" fecha=\"01/02/2024 9:05:00\">"
        "<BLOQUE_DATOS><grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">2023</dato>"
        "</grupo_datos><grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"1\"><grupo_datos seq=\"A &amp; B\">"
        "<dato nombre_dato=\"D_MATERIAC\"> Lengua &amp; &lt;Literatura&gt; Educaci\xF3n &#8364; </dato>"
        "</grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n");
    EXPECT_EQ(Ficheros(carpeta.ruta()), std::vector<std::string>{"ResultadoZentarcentro.xml"});

    // Reading the saved file back returns the value byte for byte, including its leading and
    // trailing blanks.
    const DocumentoXml releido = DocumentoXml::cargar(destino);
    EXPECT_EQ(releido.registros("HORARIOS_REGULARES")[0].valorSinQuitar(1),
              " Lengua & <Literatura> Educaci\xF3n \x80 ");
    EXPECT_TRUE(releido.registros("HORARIOS_REGULARES")[0].datoLlamado(1, "D_MATERIAC"));
}

TEST(DocumentoXml, SinDeclaracionSeGuardaSinDeclaracionEnUtf8)
{
    CarpetaTemporal carpeta;
    DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_utf8_sin_declaracion.xml");
    doc.quitarRaiz();
    // A file loaded without a declaration is saved without one, in UTF-8. The accent becomes two
    // bytes and the control byte 0x01, which XML cannot hold, becomes ?.
    doc.crearRaiz("SERVICIO", {}).agregarElemento("BLOQUE_DATOS").agregarDato("D", "M\xFAsica\x01");
    doc.guardar(carpeta / "salida.xml");
    EXPECT_EQ(LeerFichero(carpeta / "salida.xml"),
              "<SERVICIO><BLOQUE_DATOS><dato nombre_dato=\"D\">M\xC3\xBAsica?</dato></BLOQUE_DATOS></SERVICIO>\n");
}

TEST(DocumentoXml, GuardarConservaLaDeclaracionTalCual)
{
    struct Caso {
        std::string entrada;
        std::string salida;
    };
    // What stood before the root comes back verbatim, one item per line. A byte order mark is not
    // written back, and whitespace between elements inside the root is not kept.
    const std::vector<Caso> casos = {
        {"<?xml version=\"1.0\"?><r>M\xC3\xBAsica</r>", "<?xml version=\"1.0\"?>\n<r>M\xC3\xBAsica</r>\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?><r/>", "<?xml version=\"1.0\" standalone=\"yes\"?>\n<r/>\n"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC3\xBA</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\xC3\xBA</r>\n"},
        {"\xEF\xBB\xBF<r>\xC3\xBA</r>", "<r>\xC3\xBA</r>\n"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\x80</r>\n"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\">\n<?orden datos?>\n<r>\n  <a/>\n</r>",
         "<!DOCTYPE r SYSTEM \"r.dtd\">\n<?orden datos?>\n<r><a/></r>\n"},
    };
    CarpetaTemporal carpeta;
    for (const Caso& c : casos) {
        CargarTexto(carpeta, c.entrada).guardar(carpeta / "salida.xml");
        EXPECT_EQ(LeerFichero(carpeta / "salida.xml"), c.salida) << c.entrada;
    }
}

TEST(DocumentoXml, UnFalloAlGuardarNoDejaFicheroYSeNombra)
{
    CarpetaTemporal carpeta;
    const DocumentoXml doc = DocumentoXml::cargar(kDatos / "xml_utf8_sin_declaracion.xml");
    // A folder named carpeta.xml makes the second destination a directory, and the first
    // destination lies in a folder that does not exist, so both saves must fail.
    fs::create_directory(carpeta / "carpeta.xml");
    for (const fs::path& destino : {carpeta / "no_existe" / "salida.xml", carpeta / "carpeta.xml"}) {
        EXPECT_THAT(MensajeDe([&] { doc.guardar(destino); }),
                    StartsWith("No se puede guardar el fichero " + destino.string()));
        // After each failure only carpeta.xml remains, so a failed save leaves no partial or
        // temporary file.
        EXPECT_EQ(Ficheros(carpeta.ruta()), std::vector<std::string>{"carpeta.xml"});
    }
}

TEST(DocumentoXml, LosErroresDeFormatoSeExplicanEnCastellano)
{
    struct Caso {
        const char* contenido;
        const char* motivo;
    };
    // Each malformed input maps to one Spanish reason, which follows the "): " that closes the
    // line-and-column part of the message.
    const Caso casos[] = {
        {"", "el fichero está vacío o no contiene XML"},
        {"<SERVICIO><BLOQUE_DATOS>", "el fichero termina antes de cerrar un elemento"},
        {"<a></b>", "una etiqueta de cierre no corresponde a la etiqueta abierta"},
        {"<a b=c/>", "el valor de un atributo no está bien entrecomillado"},
        {"<a>&x;</a>", "usa una entidad («&…;») no declarada o mal escrita"},
        {"<a/><b/>", "hay contenido después del final del documento"},
        {"<a b='1' b='2'/>", "un atributo está repetido en el mismo elemento"},
        {"<a></a", "falta el signo «>» que cierra una etiqueta"},
        {"<?xml version='1.0' encoding='XYZ'?><a/>", "declara una codificación de caracteres desconocida"},
        {"<a>\x01</a>", "contiene un carácter que no puede estar en un XML"},
    };
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta / "roto.xml";
    for (const Caso& caso : casos) {
        EscribirFichero(ruta, caso.contenido);
        EXPECT_THAT(MensajeAlCargar(ruta), HasSubstr(std::string("): ") + caso.motivo));
    }
}
