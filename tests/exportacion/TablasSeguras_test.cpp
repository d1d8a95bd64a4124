/*
 * Tests that a failed or cut export leaves the working folder's tables as they were. Each test
 * first runs a complete export to fill the folder and snapshots it with BytesDe. It then provokes
 * a failure and compares the folder against that snapshot. Failures come from FalloInyectado,
 * which makes one kind of call fail with an errno code for one file name and is held in a block so
 * that only the run inside it is affected. Other failures come from a scripted user action or a
 * damaged CURSOST2. A run cut while its tables are renamed into place is finished by
 * CompletarPublicacion and must then equal a complete run.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "data/Publicacion.h"
#include "export/Cursos.h"
#include "export/Exportacion.h"
#include "export/InformeExportacion.h"
#include "export/TablasTrabajo.h"
#include "import/Importacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The tables each step writes, in the order of the steps.
const std::vector<std::vector<std::string>> kTablasPorPaso = {
    {"PERIODOS"},   {"CURSOST"},
    {"CURSOST2"},   {"ASIGNOMT", "ASIGNOMT2"},
    {"PROFT"},      {"AULAT"},
    {"GRUPOST"},    {"ASIGT"},
    {"DIASHORAST"}, {"ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"}};

// What a run gives when it fails: the message of its error.
std::string Fallo(EjecucionExportacion& e, const fs::path& centro)
{
    // The run is expected to throw. Only the error's text comes back, so callers compare it
    // exactly or by substring.
    return MensajeDe([&] { e.exportar(centro); });
}

// Nothing of the run's provisional tables is left in the working folder.
bool SinCarpetas(const fs::path& carpeta)
{
    // Only subdirectories count as leftovers. Tables, the report and any other plain file are
    // ignored here.
    for (const fs::directory_entry& entrada : fs::directory_iterator(carpeta))
        if (entrada.is_directory()) return false;
    return true;
}

// Every table of every step gets its own fresh execution. The first run uses kCentroDosMarcos and
// the failing one kCentroEjemplo, so any table the second run managed to publish would differ from
// the snapshot.
TEST(TablasSeguras, UnPasoQueNoPuedeEscribirNoCambiaNingunaTabla)
{
    for (std::size_t paso = 0; paso < kTablasPorPaso.size(); ++paso)
        for (const std::string& tabla : kTablasPorPaso[paso]) {
            EjecucionExportacion e;
            ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
            const auto antes = BytesDe(e.qtemp());
            std::string mensaje;
            {
                // ENOSPC is reported only for writes to this one table's file. The block ends it
                // before the folder is read back.
                FalloInyectado lleno(FalloInyectado::Llamada::Escribir, ENOSPC, tabla + ".DBF");
                mensaje = Fallo(e, kCentroEjemplo);
            }
            // The message names the table, its full path inside qtemp and the disk-full text
            // kDiscoLleno.
            EXPECT_EQ(mensaje, "No se pudo guardar la tabla " + tabla + " (" +
                                   (e.qtemp() / (tabla + ".DBF")).string() + "): " + kDiscoLleno);
            // The whole folder is compared, including the tables of steps that ran before the
            // failing one. A step that succeeded therefore must not have published its table while
            // a later step failed.
            EXPECT_EQ(BytesDe(e.qtemp()), antes) << tabla;
            EXPECT_TRUE(SinCarpetas(e.qtemp())) << tabla;
            // The failed run does not overwrite the value left by the successful first run.
            EXPECT_EQ(e.sesion.resultadoTraspaso, 1); // from the first run only
        }
}

// The tables of a working folder, without the report, whose date changes with every run.
std::map<std::string, std::string> Tablas(const fs::path& carpeta)
{
    // BytesDe maps each file name to its contents. Erasing the report by name does nothing if it
    // is absent.
    std::map<std::string, std::string> tablas = BytesDe(carpeta);
    tablas.erase(kInformeExportacion);
    return tablas;
}

TEST(TablasSeguras, UnaExportacionCortadaAlPonerLasTablasEnSuSitioSeTerminaAntesDeLeerlas)
{
    EjecucionExportacion completa;
    ASSERT_EQ(completa.exportar(kCentroEjemplo), FinTraspaso::Completado);
    // The single complete run serves as the expected result for every cut run.
    for (const char* tabla : kTablasExportadas) {
        SCOPED_TRACE(tabla);
        EjecucionExportacion e;
        {
            // Cut while the tables are put in place: those before this one are there, the rest are not.
            FalloInyectado fallo(FalloInyectado::Llamada::Renombrar, EIO, std::string(tabla) + ".DBF", e.qtemp());
            // A cut during renaming is not a plain failure. The user is told that the publication
            // will be finished on the next export or import.
            EXPECT_THAT(Fallo(e, kCentroEjemplo), HasSubstr("la próxima vez que se exporte o importe"));
            // Until they are all in place, an import reads none of them.
            e.usuario.ficheros = {kCentroEjemplo / "seneca.xml"};
            EXPECT_THAT(MensajeDe([&] { EjecutarImportacion(e.sesion, e.usuario, e.qtemp()); }),
                        HasSubstr("a medio poner en su sitio"));
        }
        // This runs after the injected failure has ended, so the pending renames can succeed.
        // Afterwards the tables equal the complete run's, the journal kDiarioPublicacion is gone
        // and no provisional folder remains.
        CompletarPublicacion(e.qtemp());
        EXPECT_EQ(Tablas(e.qtemp()), Tablas(completa.qtemp()));
        EXPECT_FALSE(fs::exists(e.qtemp() / kDiarioPublicacion));
        EXPECT_TRUE(SinCarpetas(e.qtemp()));
    }
}

// If the report cannot be written, the export still counts as Completado. The previous run's
// report must not remain, and the session's report text stays empty. Its first line warns that the
// report could not be written.
TEST(TablasSeguras, UnInformeQueNoSePuedeEscribirNoDejaElDeLaExportacionAnterior)
{
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
    ASSERT_TRUE(fs::exists(e.qtemp() / kInformeExportacion));
    {
        FalloInyectado lleno(FalloInyectado::Llamada::Escribir, ENOSPC, kInformeExportacion);
        EXPECT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    }
    EXPECT_FALSE(fs::exists(e.qtemp() / kInformeExportacion));
    EXPECT_TRUE(e.sesion.informe.informe.empty());
    ASSERT_FALSE(e.sesion.informe.lineas.empty());
    EXPECT_THAT(e.sesion.informe.lineas.front(), HasSubstr("No se ha podido escribir el informe"));
}

TEST(TablasSeguras, LaSalidaForzadaNoCambiaNingunaTabla)
{
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
    const auto antes = BytesDe(e.qtemp());
    // FormShow then BitBtn2Click in the courses dialog ends the second run as SalidaForzada. It
    // must leave every byte and create no provisional folder.
    e.usuario.alMostrarCursos = [](ControlCursos& cursos) {
        cursos.FormShow();
        cursos.BitBtn2Click();
    };
    EXPECT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::SalidaForzada);
    EXPECT_EQ(BytesDe(e.qtemp()), antes);
    EXPECT_TRUE(SinCarpetas(e.qtemp()));
}

TEST(TablasSeguras, UnErrorDentroDeUnPasoNoCambiaSuTabla)
{
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
    const auto antes = BytesDe(e.qtemp());
    // The frames dialog throws in the middle of building the DIASHORAST step.
    e.usuario.alMostrarMarcos = [](Plantillas&) { throw Error("fallo a mitad de los tramos"); };
    EXPECT_EQ(Fallo(e, kCentroDosMarcos), "fallo a mitad de los tramos");
    // DIASHORAST keeps its old bytes, and the unchanged file count shows that no extra file was
    // left behind.
    EXPECT_EQ(BytesDe(e.qtemp()).at("DIASHORAST.DBF"), antes.at("DIASHORAST.DBF"));
    EXPECT_EQ(BytesDe(e.qtemp()).size(), antes.size());
}

// Three kinds of damage to CURSOST2 are applied after a complete export. The next export must
// stop, name CURSOST2 and the damage, and state that no table was touched.
TEST(TablasSeguras, UnaCursost2DanadaDetieneLaExportacionAntesDeTocarNada)
{
    struct Caso {
        const char* que;
        std::function<void(const fs::path&)> danar;
        std::string detalle;
    };
    const Caso casos[] = {
        {"cortada",
         [](const fs::path& f) {
             const std::string b = LeerFichero(f);
             // The last 10 bytes are dropped, so the file is shorter than its header declares.
             EscribirFichero(f, b.substr(0, b.size() - 10));
         },
         "está dañada: la cabecera dice"},
        {"sin campo NIVEL",
         [](const fs::path& f) {
             fs::remove(f);
             // The table is rebuilt with ABREV, TURNO and CLAVE but without NIVEL.
             CrearTablaPrueba(f.parent_path(), "CURSOST2",
                              {CampoCaracter("ABREV", 3), CampoCaracter("TURNO", 1), CampoCaracter("CLAVE", 10)},
                              {{"1A", "M", "6001"}});
         },
         "no tiene el campo de texto NIVEL"},
        {"no es dBase",
         [](const fs::path& f) { EscribirFichero(f, "<html>no soy una tabla, sino una página web</html>"); },
         "no es un fichero dBase conocido"},
    };
    for (const Caso& c : casos) {
        EjecucionExportacion e;
        ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
        c.danar(e.qtemp() / "CURSOST2.DBF");
        const auto antes = BytesDe(e.qtemp());
        const std::string mensaje = Fallo(e, kCentroDosMarcos);
        EXPECT_NE(mensaje.find("CURSOST2"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find(c.detalle), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find("No se ha tocado ninguna tabla"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_EQ(BytesDe(e.qtemp()), antes) << c.que;
        // The courses dialog is not shown on the second run, so the damage is detected before the
        // user is asked anything.
        EXPECT_EQ(e.usuario.vecesCursos, 1) << c.que; // the dialog of the first run only
    }
}

TEST(TablasSeguras, LaExportacionQuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    EjecucionExportacion e;
    fs::create_directories(e.qtemp());
    // This file is named after a table with a provisional suffix and must be removed. The
    // unrelated user file beside it must survive untouched.
    EscribirFichero(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa", "a medias");
    EscribirFichero(e.qtemp() / "notas.txt", "del usuario");
    ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    EXPECT_FALSE(fs::exists(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa"));
    EXPECT_EQ(LeerFichero(e.qtemp() / "notas.txt"), "del usuario");
}

} // namespace
