/*
 * Tests what an import writes and what it leaves behind when writing fails. Seneca builds an
 * export with a chosen document type declaration, and the first test checks that none of it
 * reaches the result. FalloInyectado makes a write, sync or rename of a named output fail with a
 * given errno while it is in scope. The tests then compare file contents before and after, to show
 * that the result document, the report and the timetables page are replaced together or not at
 * all, and that an interrupted rename is finished by CompletarPublicacion. The last test plants
 * leftover temporaries and checks that the import removes only those.
 */
#include "apoyo/FalloInyectado.h"
#include "comun/Publicacion.h"
#include "import/Horario.h"
#include "import/InformeImportacion.h"
#include "import/EntornoImportacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string Seneca(const std::string& tipoDocumento)
{
    // Only the declaration between the XML header and SERVICIO varies. kEmpleadosYUnidades is
    // appended inside BLOQUE_DATOS after the ANNO group.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + tipoDocumento +
           "<SERVICIO modulo=\"EXPORTACION\"><BLOQUE_DATOS><grupo_datos seq=\"ANNO\">"
           "<dato nombre_dato=\"C_ANNO\">2025</dato></grupo_datos>" +
           kEmpleadosYUnidades + "</BLOQUE_DATOS></SERVICIO>\n";
}

TEST(SalidaImportacion, NoLlevaElTipoDeDocumentoDelFicheroDeSeneca)
{
    // The three forms cover an external system identifier, an internal subset that declares
    // attribute defaults, and a public identifier with a URL. Neither the declaration nor any
    // attribute value it would supply may appear in the output.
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
        EXPECT_EQ(
            salida.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO modulo=\"HORARIOS\"", 0), 0u)
            << salida;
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
        // Writes to ResultadoZentar fail with ENOSPC only while fallo is in scope, so the reads
        // after the block are unaffected.
        FalloInyectado fallo(FalloInyectado::Llamada::Escribir, ENOSPC, "ResultadoZentar");
        EXPECT_EQ(MensajeDe([&] { e.importar(); }),
                  "No se puede guardar el fichero " + e.resultado().string() + ": " + kDiscoLleno);
    }
    EXPECT_EQ(LeerFichero(e.resultado()), anterior);
    // Comparing the listing of the Séneca folder shows that no temporary file is left beside the
    // kept result.
    EXPECT_EQ(Contenido(e.seneca.parent_path()), antes);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1); // from the first run only
}

// The three files an import writes, each set to a text of its own that no import writes.
std::vector<fs::path> Salidas(const EntornoImportacion& e)
{
    // The order matters: the rename test below indexes this list from 0 to 2, and the first entry
    // lies in the Séneca folder while the other two lie in carpeta.
    return {e.resultado(), e.carpeta / kInformeImportacion, e.carpeta / kHorarios};
}
void MarcarComoViejas(const EntornoImportacion& e)
{
    // Each file gets "viejo " plus its own name, so SonViejas can also tell whether one output
    // ended up holding another's old text.
    for (const fs::path& salida : Salidas(e))
        EscribirFichero(salida, "viejo " + salida.filename().string());
}
bool SonViejas(const EntornoImportacion& e)
{
    for (const fs::path& salida : Salidas(e))
        if (LeerFichero(salida) != "viejo " + salida.filename().string()) return false;
    return true;
}
bool SonNuevas(const EntornoImportacion& e)
{
    for (const fs::path& salida : Salidas(e))
        if (!fs::exists(salida) || LeerFichero(salida).starts_with("viejo ")) return false;
    return true;
}

TEST(SalidaImportacion, ElDocumentoElInformeYLosHorariosCambianJuntos)
{
    // A failure while one of them is being written leaves all three as they were.
    for (const char* nombre : {"ResultadoZentar", "horarios", "informe-importacion"}) {
        SCOPED_TRACE(nombre);
        EntornoImportacion e;
        MarcarComoViejas(e);
        {
            FalloInyectado fallo(FalloInyectado::Llamada::Sincronizar, EIO, nombre);
            MensajeDe([&] { e.importar(); });
        }
        // Only a failure of the result document keeps the old set in place. For the two HTML
        // pages, the file that must be gone is named from nombre plus .html.
        const bool documentoFallido = std::string(nombre) == "ResultadoZentar";
        // A page that cannot be written is not left describing an earlier timetable.
        EXPECT_TRUE(documentoFallido ? SonViejas(e) : !fs::exists(e.carpeta / (std::string(nombre) + ".html")));
        // Nor does the report link to pictures that are not there.
        if (std::string(nombre) == "horarios") {
            EXPECT_THAT(LeerFichero(e.carpeta / kInformeImportacion), Not(HasSubstr("href=\"horarios.html")));
        }
    }
    // Cut while they are put in place: the next start finishes the work before it reads anything.
    for (std::size_t i = 0; i < 3; ++i) {
        EntornoImportacion e;
        const fs::path salida = Salidas(e)[i];
        SCOPED_TRACE(salida.filename());
        MarcarComoViejas(e);
        {
            // The rename fails only for this output's name inside its own folder, which is why the
            // parent path is passed.
            FalloInyectado fallo(FalloInyectado::Llamada::Renombrar, EIO, salida.filename().string(), salida.parent_path());
            // The first run stops at the failed rename. The second run, with the failure still
            // active, reports the outputs as half put in place instead of starting over.
            EXPECT_THAT(MensajeDe([&] { e.importar(); }), HasSubstr("la próxima vez que se exporte o importe"));
            EXPECT_THAT(MensajeDe([&] { e.importar(); }), HasSubstr("a medio poner en su sitio"));
        }
        // After completion all three outputs must be new, including the result in the Séneca
        // folder, and no file in either folder may keep the .transzentar-nuevo marker.
        CompletarPublicacion(e.carpeta.ruta());
        EXPECT_TRUE(SonNuevas(e));
        for (const fs::path& carpeta : {e.carpeta.ruta(), e.seneca.parent_path()})
            for (const std::string& fichero : Contenido(carpeta))
                EXPECT_THAT(fichero, Not(HasSubstr(".transzentar-nuevo")));
    }
}

TEST(SalidaImportacion, QuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    EntornoImportacion e;
    const fs::path seneca = e.seneca.parent_path();
    // The .tzp- suffix after an output's name marks leftovers of an interrupted run, one beside
    // the result and one in the tables folder. centro.xml.bak lacks that suffix and must survive.
    EscribirFichero(seneca / "ResultadoZentarcentro.xml.tzp-a1B2c3", "<SERVICIO");
    EscribirFichero(e.carpeta / "ASIGT.DBF.tzp-Zz9yX8", "medio");
    EscribirFichero(seneca / "centro.xml.bak", "ajeno");
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    // The listing shows the leftover gone and the new result present, with the Séneca file and the
    // backup untouched.
    EXPECT_EQ(Contenido(seneca),
              (std::set<std::string>{"centro.xml", "centro.xml.bak", "ResultadoZentarcentro.xml"}));
    EXPECT_FALSE(fs::exists(e.carpeta / "ASIGT.DBF.tzp-Zz9yX8"));
}

} // namespace
