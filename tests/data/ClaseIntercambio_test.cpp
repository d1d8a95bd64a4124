/*
 * Checks that an exchange file is classed by its grupo_datos sections, not by the module on its
 * root. ANNO with UNIDADES makes a Séneca file, PROFESOR_ followed by digits makes a planning
 * file, and anything else, empty included, is another kind. It also checks the messages for
 * swapped files, for the Séneca file given twice, and for the planning file given as Séneca's.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "data/ClaseIntercambio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

// The files are told apart by their sections, whatever their root's attributes say.
TEST(ClaseIntercambio, SeReconocenPorSusSecciones)
{
    const struct {
        std::string secciones;
        ClaseIntercambio clase;
    } casos[] = {
        {"<grupo_datos seq=\"ANNO\"/><grupo_datos seq=\"UNIDADES\"/>", ClaseIntercambio::Seneca},
        {"<grupo_datos seq=\"PROFESOR_12\"/>", ClaseIntercambio::Planificacion},
        {"<grupo_datos seq=\"MATERIAS\"/><grupo_datos seq=\"PROFESOR_1\"/>", ClaseIntercambio::Planificacion},
        {"<grupo_datos seq=\"PROFESOR_\"/><grupo_datos seq=\"PROFESOR_X\"/>", ClaseIntercambio::Otra},
        {"<grupo_datos seq=\"FACTURAS\"/>", ClaseIntercambio::Otra},
        {"", ClaseIntercambio::Otra},
    };
    // Each case puts its sections under a root whose module is OTRO, so only the sections can
    // decide the class.
    for (const auto& c : casos) {
        CarpetaTemporal carpeta;
        EscribirFichero(carpeta / "f.xml",
                        "<SERVICIO modulo=\"OTRO\"><BLOQUE_DATOS>" + c.secciones + "</BLOQUE_DATOS></SERVICIO>");
        EXPECT_EQ(ClaseDe(FicheroIntercambio::leer(carpeta / "f.xml")), c.clase) << c.secciones;
    }
    EXPECT_EQ(ClaseDe(FicheroIntercambio::leer(kCentroEjemplo / "seneca.xml")), ClaseIntercambio::Seneca);
    EXPECT_EQ(ClaseDe(FicheroIntercambio::leer(kCentroEjemplo / "planificacion.xml")),
              ClaseIntercambio::Planificacion);
}

TEST(ClaseIntercambio, LosFicherosIntercambiadosSeDicen)
{
    const FicheroIntercambio seneca = FicheroIntercambio::leer(kCentroEjemplo / "seneca.xml");
    const FicheroIntercambio planificacion = FicheroIntercambio::leer(kCentroEjemplo / "planificacion.xml");
    // Files in their right places raise nothing, so the captured message is the no-error text.
    EXPECT_EQ(MensajeDe([&] { ComprobarSenecaYPlanificacion(seneca, planificacion); }), "(sin error)");
    EXPECT_THAT(MensajeDe([&] { ComprobarSenecaYPlanificacion(planificacion, seneca); }),
                HasSubstr("Parece que se han intercambiado los ficheros: «" +
                          (kCentroEjemplo / "planificacion.xml").string() +
                          "», elegido como fichero de SÉNECA, es el de PLANIFICACIÓN, y «" +
                          (kCentroEjemplo / "seneca.xml").string() +
                          "», elegido como fichero de PLANIFICACIÓN, es el de "
                          "SÉNECA."));
    // The Séneca file given as the planning one is refused for lacking numbered professor groups,
    // which mark a planning file.
    EXPECT_THAT(MensajeDe([&] { ComprobarSenecaYPlanificacion(seneca, seneca); }),
                HasSubstr("es un fichero de SÉNECA: no tiene grupos de profesor (PROFESOR_1, PROFESOR_2...)"));
    EXPECT_THAT(MensajeDe([&] { ComprobarSeneca(planificacion); }), HasSubstr("es el fichero de PLANIFICACIÓN"));
}
