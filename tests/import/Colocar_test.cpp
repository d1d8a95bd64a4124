/*
 * Runs the colocar tool as a separate process on a folder of dBase tables and checks the SOLUC
 * table it writes. The checks cover its field layout, the exact cells it places for a small case,
 * that no teacher or group is in two places at once, and that a second run gives the same rows. It
 * also checks how the import then reads a SOLUC in which some lessons did not fit. The tool's
 * output and errors go to kDispositivoNulo, so the tests judge only by exit code and tables.
 */
#include "import/EntornoImportacion.h"

#include "apoyo/Proceso.h"
#include "import/Importacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

int Colocar(const fs::path& carpeta)
{
    // Returns the tool's exit code, where 0 means it wrote SOLUC. The path is built from
    // DIR_HERRAMIENTAS at compile time.
    return EjecutarProceso({DIR_HERRAMIENTAS "/colocar", carpeta.string()}, kDispositivoNulo, kDispositivoNulo);
}

// Three slots a day in frame 0 for the seven days, and one of frame 1 that is never used.
std::vector<FilaDiashorast> Tramos()
{
    // 7 days times 3 hours gives 21 rows of frame 0. Each diho is the day digit followed by the
    // hour digit, so day 2, hour 3 gives "23".
    std::vector<FilaDiashorast> filas;
    for (int dia = 1; dia <= 7; ++dia)
        for (int hora = 1; hora <= 3; ++hora)
            filas.push_back({.diho = std::to_string(dia) + std::to_string(hora),
                             .coddiho = "T",
                             .dia = std::to_string(dia),
                             .hora = std::to_string(hora),
                             .horadesde = "08:00",
                             .horahasta = "09:00",
                             .minutos = "60",
                             .marco = "0",
                             .marcoxml = "J1"});
    // The 22nd row keeps the same diho scheme: day 1, hour 4 gives "14".
    filas.push_back({.diho = "14",
                     .coddiho = "T",
                     .dia = "1",
                     .hora = "4",
                     .horadesde = "15:00",
                     .horahasta = "16:00",
                     .minutos = "60",
                     .marco = "1",
                     .marcoxml = "J2"});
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
    CrearTablaPrueba(c, "DIASHORAST", CamposDiashorast(), Textos(Tramos()));
    // Traced against the expected rows, MAT with sesiones "21" yields a two-slot lesson (1-1, 1-2)
    // and a one-slot lesson on day 2. LEN "11" yields two one-slot lessons. MAT for 1B without a
    // teacher and XXX, which ASIGNOMT lacks, yield no row at all.
    CrearTablaPrueba(
        c, "ASIGT", CamposAsigt(),
        Textos<FilaAsigt>(
            {{.casig = "MAT", .cprof = "AAA", .cgrup = "1A", .sesiones = "21", .ctarea = "1", .corigen = "CONC"},
             {.casig = "LEN", .cprof = "BBB", .cgrup = "1A", .sesiones = "11", .ctarea = "1"},
             {.casig = "#G", .cprof = "AAA", .sesiones = "1", .ctarea = "#G"},
             {.casig = "LEN", .cprof = "CCC", .cgrup = "1B", .sesiones = "1", .ctarea = "1"},
             {.casig = "MAT", .cgrup = "1B", .sesiones = "11", .ctarea = "1"},
             {.casig = "XXX", .cprof = "AAA", .cgrup = "1A", .sesiones = "1", .ctarea = "1"}}));
    ASSERT_EQ(Colocar(c), 0);
    // The layout is fixed: MARCO is one character and DIA and HORA are numeric.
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

    // Each set is keyed by (teacher or group, day, hour). An insert whose second is false means
    // that key was already used by another row. Rows with an empty group, such as the #G duty,
    // only enter the teacher check.
    std::set<std::tuple<std::string, std::string, std::string>> profesores, grupos;
    for (const auto& f : filas) {
        EXPECT_TRUE(profesores.insert({f[0], f[1], f[2]}).second) << f[0];
        if (!f[6].empty()) {
            EXPECT_TRUE(grupos.insert({f[6], f[1], f[2]}).second) << f[6];
        }
    }
    // A second run in the same folder replaces SOLUC and must give the same rows in the same
    // order.
    ASSERT_EQ(Colocar(c), 0);
    EXPECT_EQ(FilasTabla(c, "SOLUC"), filas);
}

// The fixture's ASIGT asks for MAT "1111" (four lessons) and HIS "11" (two), while DIASHORAST has
// only the frame-0 slots 11, 12 and 21. Three rows therefore fit, all of them MAT.
TEST(Colocar, SinHuecoLaSesionSeQuedaFueraYLaImportacionLeeElResultado)
{
    EntornoImportacion e;
    ASSERT_EQ(Colocar(e.carpeta.ruta()), 0);
    // Six lessons of AAA and three slots of frame 0 on days 1 to 5.
    EXPECT_EQ(FilasTabla(e.carpeta.ruta(), "SOLUC").size(), 3u);
    // The import reads the new SOLUC, so the first teacher's group has three records.
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    EXPECT_THAT(Profesores(e.resultado(), "HORARIOS_REGULARES")[0],
                ::testing::StartsWith("HORARIO_REGULAR_PROFESOR_1 registros=3 "));
    // The lessons left out are named in the transfer report.
    const std::string informe = LeerFichero(e.carpeta / "informe-importacion.html");
    // MAT is reported with 3 of its 4 hours and HIS with 0 of 2, matching the three slots traced
    // above.
    EXPECT_THAT(informe, ::testing::HasSubstr("AAA Ana (101): MAT Matemáticas 1A, 3 de 4 horas colocadas"));
    EXPECT_THAT(informe, ::testing::HasSubstr("AAA Ana (101): HIS Historia 1A, 0 de 2 horas colocadas"));
}

TEST(Colocar, SinCarpetaFalla)
{
    EXPECT_NE(Colocar("/no/existe/carpeta"), 0);
}
