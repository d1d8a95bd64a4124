/*
 * Checks how an import reacts when the employee keys in PROFT or the unit keys in GRUPOST are not
 * in the EMPLEADOS and UNIDADES sections of the Séneca file. Profesores and Grupos rebuild those
 * two tables in a fresh EntornoImportacion, keeping AAA and 1A as the first rows so the cells of
 * SOLUC still refer to them. importar then runs the import. When none of the teachers match, when
 * two of three are missing, or when the only group is missing, the run is refused with a message
 * and no result document. Smaller gaps let the run complete, and Cuenta reads from the HTML report
 * how many of each kind it lists.
 */
#include "import/EntornoImportacion.h"

#include "informe/PaginaHtml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// PROFT with one teacher per employee key: AAA, who has cells in SOLUC, then P2, P3...
void Profesores(EntornoImportacion& e, const std::vector<std::string>& claves)
{
    // The key goes in the fifth field, the one the messages call X_EMPLEADO, and i + 1 names the
    // others from P2. For example, {"101", "902"} gives AAA with 101 and P2 with 902.
    Filas filas;
    for (std::size_t i = 0; i < claves.size(); ++i)
        filas.push_back({i == 0 ? "AAA" : "P" + std::to_string(i + 1), "", "", "", claves[i], ""});
    e.tabla("PROFT", CamposProft(), filas);
}

// GRUPOST with one group per unit key: 1A, which the cells of SOLUC name, then G2, G3...
void Grupos(EntornoImportacion& e, const std::vector<std::string>& claves)
{
    // The sixth field carries the unit key the messages call CLAVE. For example, {"U1", "U9"}
    // gives 1A with U1 and G2 with U9.
    Filas filas;
    for (std::size_t i = 0; i < claves.size(); ++i)
        filas.push_back(
            {i == 0 ? "1A" : "G" + std::to_string(i + 1), "", "ESO", "1", "A", claves[i], "OFG", "", "0"});
    e.tabla("GRUPOST", CamposGrupost(), filas);
}

// The count the report gives under the heading of a kind of incident; 0 when the kind is not there.
std::size_t Cuenta(const std::string& html, Incidencia tipo)
{
    // The title is escaped the same way the report escapes it, and the trailing ": " leaves the
    // number as the very next text after the match.
    const std::string titulo = "<h3 class=\"aviso\">" + EscaparHtml(TituloIncidencia(tipo)) + ": ";
    const std::size_t donde = html.find(titulo);
    // std::stoul reads the digits just after the first matching heading and stops at the first
    // non-digit. A result of 0 therefore covers both a missing heading and a heading that shows
    // zero.
    return donde == std::string::npos ? 0 : std::stoul(html.substr(donde + titulo.size()));
}

// A case overrides only the list it names with a designated initializer, so the other table keeps
// these keys.
struct Tablas {
    std::vector<std::string> profesores{"101", "102", "103"};
    std::vector<std::string> unidades{"U1"};
};

} // namespace

