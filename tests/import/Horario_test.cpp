#include "apoyo/Proceso.h"
#include "import/EntornoImportacion.h"

#include "import/Horario.h"
#include "informe/NombresCentro.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// The school of the import fixture with names to sort: "Óscar" (AAA), "Blas" (B'C) and "Ángela" (ZZZ),
// the duty #G named "Guardia", and AAA in two places at once on Monday's first slot.
struct CentroConNombres : EntornoImportacion {
    CentroConNombres()
    {
        tabla("PROFT", CamposProft(),
              {{"AAA", "Óscar", "", "", "101", ""},
               {"B'C", "Blas", "", "", "102", ""},
               {"ZZZ", "Ángela", "", "", "103", ""}});
        tabla("ASIGNOMT", CamposAsignomt(),
              {{"HIS", "", "Historia", "7", "F"}, {"#G", "Guardia", "Guardia", "#G", "T"}});
        solucion({{.prof = "AAA",
                   .dia = 1,
                   .hora = 1,
                   .marco = "0",
                   .asig = "HIS",
                   .tarea = "1",
                   .codgrupo = "1A",
                   .aula = "A1"},
                  {.prof = "AAA", .dia = 1, .hora = 1, .marco = "0", .asig = "#G", .tarea = "#G1"},
                  {.prof = "ZZZ", .dia = 2, .hora = 1, .marco = "0", .asig = "#G", .tarea = "#G1"}});
    }
    std::string pagina() const { return PaginaHorarios(carpeta.ruta(), {{"J1", "Jornada de mañana"}}); }
};

TEST(Horario, ElIndiceVaPorNombreYLasCeldasDicenAulaYActividadEnPalabras)
{
    const std::string html = CentroConNombres().pagina();
    // Teachers by name, accents aside: Ángela, Blas, Óscar; each with its abbreviation.
    const std::size_t angela =
        html.find("<li><a href=\"#p-ZZZ\">Ángela <span class=\"abrev\">ZZZ</span></a></li>");
    const std::size_t blas = html.find("<li><a href=\"#p-B_27C\">Blas <span class=\"abrev\">B'C</span></a></li>");
    const std::size_t oscar = html.find("<li><a href=\"#p-AAA\">Óscar <span class=\"abrev\">AAA</span></a></li>");
    ASSERT_NE(angela, std::string::npos);
    EXPECT_LT(angela, blas);
    EXPECT_LT(blas, oscar);
    EXPECT_THAT(html, HasSubstr("<li><a href=\"#a-A1\">Aula 1 <span class=\"abrev\">A1</span></a></li>"));
    // Cells: the room by name, the duty by its activity name, never by its code.
    EXPECT_THAT(html, HasSubstr("<span class=\"codigo\">HIS</span> Historia<br>1A · Aula 1"));
    EXPECT_THAT(html, HasSubstr("<span class=\"codigo\">Guardia</span>"));
    EXPECT_THAT(html, Not(HasSubstr("#G<")));
    // The clash, first on the page and marked in words, not only in colour.
    EXPECT_THAT(
        html,
        HasSubstr("<h2 id=\"choques\">Choques (1)</h2>\n<ul class=\"choques\">\n<li><a href=\"#p-AAA\">Óscar, "
                  "lunes 08:30–09:25 (J1): HIS Historia 1A, Aula 1 y Guardia</a></li>"));
    EXPECT_LT(html.find("id=\"choques\""), html.find("class=\"indice\""));
    EXPECT_THAT(html, HasSubstr("<td class=\"choque\"><b>CHOQUE</b> (2 a la vez)<br>"));
    EXPECT_THAT(html, HasSubstr("<th class=\"hora\">08:30–09:25<br>Primera (J1)</th>"));
    // Printed one grid a page on A4 landscape; the search box needs nothing from the network.
    EXPECT_THAT(html, HasSubstr("@page { size: A4 landscape;"));
    EXPECT_THAT(html, HasSubstr("<input type=\"search\" id=\"filtro\""));
    EXPECT_THAT(html, Not(HasSubstr("src=")));
    EXPECT_THAT(html, Not(HasSubstr("http")));
}

TEST(Horario, LasRejillasTienenUnAnclaFijaPorCodigo)
{
    EXPECT_EQ(IdRejilla(ClaseRejilla::Profesor, "MGL1"), "p-MGL1");
    EXPECT_EQ(IdRejilla(ClaseRejilla::Grupo, "1\xBA A"), "g-1_BA_20A");
    EXPECT_NE(IdRejilla(ClaseRejilla::Aula, " A1"), IdRejilla(ClaseRejilla::Aula, "A1"));
    EXPECT_EQ(IdRejilla(ClaseRejilla::Aula, "A_1"), "a-A_5F1");
}

