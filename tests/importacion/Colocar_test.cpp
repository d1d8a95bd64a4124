/*
 * Runs the colocar tool from DIR_HERRAMIENTAS as a separate process on a folder of tables and
 * checks the SOLUC table it writes. The first test builds small tables of its own and checks the
 * exact placed rows. It also checks that no teacher or group is placed twice in one slot, and that
 * a second run writes the same rows. The second test places the standard EntornoImportacion tables
 * and imports the result, whose report names the hours left out. The third checks that a missing
 * folder gives a nonzero status.
 */
#include "importacion/EntornoImportacion.h"

#include "import/Importacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

int Colocar(const fs::path& carpeta)
{
    // Both paths are quoted to survive spaces, and all output is discarded, so only the status
    // std::system returns is checked.
    const std::string orden =
        std::string("\"") + DIR_HERRAMIENTAS + "/colocar\" \"" + carpeta.string() + "\" >/dev/null 2>&1";
    return std::system(orden.c_str());
}

Fila FilaAsigt(std::string casig, std::string cprof, std::string cgrup, std::string sesiones, std::string ctarea,
               std::string corigen)
{
    // The arguments fill positions 0 to 2, 9, 14 and 15 of the seventeen fields; the rest stay
    // empty. Each digit of sesiones is one lesson's length in slots: "21" gives a two-slot lesson
    // on day 1 and a one-slot lesson on day 2.
    return {casig, cprof, cgrup, "", "", "", "", "", "", sesiones, "", "", "", "", ctarea, corigen, ""};
}

// Three slots a day in frame 0 for the seven days, and one of frame 1 that is never used.
Filas Tramos()
{
    Filas filas;
    for (int dia = 1; dia <= 7; ++dia)
        for (int hora = 1; hora <= 3; ++hora)
            filas.push_back({std::to_string(dia) + std::to_string(hora), "T", std::to_string(dia), "",
                             std::to_string(hora), "", "08:00", "09:00", "60", "0", "J1"});
    filas.push_back({"14", "T", "1", "", "4", "", "15:00", "16:00", "60", "1", "J2"});
    return filas;
}

} // namespace

TEST(Colocar, ColocaSinCoincidenciasYDeFormaDeterminista)
{
    CarpetaTemporal carpeta;
    const fs::path c = carpeta.ruta();
    CrearTablaPrueba(c, "PROFT", CamposProft(), {{"AAA"}, {"BBB"}, {"CCC"}});
    CrearTablaPrueba(c, "ASIGNOMT", CamposAsignomt(), {{"MAT"}, {"LEN"}, {"#G"}});
    CrearTablaPrueba(c, "AULAT", CamposAulat(), {{"A1"}});
    CrearTablaPrueba(c, "DIASHORAST", CamposDiashorast(), Tramos());
    CrearTablaPrueba(c, "ASIGT", CamposAsigt(),
                     {FilaAsigt("MAT", "AAA", "1A", "21", "1", "CONC"),
                      FilaAsigt("LEN", "BBB", "1A", "11", "1", ""), FilaAsigt("#G", "AAA", "", "1", "#G", ""),
                      FilaAsigt("LEN", "CCC", "1B", "1", "1", ""), FilaAsigt("MAT", "", "1B", "11", "1", ""),
                      FilaAsigt("XXX", "AAA", "1A", "1", "1", "")});
    ASSERT_EQ(Colocar(c), 0);
    // DIA and HORA come out as numbers and MARCO as a single character, whatever the width of the
    // ASIGT fields.
    EXPECT_THAT(CamposTabla(c, "SOLUC"), ElementsAre("PROF C10", "DIA N", "HORA N", "MARCO C1", "ASIG C10",
                                                     "TAREA C10", "CODGRUPO C10", "AULA C10", "CCONCIERTO C20"));
    const auto filas = FilasTabla(c, "SOLUC");
    // The two-hour lesson takes consecutive slots; the next lesson of the same assignment goes to another
    // day; the group's other teacher waits for it; the only room is taken at 1-1, so 1B gets none.
    EXPECT_THAT(filas, ElementsAre(Fila{"AAA", "1", "1", "0", "MAT", "1", "1A", "A1", "CONC"},
                                   Fila{"AAA", "1", "2", "0", "MAT", "1", "1A", "A1", "CONC"},
                                   Fila{"AAA", "2", "1", "0", "MAT", "1", "1A", "A1", "CONC"},
                                   Fila{"BBB", "1", "3", "0", "LEN", "1", "1A", "A1", ""},
                                   Fila{"BBB", "2", "2", "0", "LEN", "1", "1A", "A1", ""},
                                   Fila{"AAA", "1", "3", "0", "#G", "#G", "", "", ""},
                                   Fila{"CCC", "1", "1", "0", "LEN", "1", "1B", "", ""}));

    // insert returns false in its second member on a repeat, so each teacher, and each non-empty
    // group, may hold at most one row per day and hour. Task rows such as #G have no group and
    // skip the group check.
    std::set<std::tuple<std::string, std::string, std::string>> profesores, grupos;
    for (const auto& f : filas) {
        EXPECT_TRUE(profesores.insert({f[0], f[1], f[2]}).second) << f[0];
        if (!f[6].empty()) {
            EXPECT_TRUE(grupos.insert({f[6], f[1], f[2]}).second) << f[6];
        }
    }
    // A second run over the same tables must rewrite identical rows in the same order.
    ASSERT_EQ(Colocar(c), 0);
    EXPECT_EQ(FilasTabla(c, "SOLUC"), filas);
}

TEST(Colocar, SinHuecoLaSesionSeQuedaFueraYLaImportacionLeeElResultado)
{
    EntornoImportacion e;
    ASSERT_EQ(Colocar(e.carpeta.ruta()), 0);
    // Six lessons of AAA and three slots of frame 0 on days 1 to 5.
    EXPECT_EQ(FilasTabla(e.carpeta.ruta(), "SOLUC").size(), 3u);
    // The import must accept the placed SOLUC, and the first teacher gets exactly the three rows
    // colocar placed.
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    EXPECT_THAT(Profesores(e.resultado(), "HORARIOS_REGULARES")[0],
                ::testing::StartsWith("HORARIO_REGULAR_PROFESOR_1 registros=3 "));
    // The lessons left out are named in the transfer report.
    const std::string informe = LeerFichero(e.carpeta / "informe-importacion.html");
    // MAT asks for 4 hours in lessons "1111" and HIS for 2 in "11", which makes 6 hours for 3
    // slots. MAT takes all three, so HIS gets none.
    EXPECT_THAT(informe,
                ::testing::HasSubstr("profesor «AAA», ASIG «MAT», grupo «1A»: 4 horas en ASIGT, 3 colocadas"));
    EXPECT_THAT(informe,
                ::testing::HasSubstr("profesor «AAA», ASIG «HIS», grupo «1A»: 2 horas en ASIGT, 0 colocadas"));
}

TEST(Colocar, SinCarpetaFalla)
{
    // Only a nonzero status is required when the folder does not exist.
    EXPECT_NE(Colocar("/no/existe/carpeta"), 0);
}
