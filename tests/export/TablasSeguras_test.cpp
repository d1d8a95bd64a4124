#include "apoyo/Apoyo.h"
#include "apoyo/CasosNombrados.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "comun/Publicacion.h"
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

// What a run gives when it fails: the message of its error.
std::string Fallo(EjecucionExportacion& e, const fs::path& centro)
{
    return MensajeDe([&] { e.exportar(centro); });
}

// Nothing of the run's provisional tables is left in the working folder.
bool SinCarpetas(const fs::path& carpeta)
{
    for (const fs::directory_entry& entrada : fs::directory_iterator(carpeta))
        if (entrada.is_directory()) return false;
    return true;
}

// Each case is one exported table, in the order the steps write them.
class TablaSegura : public ::testing::TestWithParam<const char*> {};

TEST_P(TablaSegura, UnPasoQueNoPuedeEscribirlaNoCambiaNingunaTabla)
{
    const std::string tabla = GetParam();
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
    const auto antes = BytesDe(e.qtemp());
    std::string mensaje;
    {
        FalloInyectado lleno(FalloInyectado::Llamada::Escribir, ENOSPC, tabla + ".DBF");
        mensaje = Fallo(e, kCentroEjemplo);
    }
    EXPECT_EQ(mensaje, "No se pudo guardar la tabla " + tabla + " (" + (e.qtemp() / (tabla + ".DBF")).string() +
                           "): " + kDiscoLleno);
    EXPECT_EQ(BytesDe(e.qtemp()), antes);
    EXPECT_TRUE(SinCarpetas(e.qtemp()));
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1); // from the first run only
}

// The tables of a working folder, without the report, whose date changes with every run.
std::map<std::string, std::string> Tablas(const fs::path& carpeta)
{
    std::map<std::string, std::string> tablas = BytesDe(carpeta);
    tablas.erase(kInformeExportacion);
    return tablas;
}

// The tables of a whole export of the sample school, to compare a completed cut one with.
const std::map<std::string, std::string>& TablasCompletas()
{
    static const std::map<std::string, std::string> tablas = [] {
        EjecucionExportacion completa;
        EXPECT_EQ(completa.exportar(kCentroEjemplo), FinTraspaso::Completado);
        return Tablas(completa.qtemp());
    }();
    return tablas;
}

TEST_P(TablaSegura, UnaExportacionCortadaAlPonerlaEnSuSitioSeTerminaAntesDeLeerlas)
{
    const std::string tabla = GetParam();
    EjecucionExportacion e;
    {
        // Cut while the tables are put in place: those before this one are there, the rest are not.
        FalloInyectado fallo(FalloInyectado::Llamada::Renombrar, EIO, tabla + ".DBF", e.qtemp());
        EXPECT_THAT(Fallo(e, kCentroEjemplo), HasSubstr("la próxima vez que se exporte o importe"));
        // Until they are all in place, an import reads none of them.
        e.usuario.ficheros = {kCentroEjemplo / "seneca.xml"};
        EXPECT_THAT(MensajeDe([&] { EjecutarImportacion(e.sesion, e.usuario, e.qtemp()); }),
                    HasSubstr("a medio poner en su sitio"));
    }
    CompletarPublicacion(e.qtemp());
    EXPECT_EQ(Tablas(e.qtemp()), TablasCompletas());
    EXPECT_FALSE(fs::exists(e.qtemp() / kDiarioPublicacion));
    EXPECT_TRUE(SinCarpetas(e.qtemp()));
}

INSTANTIATE_TEST_SUITE_P(TablasSeguras, TablaSegura, ::testing::ValuesIn(kTablasExportadas), PorSuNombre());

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
    e.usuario.alMostrarMarcos = [](Plantillas&) { throw Error("fallo a mitad de los tramos"); };
    EXPECT_EQ(Fallo(e, kCentroDosMarcos), "fallo a mitad de los tramos");
    EXPECT_EQ(BytesDe(e.qtemp()).at("DIASHORAST.DBF"), antes.at("DIASHORAST.DBF"));
    EXPECT_EQ(BytesDe(e.qtemp()).size(), antes.size());
}

// A damaged CURSOST2: how it is damaged and what the refusal says of it.
struct Cursost2Danada {
    const char* nombre;
    std::function<void(const fs::path&)> danar;
    std::string detalle;
};

// The case as the test output shows it: by its description.
void PrintTo(const Cursost2Danada& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

const Cursost2Danada kCursost2Danadas[] = {
    {"cortada",
     [](const fs::path& f) {
         const std::string b = LeerFichero(f);
         EscribirFichero(f, b.substr(0, b.size() - 10));
     },
     "está dañada: la cabecera dice"},
    {"sin campo NIVEL",
     [](const fs::path& f) {
         fs::remove(f);
         CrearTablaPrueba(f.parent_path(), "CURSOST2",
                          {CampoCaracter("ABREV", 3), CampoCaracter("TURNO", 1), CampoCaracter("CLAVE", 10)},
                          {{"1A", "M", "6001"}});
     },
     "no tiene el campo de texto NIVEL"},
    {"no es dBase",
     [](const fs::path& f) { EscribirFichero(f, "<html>no soy una tabla, sino una página web</html>"); },
     "no es un fichero dBase conocido"},
};

class UnaCursost2Danada : public ::testing::TestWithParam<Cursost2Danada> {};

TEST_P(UnaCursost2Danada, DetieneLaExportacionAntesDeTocarNada)
{
    const Cursost2Danada& c = GetParam();
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    c.danar(e.qtemp() / "CURSOST2.DBF");
    const auto antes = BytesDe(e.qtemp());
    const std::string mensaje = Fallo(e, kCentroDosMarcos);
    EXPECT_NE(mensaje.find("CURSOST2"), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find(c.detalle), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find("No se ha tocado ninguna tabla"), std::string::npos) << mensaje;
    EXPECT_EQ(BytesDe(e.qtemp()), antes);
    EXPECT_EQ(e.usuario.vecesCursos, 1); // the dialog of the first run only
}

INSTANTIATE_TEST_SUITE_P(TablasSeguras, UnaCursost2Danada, ::testing::ValuesIn(kCursost2Danadas), PorSuNombre());

TEST(TablasSeguras, LaExportacionQuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    EjecucionExportacion e;
    fs::create_directories(e.qtemp());
    EscribirFichero(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa", "a medias");
    EscribirFichero(e.qtemp() / "notas.txt", "del usuario");
    ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    EXPECT_FALSE(fs::exists(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa"));
    EXPECT_EQ(LeerFichero(e.qtemp() / "notas.txt"), "del usuario");
}

} // namespace
