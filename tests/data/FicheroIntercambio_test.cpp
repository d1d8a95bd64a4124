#include "apoyo/Apoyo.h"
#include "data/DocumentoXml.h"
#include "data/FicheroIntercambio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kPrefijos[] = {"X_MATERIAOMG", "D_MATERIAC", "D_", "X", ""};

// Everything a step can read of one record, as text: its values stripped and as read, and which names its
// datos answer to.
template <typename Registro> std::string Leido(const Registro& registro)
{
    std::string texto = std::to_string(registro.numDatos()) + ":";
    for (std::size_t n = 0; n <= registro.numDatos() + 1; ++n) {
        texto += " [" + registro.valor(n) + "|" + registro.valorSinQuitar(n) + "|";
        for (const char* prefijo : kPrefijos)
            texto += registro.datoLlamado(n, prefijo) ? "1" : "0";
        texto += "]";
    }
    return texto + "\n";
}

// The file as the steps read it through the document kept whole.
std::string LeidoDelArbol(const fs::path& ruta)
{
    const DocumentoXml doc = DocumentoXml::cargar(ruta);
    std::string texto = doc.tieneBloqueDatos() ? "con bloque\n" : "sin bloque\n";
    std::set<std::string> seqs = {"NADA"};
    for (const NodoXml& seccion : doc.secciones()) {
        texto += "sección «" + seccion.atributo("seq") + "» " + Leido(seccion);
        seqs.insert(seccion.atributo("seq"));
    }
    for (const std::string& seq : seqs)
        for (const NodoXml& registro : doc.registros(seq))
            texto += seq + " " + Leido(registro);
    return texto;
}

// The same through the file read as a stream.
std::string LeidoDelFlujo(const fs::path& ruta)
{
    const FicheroIntercambio fichero = FicheroIntercambio::leer(ruta);
    std::string texto = fichero.tieneBloqueDatos() ? "con bloque\n" : "sin bloque\n";
    std::set<std::string> seqs = {"NADA"};
    for (const SeccionLeida& seccion : fichero.secciones()) {
        texto += "sección «" + seccion.seq + "» " + Leido(seccion.propios);
        seqs.insert(seccion.seq);
    }
    for (const std::string& seq : seqs)
        for (const RegistroLeido& registro : fichero.registros(seq))
            texto += seq + " " + Leido(registro);
    return texto;
}

} // namespace

// The stream keeps of a file exactly what the steps read of its whole tree, odd markup included.
TEST(FicheroIntercambio, DaLoMismoQueElDocumentoEntero)
{
    const std::string ana = "<grupo_datos><dato nombre_dato=\"C\">1</dato><dato> Ana </dato></grupo_datos>";
    const std::vector<std::string> cuerpos = {
        // Sections repeated, in two blocks; one without seq, one with its records nested.
        "<BLOQUE_DATOS><grupo_datos seq=\"A\"><dato>a1</dato>" + ana +
            "<dato>a2</dato></grupo_datos>"
            "<grupo_datos>" +
            ana +
            "</grupo_datos></BLOQUE_DATOS><BLOQUE_DATOS><grupo_datos seq=\"A\">"
            "<grupo_datos><dato>x<grupo_datos><dato>y</dato></grupo_datos>z</dato></grupo_datos></grupo_datos>"
            "</BLOQUE_DATOS>",
        // Text between the records, blanks between and inside the values, CDATA, a comment.
        "<BLOQUE_DATOS>\n <grupo_datos seq=\"B\">t1\n  " + ana + "\n  t2" + ana +
            "  <grupo_datos> <dato> </dato>"
            "<dato><![CDATA[ <c> ]]><!-- n --></dato></grupo_datos>\n</grupo_datos>\n</BLOQUE_DATOS>",
        // Names the markup shows as they are, and names it does not.
        "<BLOQUE_DATOS><grupo_datos seq=\"MATERIAS\"><grupo_datos><dato nombre_dato=\"X_MATERIAOMG\">1</dato>"
        "<dato id=\"2\" nombre_dato=\"D_MATERIAC\">L</dato><dato nombre_dato=\"&amp;_X\">3</dato>"
        "<dato xmlns:s=\"urn:s\" nombre_dato=\"D_MATERIAC\">4</dato><dato>xxxxxxxxxxxxxD_MATERIAC</dato>"
        "<dato nombre_dato=\"D_MATERIAC_LARGA\"/><dato s:nombre_dato=\"X\" xmlns:s=\"urn:s\">5</dato>"
        "</grupo_datos></grupo_datos></BLOQUE_DATOS>",
        // Elements in a namespace are not the envelope's.
        "<BLOQUE_DATOS xmlns:n=\"urn:n\"><n:grupo_datos seq=\"N\">" + ana +
            "</n:grupo_datos><grupo_datos "
            "n:seq=\"M\" seq=\"M\">" +
            ana + "<n:grupo_datos><dato>n</dato></n:grupo_datos></grupo_datos></BLOQUE_DATOS>",
        "<OTRO><grupo_datos seq=\"A\">" + ana + "</grupo_datos></OTRO>",
    };
    CarpetaTemporal carpeta;
    for (const std::string& cuerpo : cuerpos) {
        EscribirFichero(carpeta / "f.xml", "<SERVICIO>" + cuerpo + "</SERVICIO>");
        EXPECT_EQ(LeidoDelFlujo(carpeta / "f.xml"), LeidoDelArbol(carpeta / "f.xml")) << cuerpo;
    }
    // A default from the document type gives a seq to what is named, not to what the records are found by.
    EscribirFichero(carpeta / "f.xml", "<!DOCTYPE SERVICIO [<!ATTLIST grupo_datos seq CDATA \"A\">]><SERVICIO>" +
                                           cuerpos.front() + "</SERVICIO>");
    EXPECT_EQ(LeidoDelFlujo(carpeta / "f.xml"), LeidoDelArbol(carpeta / "f.xml"));
    for (const char* centro : {"centro-ejemplo", "centro-dos-marcos"})
        for (const char* fichero : {"seneca.xml", "planificacion.xml"}) {
            const fs::path ruta = fs::path(EJEMPLOS) / centro / fichero;
            EXPECT_EQ(LeidoDelFlujo(ruta), LeidoDelArbol(ruta)) << ruta;
        }
}

TEST(FicheroIntercambio, ReconoceElFicheroDelQueSeLeyo)
{
    CarpetaTemporal carpeta;
    const std::string texto = "<SERVICIO><BLOQUE_DATOS/></SERVICIO>";
    EscribirFichero(carpeta / "f.xml", texto);
    const FicheroIntercambio fichero = FicheroIntercambio::leer(carpeta / "f.xml");
    EXPECT_TRUE(fichero.mismoContenido(carpeta / "f.xml"));
    EscribirFichero(carpeta / "f.xml", texto + " ");
    EXPECT_FALSE(fichero.mismoContenido(carpeta / "f.xml"));
    EXPECT_FALSE(fichero.mismoContenido(carpeta / "otro.xml"));
}
