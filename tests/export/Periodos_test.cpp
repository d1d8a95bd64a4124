/*
 * Tests the step that writes the PERIODOS table, one row of academic year, first day and last day
 * taken from the year's section groups. Anno builds a group of direct values, Jornadas builds a
 * section with two time frames, and each case runs the step on a fresh environment. A blank or
 * missing last day makes the step take both dates of the first frame, while a missing year stops
 * it with an error and leaves the table empty.
 */
#include "apoyo/Apoyo.h"
#include "data/Tabla.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// A section group holding its values directly, as the academic year does.
std::string Anno(const std::vector<std::string>& valores)
{
    return RegistroXml(valores);
}

// Two time frames; only the dates of the first one may be used.
std::string Jornadas(const std::string& primeraFecha, const std::string& ultimaFecha)
{
    // The second frame's dates appear in no expected row, so only the first frame is consulted.
    return SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"7", "Ordinaria", primeraFecha, ultimaFecha}),
                                             RegistroXml({"8", "Otra", "01/01/2000", "02/01/2000"})});
}

TEST(ExportarPeriodos, EscribeElAnnoYRecurreAlPrimerMarcoHorario)
{
    struct Caso {
        const char* nombre;
        std::string secciones;
        Filas esperadas;
    };
    // A group with a single value gives no year, and only the first two groups are looked at. When
    // both of those hold values, each gives a row, but only the last one is completed from the
    // frame.
    const Caso casos[] = {
        {"con fechas: no se consultan los marcos horarios",
         Anno({"2017", "01/09/2017", "30/06/2018"}) + Jornadas("15/09/2017", "22/06/2018"),
         {{"2017", "01/09/2017", "30/06/2018"}}},
        {"último día vacío: las dos fechas del primer marco horario",
         Anno({"2017", "01/09/2017", " "}) + Jornadas("15/09/2017", "22/06/2018"),
         {{"2017", "15/09/2017", "22/06/2018"}}},
        {"solo dos valores: el tercero se lee vacío",
         Anno({"2017", "01/09/2017"}) + Jornadas("15/09/2017", "22/06/2018"),
         {{"2017", "15/09/2017", "22/06/2018"}}},
        {"año recortado a cuatro caracteres y sin blancos",
         Anno({"  2017/2018 ", "01/09/2017", "30/06/2018"}),
         {{"2017", "01/09/2017", "30/06/2018"}}},
        {"sin marcos horarios: las fechas quedan como se leen",
         Anno({"2017", "", "30/06/2018"}),
         {{"2017", "", "30/06/2018"}}},
        {"primer grupo sin valores: el segundo da el año",
         Anno({"x"}) + Anno({"2018", "01/09/2018", "30/06/2019"}),
         {{"2018", "01/09/2018", "30/06/2019"}}},
        {"los dos grupos con valores: dos registros, solo el último completado",
         Anno({"2017", "", ""}) + Anno({"2018", "01/09/2018", ""}) + Jornadas("15/09/2017", "22/06/2018"),
         {{"2017", "", ""}, {"2018", "15/09/2017", "22/06/2018"}}},
        {"solo cuentan los dos primeros grupos",
         Anno({"2017", "a", "b"}) + Jornadas("c", "d") + Anno({"2019", "e", "f"}),
         {{"2017", "a", "b"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntornoExportacion entorno;
        // A new environment per case, so no case sees the table of another.
        EXPECT_EQ(entorno.exportar(caso.secciones, ExportarPeriodos, "PERIODOS"), caso.esperadas);
    }
}

TEST(ExportarPeriodos, SinAnnoFallaYDejaLaTablaVacia)
{
    // Neither input has a usable year: an empty document, and a frame section followed by a group
    // with a single value.
    for (const std::string& secciones : {std::string(), Jornadas("a", "b") + Anno({"2017"})}) {
        EntornoExportacion entorno;
        entorno.cargarSeneca(secciones);
        auto ctx = entorno.contexto();
        EXPECT_THAT(MensajeDe([&] { ExportarPeriodos(ctx); }),
                    AllOf(HasSubstr("año académico"), HasSubstr("seneca.xml")));
        EXPECT_TRUE(FilasTabla(entorno.carpeta.ruta(), "PERIODOS").empty());
    }
}

TEST(ExportarPeriodos, SustituyeLaTablaAnteriorYSuIndice)
{
    EntornoExportacion entorno;
    // An old index and a table of another layout are already in the folder; the step replaces the
    // table and removes PERIODOS.MDX.
    EscribirFichero(entorno.carpeta / "PERIODOS.MDX", "viejo");
    Tabla::crear(entorno.carpeta.ruta(), "PERIODOS", {CampoCaracter("OTRO", 2)}).cerrar();
    EXPECT_EQ(entorno.exportar(Anno({"2017", "01/09/2017", "30/06/2018"}), ExportarPeriodos, "PERIODOS"),
              (Filas{{"2017", "01/09/2017", "30/06/2018"}}));
    EXPECT_FALSE(std::filesystem::exists(entorno.carpeta / "PERIODOS.MDX"));
}

} // namespace
