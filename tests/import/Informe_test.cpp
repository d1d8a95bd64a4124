/*
 * Checks the HTML report and schedule grids that a completed import writes beside the tables. For
 * each kind of incident, a fresh environment gets SOLUC cells, and sometimes an ASIGT row, that
 * cause it once. The report must count the incident once, describe who, when and what, link to the
 * teacher, group or room grid in horarios.html, list it in the summary and the session lines, and
 * pass XmllintHtml. Other tests cover a clean run, an unauthorised origin together with a deleted
 * record, the clash markings, and a failed run that keeps the previous pages. The last test calls
 * BuscarChoques directly.
 */
#include "import/EntornoImportacion.h"

#include "base/Error.h"
#include "import/Horario.h"
#include "informe/PaginaHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// A teaching cell that translates whole: slot T1, unit U1, subject H200, room A1, activity 1.
const FilaSoluc kCeldaBuena = {
    .prof = "AAA", .dia = 1, .hora = 1, .marco = "0", .asig = "HIS", .tarea = "1", .codgrupo = "1A", .aula = "A1"};

// The good cell with one field changed.
template <typename Valor>
FilaSoluc Cambiada(FilaSoluc celda, Valor FilaSoluc::*campo, std::type_identity_t<Valor> valor)
{
    // The cell is taken by value, so kCeldaBuena is never altered. type_identity_t lets only the
    // member pointer deduce Valor, so a string literal can be passed for a std::string field.
    celda.*campo = std::move(valor);
    return celda;
}

// A duty cell (task #G1 of subject #G) of the given teacher, day and hour.
FilaSoluc Guardia(const std::string& prof, int dia, int hora)
{
    return {.prof = prof, .dia = dia, .hora = hora, .marco = "0", .asig = "#G", .tarea = "#G1"};
}

// The count the report gives under the heading of a kind of incident; 0 when the kind is not there.
std::size_t Cuenta(const std::string& html, Incidencia tipo)
{
    const std::string titulo = "<h3 class=\"aviso\">" + EscaparHtml(TituloIncidencia(tipo)) + ": ";
    const std::size_t donde = html.find(titulo);
    // The heading is the escaped title followed by ": " and then the count. stoul reads the digits
    // right after it and stops at the first non-digit.
    return donde == std::string::npos ? 0 : std::stoul(html.substr(donde + titulo.size()));
}

