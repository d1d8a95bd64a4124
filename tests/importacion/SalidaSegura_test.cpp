/*
 * Tests that the import's output never carries the Séneca file's document type declaration, that a
 * full disk while writing leaves the earlier result and the Séneca folder as they were, and that
 * temporary files left by an interrupted run are removed. Each test builds an EntornoImportacion,
 * may alter its Séneca file or folders, runs importar() and then inspects the result file or the
 * folder contents.
 */
#include "apoyo/FalloInyectado.h"
#include "importacion/EntornoImportacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Builds a small importable Séneca document whose DOCTYPE text sits between the XML declaration
// and the root element.
std::string Seneca(const std::string& tipoDocumento)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + tipoDocumento +
           "<SERVICIO modulo=\"EXPORTACION\"><BLOQUE_DATOS><grupo_datos seq=\"ANNO\">"
           "<dato nombre_dato=\"C_ANNO\">2025</dato></grupo_datos>" +
           kEmpleadosYUnidades + "</BLOQUE_DATOS></SERVICIO>\n";
}

TEST(SalidaImportacion, NoLlevaElTipoDeDocumentoDelFicheroDeSeneca)
{
    // Three forms of declaration: an external SYSTEM identifier naming a local file, an internal
    // subset with default attribute values and an element declaration, and a PUBLIC identifier
    // with a URL.
    const char* tipos[] = {
        "<!DOCTYPE SERVICIO SYSTEM \"file:///etc/passwd\">\n",
        ("<!DOCTYPE SERVICIO [<!ATTLIST SERVICIO origen CDATA \"fijado\">"
         "<!ATTLIST grupo_datos extra CDATA \"sobrante\"><!ELEMENT SERVICIO ANY>]>\n"),
        "<!DOCTYPE SERVICIO PUBLIC \"-//Junta//Seneca//ES\" \"http://ejemplo.invalid/seneca.dtd\">",
    };
    for (const char* tipo : tipos) {
        EntornoImportacion e;
        EscribirFichero(e.seneca, Seneca(tipo));
        ASSERT_EQ(e.importar(), FinTraspaso::Completado) << tipo;
        const std::string salida = LeerFichero(e.resultado());
        // rfind(..., 0) == 0 holds only if the output begins with the declaration immediately
        // followed by the HORARIOS root, so nothing may stand between them.
        EXPECT_EQ(
            salida.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO modulo=\"HORARIOS\"", 0), 0u)
            << salida;
        // Neither the declaration nor any value it names (the file path, the default attribute
        // values, the host) may reach the output.
        for (const char* resto : {"DOCTYPE", "passwd", "ATTLIST", "sobrante", "fijado", "ejemplo.invalid"})
            EXPECT_THAT(salida, Not(HasSubstr(resto))) << tipo;
    }
}

TEST(SalidaImportacion, UnDiscoLlenoDejaElResultadoAnteriorIntacto)
{
    EntornoImportacion e;
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    const std::string anterior = LeerFichero(e.resultado());
    const auto antes = Contenido(e.seneca.parent_path());
    {
        // While this object lives, write calls fail with ENOSPC, with "ResultadoZentar" as the
        // third argument; the braces end the injection before the checks below.
        FalloInyectado fallo(FalloInyectado::Llamada::Escribir, ENOSPC, "ResultadoZentar");
        EXPECT_EQ(MensajeDe([&] { e.importar(); }),
                  "No se puede guardar el fichero " + e.resultado().string() + ": disco lleno");
    }
    EXPECT_EQ(LeerFichero(e.resultado()), anterior);
    // Contenido compares the Séneca folder's names, so no temporary or partial file may remain
    // beside the result.
    EXPECT_EQ(Contenido(e.seneca.parent_path()), antes);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1); // from the first run only
}

TEST(SalidaImportacion, QuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    EntornoImportacion e;
    const fs::path seneca = e.seneca.parent_path();
    // Leftovers carry ".tzp-" and a random suffix in either folder; "centro.xml.bak" lacks that
    // mark and must survive the cleanup.
    EscribirFichero(seneca / "ResultadoZentarcentro.xml.tzp-a1B2c3", "<SERVICIO");
    EscribirFichero(e.carpeta / "ASIGT.DBF.tzp-Zz9yX8", "medio");
    EscribirFichero(seneca / "centro.xml.bak", "ajeno");
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    EXPECT_EQ(Contenido(seneca),
              (std::set<std::string>{"centro.xml", "centro.xml.bak", "ResultadoZentarcentro.xml"}));
    EXPECT_FALSE(fs::exists(e.carpeta / "ASIGT.DBF.tzp-Zz9yX8"));
}

} // namespace