// The file holds employees 101 to 103 and unit U1.
TEST(OrigenTablas, TablasDeOtroFicheroDeSenecaNoSeImportan)
{
    struct Caso {
        const char* nombre;
        Tablas tablas;
        const char* motivo;
    };
    // The reasons name at most three rows and sum up the rest ("y 2 más" for five teachers). When
    // both tables are wrong, the two clauses are joined with "; y".
    const Caso casos[] = {
        {"profesores de otro centro",
         {.profesores = {"901", "902", "903", "904", "905"}},
         "ninguno de los 5 profesores de PROFT está en la sección EMPLEADOS del fichero: «AAA» (X_EMPLEADO 901), "
         "«P2» (X_EMPLEADO 902), «P3» (X_EMPLEADO 903) y 2 más."},
        {"más de la mitad de los profesores",
         {.profesores = {"101", "902", "903"}},
         "2 de los 3 profesores de PROFT no están en la sección EMPLEADOS del fichero: «P2» (X_EMPLEADO 902) y "
         "«P3» "
         "(X_EMPLEADO 903)."},
        {"el único grupo, de otro centro",
         {.unidades = {"U9"}},
         "el único grupo de GRUPOST no está en la sección UNIDADES del fichero: «1A» (CLAVE U9)."},
        {"profesores y grupos de otro centro",
         {.profesores = {"901", "902"}, .unidades = {"U8", "U9"}},
         "ninguno de los 2 profesores de PROFT está en la sección EMPLEADOS del fichero: «AAA» (X_EMPLEADO 901) y "
         "«P2» (X_EMPLEADO 902); y ninguno de los 2 grupos de GRUPOST está en la sección UNIDADES del fichero: "
         "«1A» "
         "(CLAVE U8) y «G2» (CLAVE U9)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoImportacion e;
        Profesores(e, c.tablas.profesores);
        Grupos(e, c.tablas.unidades);
        // MensajeDe captures the message of the failure importar raises. The three checks cover
        // the heading, the case's own reason and the advice to export again.
        const std::string mensaje = MensajeDe([&] { e.importar(); });
        EXPECT_THAT(mensaje, HasSubstr("Las tablas de trabajo no se exportaron con este fichero de SÉNECA"));
        EXPECT_THAT(mensaje, HasSubstr(c.motivo));
        EXPECT_THAT(mensaje, HasSubstr("Exporte de nuevo con este fichero de SÉNECA"));
        // A refused run must leave no result document, and it must not count a transfer in the
        // session.
        EXPECT_FALSE(fs::exists(e.resultado()));
        EXPECT_EQ(e.sesion.resultadoTraspaso, 0);
    }
}

// A teacher or a unit that Séneca lost after the export, or a teacher added to PROFT by hand, are no
// reason to refuse the timetable: the report names them.
TEST(OrigenTablas, UnosPocosQueFaltanSonIncidenciasDelInforme)
{
    struct Caso {
        const char* nombre;
        Tablas tablas;
        std::size_t profesoresAusentes, unidadesAusentes;
        const char* detalle;
    };
    // Two of four missing completes, while two of three in the previous test is refused. Teachers
    // with an empty key are not counted as missing.
    const Caso casos[] = {
        {"todos están", {}, 0, 0, ""},
        {"un profesor de más",
         {.profesores = {"101", "102", "103", "104"}},
         1,
         0,
         "<li>P4 (104): su horario se escribe con esa clave de empleado, que el fichero no tiene <a class=\"ver\" "
         "href=\"horarios.html#p-P4\">"},
        {"la mitad de los profesores",
         {.profesores = {"101", "102", "903", "904"}},
         2,
         0,
         "<li>P3 (903): su horario"},
        {"profesores sin clave", {.profesores = {"101", "", ""}}, 0, 0, ""},
        {"un grupo de dos",
         {.unidades = {"U1", "U9"}},
         0,
         1,
         "<li>grupo G2 (unidad U9): sus sesiones se escriben con esa clave de unidad, que el fichero no tiene <a "
         "class=\"ver\" href=\"horarios.html#g-G2\">"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntornoImportacion e;
        Profesores(e, c.tablas.profesores);
        Grupos(e, c.tablas.unidades);
        // ASSERT ends the case at once if the import was refused, because there would then be no
        // report to read.
        ASSERT_EQ(e.importar(), FinTraspaso::Completado);
        const std::string html = LeerFichero(e.carpeta / "informe-importacion.html");
        EXPECT_EQ(Cuenta(html, Incidencia::ProfesorNoEnSeneca), c.profesoresAusentes);
        EXPECT_EQ(Cuenta(html, Incidencia::UnidadNoEnSeneca), c.unidadesAusentes);
        // An empty detalle always matches, so only the cases with absent rows check a list line
        // and its link into horarios.html.
        EXPECT_THAT(html, HasSubstr(c.detalle));
    }
}