// Marks the first record of a table file as deleted, as another program would.
void BorrarPrimerRegistro(const fs::path& fichero)
{
    std::fstream dbf(fichero, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char cabecera[10];
    dbf.read(reinterpret_cast<char*>(cabecera), sizeof cabecera);
    // A dBase header stores its own length, low byte first, in bytes 8 and 9. The first record
    // starts right there, and its first byte is the deletion flag, set to '*'.
    dbf.seekp(cabecera[8] | (cabecera[9] << 8));
    dbf.put('*');
}

TEST(InformeImportacion, CadaIncidenciaDiceQuienCuandoYQueConSuEnlaceAlHorario)
{
    struct Caso {
        const char* nombre;
        Incidencia tipo;
        std::vector<FilaSoluc> soluc;
        std::vector<FilaAsigt> asigt;
        const char* detalle; // the note in the report, in the school's words
        const char* enlace;  // the grid it links to
    };
    // Each case lists the SOLUC rows, any ASIGT rows, the expected note and the anchor it links
    // to. In the unplaced-hours case, ASIGT asks for 3 hours of HIS with group 1A and only
    // kCeldaBuena places one. That gives "1 de 3" with 2 missing.
    const std::vector<Caso> casos = {
        {"profesor que no está en PROFT",
         Incidencia::CeldaSinProfesor,
         {kCeldaBuena, Cambiada(kCeldaBuena, &FilaSoluc::prof, "QQQ")},
         {},
         "QQQ, lunes 08:30–09:25, J1: HIS Historia 1A, Aula 1 (en Quintara: PROF «QQQ», DIA 1, HORA 1",
         "horarios.html#p-QQQ"},
        {"celda sin día",
         Incidencia::CeldaSinDia,
         {kCeldaBuena, Cambiada(kCeldaBuena, &FilaSoluc::dia, 0)},
         {},
         "AAA Ana (101), día 0, hora 1 del marco 0: HIS Historia 1A, Aula 1",
         "horarios.html#p-AAA"},
        {"tramo que no está en DIASHORAST",
         Incidencia::CeldaSinTramo,
         {Cambiada(kCeldaBuena, &FilaSoluc::dia, 3)},
         {},
         "AAA Ana (101), miércoles, hora 1 del marco 0: HIS Historia 1A, Aula 1",
         "horarios.html#p-AAA"},
        {"tarea en un tramo que no está en DIASHORAST",
         Incidencia::CeldaSinTramo,
         {Guardia("AAA", 1, 7)},
         {},
         "AAA Ana (101), lunes, hora 7 del marco 0: #G (en Quintara",
         "horarios.html#p-AAA"},
        {"grupo que no está en GRUPOST",
         Incidencia::CeldaSinUnidad,
         {Cambiada(kCeldaBuena, &FilaSoluc::codgrupo, "9Z")},
         {},
         "AAA Ana (101), lunes 08:30–09:25, J1: HIS Historia 9Z, Aula 1 (en Quintara",
         "horarios.html#p-AAA"},
        {"docencia sin clave de materia",
         Incidencia::CeldaSinMateria,
         {Cambiada(kCeldaBuena, &FilaSoluc::asig, "MAT")},
         {},
         "AAA Ana (101), lunes 08:30–09:25, J1: MAT Matemáticas 1A, Aula 1 (en Quintara",
         "horarios.html#p-AAA"},
        {"docencia sin aula",
         Incidencia::CeldaSinAula,
         {Cambiada(kCeldaBuena, &FilaSoluc::aula, "")},
         {},
         "AAA Ana (101), lunes 08:30–09:25, J1: HIS Historia 1A (en Quintara",
         "horarios.html#p-AAA"},
        {"docencia sin grupo",
         Incidencia::CeldaSinGrupo,
         {Cambiada(kCeldaBuena, &FilaSoluc::codgrupo, "")},
         {},
         "AAA Ana (101), lunes 08:30–09:25, J1: HIS Historia, Aula 1 (en Quintara",
         "horarios.html#p-AAA"},
        {"horas de ASIGT sin colocar",
         Incidencia::HorasSinColocar,
         {kCeldaBuena},
         {{.casig = "HIS",
           .cprof = "AAA",
           .cgrup = "1A",
           .horas = "3",
           .sesiones = "111",
           .clave = "H200",
           .clavecurso = "OFG",
           .clavegrupo = "U1",
           .ctarea = "1"}},
         "AAA Ana (101): HIS Historia 1A, 1 de 3 horas colocadas; faltan 2",
         "horarios.html#p-AAA"},
        {"un profesor en dos celdas a la vez",
         Incidencia::ChoqueProfesor,
         {kCeldaBuena, Guardia("AAA", 1, 1)},
         {},
         "Ana, lunes 08:30–09:25 (J1): HIS Historia 1A, Aula 1 y #G",
         "horarios.html#p-AAA"},
        {"un grupo con dos profesores a la vez",
         Incidencia::ChoqueGrupo,
         {kCeldaBuena, Cambiada(Cambiada(kCeldaBuena, &FilaSoluc::prof, "B'C"), &FilaSoluc::aula, "")},
         {},
         "Grupo 1A, lunes 08:30–09:25 (J1): HIS Historia, Aula 1, Ana y HIS Historia, Blas",
         "horarios.html#g-1A"},
        {"un aula con dos grupos a la vez",
         Incidencia::ChoqueAula,
         {kCeldaBuena, Cambiada(Cambiada(kCeldaBuena, &FilaSoluc::prof, "B'C"), &FilaSoluc::codgrupo, "")},
         {},
         "Aula 1, lunes 08:30–09:25 (J1): HIS Historia 1A, Ana y HIS Historia, Blas",
         "horarios.html#a-A1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntornoImportacion e;
        // Every case sets ASIGT, most of them to empty, so that only the rows the case gives are
        // compared against the placed cells.
        e.asignaciones(caso.asigt);
        e.solucion(caso.soluc);
        ASSERT_EQ(e.importar(), FinTraspaso::Completado);
        const std::string html = LeerFichero(e.carpeta / "informe-importacion.html");
        EXPECT_EQ(Cuenta(html, caso.tipo), 1u);
        EXPECT_THAT(html, HasSubstr("<li>" + EscaparHtml(caso.detalle)));
        EXPECT_THAT(html, HasSubstr("<a class=\"ver\" href=\"" + std::string(caso.enlace) + "\">"));
        // The grid the note links to is in the pictures.
        const std::string horarios = LeerFichero(e.carpeta / "horarios.html");
        EXPECT_THAT(horarios,
                    HasSubstr("id=\"" + std::string(caso.enlace).substr(std::strlen("horarios.html#")) + "\""));
        // The summary at the top names the kind and links to its list.
        EXPECT_THAT(html, HasSubstr("<li><a href=\"#" + AnclaIncidencia(caso.tipo) + "\">" +
                                    EscaparHtml(CantidadIncidencias(caso.tipo, 1)) + "</a></li>"));
        // The session summary lines carry each incident count indented by two spaces.
        EXPECT_THAT(e.sesion.informe.lineas, ::testing::Contains("  " + CantidadIncidencias(caso.tipo, 1)));
        EXPECT_EQ(XmllintHtml(e.carpeta / "informe-importacion.html"), 0);
    }
}

TEST(InformeImportacion, UnaCeldaQueSeTraduceEnteraNoDaIncidencias)
{
    EntornoImportacion e;
    e.asignaciones({});
    e.solucion({kCeldaBuena, Guardia("B'C", 2, 1)});
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    // A clean teaching cell and a duty cell give no incidents. The lines count the 3 PROFT
    // teachers, 1 regular session and 1 non-regular session.
    EXPECT_EQ(e.sesion.informe.lineas,
              (std::vector<std::string>{"Profesores: 3; sesiones regulares: 1; sesiones no regulares: 1",
                                        "Incidencias: 0"}));
    const std::string html = LeerFichero(e.carpeta / "informe-importacion.html");
    EXPECT_THAT(html, HasSubstr("Ninguna: todo lo leído se ha escrito."));
    // The apostrophe in B'C appears as written in the teachers table.
    EXPECT_THAT(html, HasSubstr("<tr><td>B'C</td><td>Blas</td>"));
}

TEST(InformeImportacion, OrigenNoAutorizadoYRegistroBorrado)
{
    EntornoImportacion e;
    e.asignaciones({});
    e.catalogos({{"5", "CONC", "Concierto"}}, {});
    e.solucion(
        {Cambiada(kCeldaBuena, &FilaSoluc::prof, "ZZZ"), Cambiada(kCeldaBuena, &FilaSoluc::cconcierto, "CONC")});
    // This flags the first SOLUC row, the ZZZ cell. It is then reported as a deleted record rather
    // than as a teacher missing from PROFT. The remaining CONC cell finds no row in the empty
    // AUTORIZA_C, which gives two incidents in all.
    BorrarPrimerRegistro(e.carpeta / "SOLUC.DBF");
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    const std::string html = LeerFichero(e.carpeta / "informe-importacion.html");
    EXPECT_EQ(Cuenta(html, Incidencia::CeldaNoAutorizada), 1u);
    EXPECT_THAT(html, HasSubstr("<li>AAA Ana (101), lunes 08:30–09:25, J1: HIS Historia 1A, Aula 1 (en Quintara"));
    EXPECT_EQ(Cuenta(html, Incidencia::CeldaBorrada), 1u);
    EXPECT_EQ(e.sesion.informe.lineas.at(1), "Incidencias: 2");
}

TEST(InformeImportacion, LasPaginasSonHtmlBienFormadoConLosChoquesMarcados)
{
    EntornoImportacion e; // the standard cells: a clash, a slot of frame 1, a cell on day 0, a quote
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    const fs::path informe = e.carpeta / "informe-importacion.html";
    const fs::path horarios = e.carpeta / "horarios.html";
    // The session records the paths of both pages.
    EXPECT_EQ(e.sesion.informe.informe, informe);
    EXPECT_EQ(e.sesion.informe.horarios, horarios);
    EXPECT_THAT(LeerFichero(informe), HasSubstr("<a href=\"horarios.html\">"));
    const std::string pagina = LeerFichero(horarios);
    EXPECT_THAT(pagina, HasSubstr("<td class=\"choque\"><b>CHOQUE</b>"));
    EXPECT_THAT(pagina, HasSubstr("Sesiones en un tramo que no está en DIASHORAST"));
    EXPECT_THAT(pagina, HasSubstr("<h2>Profesor B'C Blas</h2>"));
    EXPECT_EQ(XmllintHtml(informe), 0);
    EXPECT_EQ(XmllintHtml(horarios), 0);
}

TEST(InformeImportacion, UnaImportacionQueFallaDejaElInformeAnterior)
{
    EntornoImportacion e;
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    const fs::path informe = e.carpeta / "informe-importacion.html";
    const std::string antes = LeerFichero(informe);
    const std::string horariosAntes = LeerFichero(e.carpeta / "horarios.html");

    // HORADESDE "8h" is not a valid time, so the second import throws.
    e.tramos({{.diho = "11",
               .coddiho = "T1",
               .dia = "1",
               .hora = "1",
               .textohor = "1ª",
               .horadesde = "8h",
               .horahasta = "9h",
               .minutos = "60",
               .marco = "0",
               .marcoxml = "J1"}});
    e.solucion({kCeldaBuena});
    EXPECT_THROW(e.importar(), Error);
    // Both pages keep the content of the first run, and no file with ".html." in its name is left
    // in the folder.
    EXPECT_EQ(LeerFichero(informe), antes);
    EXPECT_EQ(LeerFichero(e.carpeta / "horarios.html"), horariosAntes);
    for (const auto& entrada : fs::directory_iterator(e.carpeta.ruta()))
        EXPECT_THAT(entrada.path().filename().string(), Not(HasSubstr(".html.")));
}

TEST(Horario, LosChoquesSeCuentanPorPersonaGrupoYAulaEnElMismoTramo)
{
    // The cells are matched by teacher, subject, group, room, frame, day and hour. AAA twice in
    // one slot is a teacher clash. AAA and BBB share group 1A and room A1 in frame 0, which gives
    // one group clash of 2 cells and one room clash. BBB's frame-1 cell is not counted, and the
    // two CCC cells on day 0 give no clash.
    const std::vector<CeldaSoluc> celdas = {
        {"AAA", "MAT", "1A", "A1", "0", 1, 1}, {"AAA", "#G", "", "", "0", 1, 1},
        {"BBB", "LEN", "1A", "A1", "0", 1, 1}, {"BBB", "LEN", "1A", "A1", "1", 1, 1},
        {"CCC", "MAT", "", "", "0", 0, 1},     {"CCC", "MAT", "", "", "0", 0, 1}};
    const std::vector<Choque> choques = BuscarChoques(Solucion(celdas));
    ASSERT_EQ(choques.size(), 3u);
    EXPECT_EQ(choques[0].tipo, Incidencia::ChoqueProfesor);
    EXPECT_EQ(choques[0].quien, "AAA");
    EXPECT_EQ(choques[1].tipo, Incidencia::ChoqueGrupo);
    EXPECT_EQ(choques[1].celdas, 2u);
    EXPECT_EQ(choques[2].tipo, Incidencia::ChoqueAula);
}

} // namespace
