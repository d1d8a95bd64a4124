/*
 * Checks ClaseDe and the checks on the chosen exchange files. It uses XML written into temporary
 * folders and the sample centre's seneca.xml and planificacion.xml.
 */
#include "apoyo/Apoyo.h"
#include "comun/Error.h"
#include "data/ClaseIntercambio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const fs::path kCentro = fs::path(EJEMPLOS) / "centro-ejemplo";

// Returns the Error's text, or "(aceptado)" when nothing is thrown; any other exception escapes
// and fails the test.
std::string Mensaje(const std::function<void()>& comprobar)
{
    try {
        comprobar();
    } catch (const Error& error) {
        return error.what();
    }
    return "(aceptado)";
}

} // namespace

// The files are told apart by their sections, whatever their root's attributes say.
TEST(ClaseIntercambio, SeReconocenPorSusSecciones)
{
    // Every root says modulo "OTRO", so only the sections decide. ANNO with UNIDADES gives Seneca,
    // and a PROFESOR_ section followed by a number gives Planificacion. "PROFESOR_" and
    // "PROFESOR_X" do not count, and no sections at all give Otra.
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
    for (const auto& c : casos) {
        CarpetaTemporal carpeta;
        EscribirFichero(carpeta / "f.xml",
                        "<SERVICIO modulo=\"OTRO\"><BLOQUE_DATOS>" + c.secciones + "</BLOQUE_DATOS></SERVICIO>");
        // Streaming the sections names the failing case.
        EXPECT_EQ(ClaseDe(DocumentoXml::cargar(carpeta / "f.xml")), c.clase) << c.secciones;
    }
    EXPECT_EQ(ClaseDe(DocumentoXml::cargar(kCentro / "seneca.xml")), ClaseIntercambio::Seneca);
    EXPECT_EQ(ClaseDe(DocumentoXml::cargar(kCentro / "planificacion.xml")), ClaseIntercambio::Planificacion);
}

TEST(ClaseIntercambio, LosFicherosIntercambiadosSeDicen)
{
    const DocumentoXml seneca = DocumentoXml::cargar(kCentro / "seneca.xml");
    const DocumentoXml planificacion = DocumentoXml::cargar(kCentro / "planificacion.xml");
    EXPECT_EQ(Mensaje([&] { ComprobarSenecaYPlanificacion(seneca, planificacion); }), "(aceptado)");
    // Passing the two files the wrong way round gives a message that names each path and the role
    // each was chosen for.
    EXPECT_THAT(Mensaje([&] { ComprobarSenecaYPlanificacion(planificacion, seneca); }),
                HasSubstr("Parece que se han intercambiado los ficheros: «" +
                          (kCentro / "planificacion.xml").string() +
                          "», elegido como fichero de SÉNECA, es el de PLANIFICACIÓN, y «" +
                          (kCentro / "seneca.xml").string() +
                          "», elegido como fichero de PLANIFICACIÓN, es el de "
                          "SÉNECA."));
    // Passing SÉNECA's file twice is rejected because it has no PROFESOR_ groups.
    EXPECT_THAT(Mensaje([&] { ComprobarSenecaYPlanificacion(seneca, seneca); }),
                HasSubstr("es un fichero de SÉNECA: no tiene grupos de profesor (PROFESOR_1, PROFESOR_2...)"));
    EXPECT_THAT(Mensaje([&] { ComprobarSeneca(planificacion); }), HasSubstr("es el fichero de PLANIFICACIÓN"));
}
