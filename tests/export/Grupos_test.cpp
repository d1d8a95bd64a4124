/*
 * Checks how ExportarGrupos turns the UNIDADES records of a SÉNECA file into GRUPOST rows, given a
 * CURSOST table written into the test folder first. A unit's abbreviation joins its course's
 * level, the first character of the course number and a letter handed out in file order; courses
 * with the same level and course number, compared without case, draw from one letter sequence.
 * Unknown or missing course keys give level NIV and the letter alone. Past Z the sequence runs
 * through characters that are not the small form of a letter already used, and the step throws
 * once none is left.
 */
#include "apoyo/Apoyo.h"

#include "base/Error.h"
#include "export/TablasTrabajo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CURSOST rows: ABREV, TURNO, NIVEL, CURSO, CLAVE, ESTUD.
Filas Grupos(EntornoExportacion& entorno, const Filas& cursos, const std::vector<std::string>& unidades)
{
    // CURSOST is written first because ExportarGrupos looks up each unit's course key in it.
    CrearTablaPrueba(entorno.carpeta.ruta(), "CURSOST", CamposCursosT(), cursos);
    // Loads the UNIDADES section, runs the step and returns the GRUPOST rows it wrote.
    return entorno.exportar(SeccionXml("UNIDADES", unidades), ExportarGrupos, "GRUPOST");
}

TEST(ExportarGrupos, AbreviaturasPorNivelCursoYLetra)
{
    struct Caso {
        const char* nombre;
        Filas cursos;
        std::vector<std::string> unidades;
        Filas esperadas; // ABREV, TURNO, NIVEL, CURSO, GRUPO, CLAVE, CLAVECURSO, DESCRIP, MARCO
    };
    // Unit records hold code, name and course key; in the first case U1, U2 and U3 of course C1
    // (ESO, course 1) take A, B and C, giving ESO1A, ESO1B and ESO1C.
    const std::vector<Caso> casos = {
        {"tres unidades de un curso, en orden del fichero",
         {{"", "", "ESO", "1", "C1", "1º ESO"}},
         {RegistroXml({"U1", "1A", "C1"}), RegistroXml({"U2", "1B", "C1"}), RegistroXml({"U3", "1C", "C1"})},
         {{"ESO1A", "", "ESO", "1", "A", "U1", "C1", "1º ESO", "0"},
          {"ESO1B", "", "ESO", "1", "B", "U2", "C1", "1º ESO", "0"},
          {"ESO1C", "", "ESO", "1", "C", "U3", "C1", "1º ESO", "0"}}},
        {"del curso sólo cuenta su primer carácter, pero se guarda entero",
         {{"", "", "BACH", "12", "C1", "Bachillerato"}},
         {RegistroXml({"U1", "x", "C1"})},
         {{"BACH1A", "", "BACH", "12", "A", "U1", "C1", "Bachillerato", "0"}}},
        {"dos cursos con el mismo nivel y curso comparten las letras, sin distinguir mayúsculas",
         {{"", "", "eso", "1", "C1", "A"}, {"", "", "ESO", "1", "C2", "B"}},
         {RegistroXml({"U1", "x", "C1"}), RegistroXml({"U2", "x", "C2"})},
         {{"eso1A", "", "eso", "1", "A", "U1", "C1", "A", "0"},
          {"ESO1B", "", "ESO", "1", "B", "U2", "C2", "B", "0"}}},
        {"curso desconocido o sin clave de curso: sólo la letra y nivel NIV",
         {{"", "", "ESO", "1", "C1", "1º ESO"}},
         {RegistroXml({"U1", "x", "C9"}), RegistroXml({"U2", "x"})},
         {{"A", "", "NIV", "", "A", "U1", "C9", "", "0"}, {"B", "", "NIV", "", "B", "U2", "", "", "0"}}},
        {"un registro de un solo valor no es una unidad",
         {{"", "", "ESO", "2", "C1", "2º ESO"}},
         {RegistroXml({"U0"}), RegistroXml({"U1", "x", "C1"})},
         {{"ESO2A", "", "ESO", "2", "A", "U1", "C1", "2º ESO", "0"}}},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        EXPECT_EQ(Grupos(entorno, caso.cursos, caso.unidades), caso.esperadas) << caso.nombre;
    }
}

TEST(ExportarGrupos, TrasLaZSiguenLosCaracteresQueNoSonLetrasMinusculas)
{
    std::vector<std::string> unidades;
    for (int i = 1; i <= 33; ++i)
        unidades.push_back(RegistroXml({"U" + std::to_string(i), "x", "C1"}));
    EntornoExportacion entorno;
    const Filas grupos = Grupos(entorno, {{"", "", "ESO", "1", "C1", ""}}, unidades);
    ASSERT_EQ(grupos.size(), 33u);
    EXPECT_EQ(grupos[25][0], "ESO1Z");
    EXPECT_EQ(grupos[26][0], "ESO1[");
    EXPECT_EQ(grupos[31][0], "ESO1`");
    EXPECT_EQ(grupos[32][0], "ESO1{"); // a to z equal the capitals already taken
    // The letter also fills the GRUPO field on its own.
    EXPECT_EQ(grupos[32][4], "{");
}

TEST(ExportarGrupos, LasMinusculasAcentuadasTambienSonLetrasYaUsadas)
{
    // From A to ÿ there are 131 characters that are not the small form of an earlier capital.
    std::vector<std::string> unidades;
    for (int i = 1; i <= 131; ++i)
        unidades.push_back(RegistroXml({"U" + std::to_string(i), "x", "C1"}));
    // The same single course is reused, so all units compete for one letter sequence.
    const Filas cursos = {{"", "", "ESO", "1", "C1", ""}};
    {
        EntornoExportacion entorno;
        const Filas grupos = Grupos(entorno, cursos, unidades);
        ASSERT_EQ(grupos.size(), 131u);
        EXPECT_EQ(grupos[129][4], "ß");
        EXPECT_EQ(grupos[130][4], "÷"); // à to þ and ÿ equal capitals already taken
    }
    // A 132nd unit finds no unused character, and the step throws Error.
    unidades.push_back(RegistroXml({"U132", "x", "C1"}));
    EntornoExportacion entorno;
    EXPECT_THROW(Grupos(entorno, cursos, unidades), Error);
}

} // namespace
