#include "apoyo/Proceso.h"
#include "import/EntornoImportacion.h"

#include "data/Tabla.h"
#include "import/Horario.h"
#include "informe/NombresCentro.h"
#include "informe/PaginaHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// The school of the import fixture with names to sort as staff lists do, by surnames: "Óscar Luis Zapata
// Ruiz" (AAA), "Blas Álvarez" (B'C, one surname), "Carla" (CCC, a name alone) and "Ángela de la Fuente Gil"
// (ZZZ); the duty #G named "Guardia", and AAA in two places at once on Monday's first slot.
struct CentroConNombres : EntornoImportacion {
    CentroConNombres()
    {
        tabla("PROFT", CamposProft(),
              {{"AAA", "Óscar Luis Zapata Ruiz", "", "", "101", ""},
               {"B'C", "Blas Álvarez", "", "", "102", ""},
               {"CCC", "Carla", "", "", "104", ""},
               {"ZZZ", "Ángela de la Fuente Gil", "", "", "103", ""}});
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

TEST(Horario, ElIndiceVaPorApellidosYLasCeldasDicenAulaYActividadEnPalabras)
{
    const std::string html = CentroConNombres().pagina();
    // Teachers by surnames, then name, accents aside, each with its abbreviation; a given name of two
    // words stays whole, "de la" goes with the surname, and a name alone sorts as a surname.
    const std::size_t blas =
        html.find("<li><a href=\"#p-B_27C\">Álvarez, Blas <span class=\"abrev\">B'C</span></a></li>");
    const std::size_t carla = html.find("<li><a href=\"#p-CCC\">Carla <span class=\"abrev\">CCC</span></a></li>");
    const std::size_t angela =
        html.find("<li><a href=\"#p-ZZZ\">de la Fuente Gil, Ángela <span class=\"abrev\">ZZZ</span></a></li>");
    const std::size_t oscar =
        html.find("<li><a href=\"#p-AAA\">Zapata Ruiz, Óscar Luis <span class=\"abrev\">AAA</span></a></li>");
    ASSERT_NE(blas, std::string::npos);
    EXPECT_LT(blas, carla);
    EXPECT_LT(carla, angela);
    EXPECT_LT(angela, oscar);
    EXPECT_THAT(html, HasSubstr("<li><a href=\"#a-A1\">Aula 1 <span class=\"abrev\">A1</span></a></li>"));
    // Cells: the room by name, the duty by its activity name, never by its code.
    EXPECT_THAT(html, HasSubstr("<span class=\"codigo\">HIS</span> Historia<br>1A · Aula 1"));
    EXPECT_THAT(html, HasSubstr("<span class=\"codigo\">Guardia</span>"));
    EXPECT_THAT(html, Not(HasSubstr("#G<")));
    // The clash, first on the page and marked in words, not only in colour.
    EXPECT_THAT(html, HasSubstr("<h2 id=\"choques\">Choques (1)</h2>\n<ul class=\"choques\">\n"
                                "<li><a href=\"#p-AAA\">Óscar Luis Zapata Ruiz, lunes 08:30–09:25 (J1): HIS "
                                "Historia 1A, Aula 1 y Guardia</a></li>"));
    EXPECT_LT(html.find("id=\"choques\""), html.find("class=\"indice\""));
    EXPECT_THAT(html, HasSubstr("<td class=\"choque\"><b>CHOQUE</b> (2 a la vez)<br>"));
    EXPECT_THAT(html, HasSubstr("<th class=\"hora\">08:30–09:25<br>Primera (J1)</th>"));
    // Printed one grid a page on A4 landscape; the search box needs nothing from the network.
    EXPECT_THAT(html, HasSubstr("@page { size: A4 landscape;"));
    EXPECT_THAT(html, HasSubstr("<input type=\"search\" id=\"filtro\""));
    EXPECT_THAT(html, Not(HasSubstr("src=")));
    EXPECT_THAT(html, Not(HasSubstr("http")));
}

TEST(Horario, ElSubtituloDiceElCursoYCuandoSeHizo)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = 15;
    local.tm_min = 40;
    local.tm_isdst = -1;
    const std::time_t momento = std::mktime(&local);
    EntornoImportacion centro; // PERIODOS holds 2025
    const std::string html = PaginaHorarios(centro.carpeta.ruta(), {}, momento);
    EXPECT_THAT(html, HasSubstr("<p>Horario del curso 2025/26, generado el 13/12/2026 a las 15:40.</p>"));
    // The same tables at the same moment give the same bytes.
    EXPECT_EQ(PaginaHorarios(centro.carpeta.ruta(), {}, momento), html);
    Tabla::borrar(centro.carpeta.ruta(), "PERIODOS");
    EXPECT_THAT(PaginaHorarios(centro.carpeta.ruta(), {}, momento),
                HasSubstr("<p>Horario generado el 13/12/2026 a las 15:40.</p>"));
}

// A page written as it is built has the bytes of the page built whole, in as many blocks as it takes.
TEST(Horario, LaPaginaEscritaAlHacerlaEsLaMismaQueEntera)
{
    EntornoImportacion centro;
    const std::time_t momento = 1765640400;
    const auto ruta = centro.carpeta.ruta() / "horarios.html";
    EscribirHorarios(centro.carpeta.ruta(), ruta, {{"J1", "Jornada de mañana"}}, momento);
    EXPECT_EQ(LeerFichero(ruta), PaginaHorarios(centro.carpeta.ruta(), {{"J1", "Jornada de mañana"}}, momento));

    const auto llenar = [](PaginaHtml& pagina) {
        for (int i = 0; i < 5000; ++i)
            pagina.parrafo("Párrafo " + std::to_string(i) + " <con> & marcado");
        pagina.tabla({"A", "B"}, std::vector<std::vector<std::string>>(3000, {"1", "x"}));
    };
    PaginaHtml entera("Grande");
    llenar(entera);
    std::size_t bloques = 0;
    EscribirHtml(ruta, [&](const SalidaHtml& salida) {
        PaginaHtml alVuelo("Grande", {}, [&](std::string_view bloque) {
            ++bloques;
            salida(bloque);
        });
        llenar(alVuelo);
        alVuelo.cerrar();
    });
    EXPECT_EQ(LeerFichero(ruta), entera.terminar());
    EXPECT_GT(bloques, 2u);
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
    const std::vector<CeldaSoluc> celdas(6, CeldaSoluc{"AAA", "MAT", "", "", "0", 1, 1});
    const std::vector<ChoqueDescrito> choques = DescribirChoques(NombresCentro(), Solucion(celdas));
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

TEST(NombresCentro, ElCursoEscolarComoLoDicenLosCentros)
{
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"2026", "2026/27"}, {" 2009 ", "2009/10"}, {"2099", "2099/00"}, {"", ""}, {"+202", "+202"}, {"26", "26"}};
    for (const auto& [anno, curso] : casos)
        EXPECT_EQ(CursoEscolar(anno), curso) << anno;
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

bool Instalado(const char* programa, const char* opcion)
{
    return EjecutarProceso({programa, opcion}, kDispositivoNulo, kDispositivoNulo) == 0;
}

// A page of a PDF: its height and the top of each word on it, in points from the top edge.
struct PaginaPdf {
    double alto = 0;
    std::vector<std::pair<std::string, double>> palabras;
    std::optional<double> arriba(const std::string& palabra) const
    {
        for (const auto& [texto, y] : palabras)
            if (texto == palabra) return y;
        return {};
    }
};

// The page as Chromium prints it to PDF (A4 by the page's own rules, no header or footer of its own), read
// back word by word with pdftotext.
std::vector<PaginaPdf> ImpresaEnChromium(const fs::path& pagina)
{
    const fs::path pdf = pagina.parent_path() / "impresa.pdf", palabras = pagina.parent_path() / "palabras.html";
    EXPECT_EQ(
        EjecutarProceso({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                         "--user-data-dir=" + (pagina.parent_path() / "perfil").string(), "--no-pdf-header-footer",
                         "--print-to-pdf=" + pdf.string(), "file://" + pagina.string()},
                        kDispositivoNulo, kDispositivoNulo),
        0);
    EXPECT_EQ(EjecutarProceso({"pdftotext", "-bbox", pdf.string(), palabras.string()}, kDispositivoNulo,
                              kDispositivoNulo),
              0);
    static const std::regex hoja(R"re(<page width="[0-9.]+" height="([0-9.]+)">)re");
    static const std::regex palabra(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<PaginaPdf> paginas;
    const std::string texto = LeerFichero(palabras);
    std::istringstream lineas(texto);
    for (std::string linea; std::getline(lineas, linea);) {
        std::smatch m;
        if (std::regex_search(linea, m, hoja))
            paginas.push_back({std::stod(m[1]), {}});
        else if (std::regex_search(linea, m, palabra) && !paginas.empty())
            paginas.back().palabras.emplace_back(m[2], std::stod(m[1]));
    }
    return paginas;
}

TEST(Horario, ImpresaCadaRejillaLlenaSuHojaConLaCabeceraEnUnaLinea)
{
    if (!Instalado("chromium", "--version") || !Instalado("pdftotext", "-v"))
        GTEST_SKIP() << "chromium o pdftotext no están instalados (scripts/install-deps los instala)";
    CentroConNombres centro;
    const fs::path pagina = centro.carpeta / "horarios.html";
    EscribirHorarios(centro.carpeta.ruta(), pagina);
    std::size_t rejillas = 0;
    for (const PaginaPdf& hoja : ImpresaEnChromium(pagina)) {
        const std::optional<double> cabecera = hoja.arriba("Tramo");
        if (!cabecera) continue;
        ++rejillas;
        SCOPED_TRACE("hoja de la rejilla nº " + std::to_string(rejillas));
        // "Tramo | Lunes ..." one line high: the first slot's name right below it, not down the sheet.
        EXPECT_LT(hoja.arriba("Primera").value() - *cabecera, hoja.alto / 10);
        // The three slots share the sheet: the last one in its lower half.
        EXPECT_GT(hoja.arriba("Tarde").value(), hoja.alto / 2);
    }
    EXPECT_EQ(rejillas, 6u); // four teachers, a group and a room, each on a sheet of its own
}

TEST(Horario, ElBuscadorFiltraElIndiceYLasRejillasEnChromium)
{
    if (!Instalado("chromium", "--version"))
        GTEST_SKIP() << "chromium no está instalado (scripts/install-deps lo instala)";
    CentroConNombres centro;
    const fs::path pagina = centro.carpeta / "horarios.html";
    EscribirHorarios(centro.carpeta.ruta(), pagina);
    struct Caso {
        const char* filtro;
        std::vector<const char*> vistos, ocultos;
        const char* cuenta;
        std::vector<const char*> titulosOcultos; // of the index, left with no entry
    };
    const std::vector<Caso> casos = {
        {"", {"p-ZZZ", "p-B_27C", "p-CCC", "p-AAA", "g-1A", "a-A1"}, {}, "", {}},
        // Without accents and in any case; by name or by abbreviation.
        {"ANGELA", {"p-ZZZ"}, {"p-B_27C", "p-AAA", "g-1A", "a-A1"}, "1 de 6", {"Grupos", "Aulas"}},
        {"b%27c", {"p-B_27C"}, {"p-ZZZ", "p-AAA", "a-A1"}, "1 de 6", {"Grupos", "Aulas"}},
        {"aula%201", {"a-A1"}, {"p-ZZZ", "p-B_27C", "p-AAA", "g-1A"}, "1 de 6", {"Profesores", "Grupos"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.filtro);
        const std::string dom =
            DomEnChromium("file://" + pagina.string() + "#filtro=" + caso.filtro, centro.carpeta / "perfil");
        ASSERT_THAT(dom, HasSubstr("id=\"filtro\""));
        // The index entry and the grid it leads to go together.
        for (const std::string visto : caso.vistos) {
            EXPECT_THAT(dom, HasSubstr("<li><a href=\"#" + visto + "\">"));
            EXPECT_THAT(dom, HasSubstr("<div class=\"rejilla\" id=\"" + visto + "\">"));
        }
        for (const std::string oculto : caso.ocultos) {
            EXPECT_THAT(dom, HasSubstr("<li hidden=\"\"><a href=\"#" + oculto + "\">"));
            EXPECT_THAT(dom, HasSubstr("<div class=\"rejilla\" id=\"" + oculto + "\" hidden=\"\">"));
        }
        for (const char* titulo : {"Profesores", "Grupos", "Aulas"}) {
            const bool oculto = std::ranges::count(caso.titulosOcultos, std::string_view(titulo)) > 0;
            EXPECT_THAT(dom, HasSubstr(std::string(oculto ? "<h2 hidden=\"\">" : "<h2>") + titulo + "</h2>"));
        }
        EXPECT_THAT(dom, HasSubstr(std::string("<span id=\"cuantos\">") + caso.cuenta + "</span>"));
    }
}

} // namespace