TEST(Horario, UnChoqueDeMuchasSesionesNombraLasPrimerasYCuentaElResto)
{
    const std::vector<CeldaSoluc> celdas(6, CeldaSoluc{"AAA", "MAT", "", "", "", "", "0", 1, 1});
    const std::vector<ChoqueDescrito> choques = DescribirChoques(NombresCentro(), celdas);
    ASSERT_EQ(choques.size(), 1u);
    EXPECT_EQ(choques[0].texto, "AAA, lunes, hora 1 del marco 0: MAT; MAT; MAT; MAT y 2 sesiones más");
}

TEST(NombresCentro, LosTramosYLosProfesoresEnPalabras)
{
    EntornoImportacion e;
    NombresCentro nombres(e.carpeta.ruta());
    nombres.fijarMarcos({{"J1", "Jornada ordinaria de mañana"}});
    EXPECT_EQ(nombres.tramo(1, 1, "0"), "lunes 08:30–09:25, J1 Jornada ordinaria de mañana");
    EXPECT_EQ(nombres.tramoCorto(2, 1, "0"), "martes 08:30–09:25 (J1)");
    EXPECT_EQ(nombres.tramo(6, 4, "0"), "sábado, hora 4 del marco 0");
    EXPECT_EQ(nombres.profesor("AAA"), "AAA Ana (101)");
    EXPECT_EQ(nombres.profesor("QQQ"), "QQQ");
    EXPECT_EQ(nombres.profesorEmpleado("102", "otro nombre"), "B'C Blas (102)");
    EXPECT_EQ(nombres.profesorEmpleado("999", "Eva Sol"), "Eva Sol (999)");
    EXPECT_EQ(nombres.materiaSeneca("H200", "OFG", ""), "HIS Historia");
    EXPECT_EQ(nombres.materiaSeneca("H999", "OFG", "Latín"), "Latín");
    EXPECT_EQ(nombres.aula("A1"), "Aula 1");
    EXPECT_EQ(nombres.grupoDeUnidad("U1"), "1A");
}

// What Chromium makes of a page once its scripts have run: the DOM as text; empty when it cannot run.
std::string DomEnChromium(const std::string& direccion, const fs::path& perfil)
{
    const fs::path dom = perfil.parent_path() / "dom.html";
    if (EjecutarProceso({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                         "--user-data-dir=" + perfil.string(), "--dump-dom", direccion},
                        dom, kDispositivoNulo) != 0)
        return {};
    return LeerFichero(dom);
}

TEST(Horario, ElBuscadorFiltraElIndiceEnChromium)
{
    if (EjecutarProceso({"chromium", "--version"}, kDispositivoNulo, kDispositivoNulo) != 0)
        GTEST_SKIP() << "chromium no está instalado (scripts/install-deps lo instala)";
    CentroConNombres centro;
    const fs::path pagina = centro.carpeta / "horarios.html";
    EscribirHorarios(centro.carpeta.ruta(), pagina);
    struct Caso {
        const char* filtro;
        std::vector<const char*> vistos, ocultos;
        const char* cuenta;
    };
    const std::vector<Caso> casos = {
        {"", {"#p-ZZZ", "#p-B_27C", "#p-AAA", "#g-1A", "#a-A1"}, {}, ""},
        // Without accents and in any case; by name or by abbreviation.
        {"ANGELA", {"#p-ZZZ"}, {"#p-B_27C", "#p-AAA", "#g-1A", "#a-A1"}, "1 de 5"},
        {"b%27c", {"#p-B_27C"}, {"#p-ZZZ", "#p-AAA", "#a-A1"}, "1 de 5"},
        {"aula%201", {"#a-A1"}, {"#p-ZZZ", "#p-B_27C", "#p-AAA", "#g-1A"}, "1 de 5"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.filtro);
        const std::string dom =
            DomEnChromium("file://" + pagina.string() + "#filtro=" + caso.filtro, centro.carpeta / "perfil");
        ASSERT_THAT(dom, HasSubstr("id=\"filtro\""));
        for (const char* visto : caso.vistos)
            EXPECT_THAT(dom, HasSubstr(std::string("<li><a href=\"") + visto + "\">"));
        for (const char* oculto : caso.ocultos)
            EXPECT_THAT(dom, HasSubstr(std::string("<li hidden=\"\"><a href=\"") + oculto + "\">"));
        EXPECT_THAT(dom, HasSubstr(std::string("<span id=\"cuantos\">") + caso.cuenta + "</span>"));
    }
}

} // namespace
