/*
 * Tests the export report: each export step adds one Incidencia note per problem record, with a
 * detail text naming the record, its number and its section, and EscribirInformeExportacion adds
 * notes drawn from the finished tables, writes an HTML report and leaves a summary in the session.
 * Each case runs against an EntornoExportacion whose folder is filled with test tables and whose
 * loaded SÉNECA or planning XML feeds a ContextoExportacion; the notes are read back from
 * ctx.informe. The last tests check that every Incidencia type has a title, one-sentence advice, a
 * unique anchor and singular and plural counts, and how Informe groups notes into summary lines
 * and one sentence.
 */
#include "apoyo/Apoyo.h"

#include "comun/Informe.h"
#include "export/InformeExportacion.h"
#include "export/Plantihoras.h"
#include "export/TablasTrabajo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The tables the planning step reads, with one teacher (E1, "ANA"), subject MAT of offer O1 (course
// "1º ESO") and unit U1.
void TablasPlanificacion(const fs::path& carpeta)
{
    // PROFT links teacher ANA to employee code E1, and GRUPOST links ESO1A to unit U1 of offer O1;
    // these are the keys each planning case matches against.
    CrearTablaPrueba(carpeta, "PROFT", CamposProft(), {{"ANA", "Ana Pérez", "", "", "E1", ""}});
    CrearTablaPrueba(carpeta, "ASIGT", CamposAsigt(), {});
    CrearTablaPrueba(carpeta, "ASIGNOMT", CamposAsignomt(), {{"MAT", "", "Matemáticas", "", "F"}});
    // ASIGNOMT2 maps subject M7 of offer O1 to MAT, so a load naming M9 finds no row.
    CrearTablaPrueba(carpeta, "ASIGNOMT2", CamposAsignomt2(), {{"MAT", "", "Matemáticas", "M7", "O1", "", "F"}});
    CrearTablaPrueba(carpeta, "GRUPOST", CamposGrupost(), {{"ESO1A", "", "ESO", "1", "A", "U1", "O1", "", "0"}});
    CrearTablaPrueba(carpeta, "CURSOST", CamposCursosT(), {{"", "", "ESO", "1", "O1", "1º ESO"}});
}

// A teacher of the planning file, named "Luis Gil" in it, with one load (13 values; subject, offer, the
// subject's own name "Álgebra", unit, pattern and task read).
std::string Planificacion(const std::string& empleado, const std::string& materia, const std::string& unidad,
                          const std::string& tarea)
{
    // The first four values are employee code, name, an empty value and mail; in the load record
    // the 2nd, 3rd, 5th and 13th values are subject, offer, unit and task.
    return "<grupo_datos seq=\"PROFESOR_1\"><dato>" + empleado +
           "</dato><dato>Luis Gil</dato><dato/><dato>a@b.es</dato>" +
           RegistroXml({"c", materia, "O1", "Álgebra", unidad, "", "-", "11", "-", "-", "ORD", "-", tarea}) +
           "</grupo_datos>";
}

// One case per note type: tablas prepares the folder before the SÉNECA text is loaded, and paso is
// the single step whose notes are checked.
struct Caso {
    const char* nombre;
    Incidencia tipo;
    std::function<void(const fs::path& carpeta)> tablas;
    std::string seneca;
    std::function<void(ContextoExportacion&)> paso;
    const char* detalle; // part of the note
};

TEST(InformeExportacion, CadaIncidenciaSeAnotaUnaVezDondeElPasoLaProduce)
{
    // Used by steps that need no prepared tables.
    const auto nada = [](const fs::path&) {};
    const std::vector<Caso> casos = {
        {"registro con un solo dato", Incidencia::RegistroIncompleto, nada,
         SeccionXml("DEPENDENCIAS", {RegistroXml({"A1", "Aula"}), RegistroXml({"solo"})}), ExportarAulas,
         "registro nº 2 de Aulas (sección DEPENDENCIAS): «solo»"},
        {"materia sin nombre", Incidencia::MateriaSinNombre, nada,
         SeccionXml("MATERIAS", {RegistroXml({"O1", "M7", ""})}), ExportarMaterias,
         "registro nº 1 de Materias (sección MATERIAS): «O1», «M7», «»"},
        {"materia cuya oferta no tiene grupos", Incidencia::MateriaSinGrupo,
         [](const fs::path& c) {
             // Only offer O1 has a group, so the note falls on the second MATERIAS record, of
             // offer O9.
             CrearTablaPrueba(c, "ASIGNOMT", CamposAsignomt(), {{"MAT", "", "Matemáticas", "", "F"}});
             CrearTablaPrueba(c, "GRUPOST", CamposGrupost(),
                              {{"ESO1A", "", "ESO", "1", "A", "U1", "O1", "", "0"}});
         },
         SeccionXml("MATERIAS",
                    {RegistroXml({"O1", "M7", "Matemáticas"}), RegistroXml({"O9", "M7", "Matemáticas"})}),
         ExportarAsignaciones, "Matemáticas de la oferta «O9» (registro nº 2 de Materias"},
        {"profesor sin clave", Incidencia::ProfesorSinClave, nada,
         SeccionXml("EMPLEADOS", {RegistroXml({"", "01/09/2020", "D", "Ana", "Pérez", "Ruiz"})}),
         ExportarProfesores, "APR Ana Pérez Ruiz (registro nº 1 de Profesores"},
        {"grupo de un curso sin nivel", Incidencia::GrupoSinNivel,
         [](const fs::path& c) { CrearTablaPrueba(c, "CURSOST", CamposCursosT(), {}); },
         SeccionXml("UNIDADES", {RegistroXml({"U1", "1A", "C9"})}), ExportarGrupos,
         "grupo «1A» del curso «C9», que no tiene nivel: abreviatura A (registro nº 1 de Grupos"},
        {"tramo sin marco", Incidencia::TramoSinMarco, nada,
         SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"J1", "Jornada", "01/09/2024", "30/06/2025"})}) +
             SeccionXml("TRAMOS_HORARIOS", {RegistroXml({"T1", "1ª", "480", "540", "J1"}),
                                            RegistroXml({"T2", "2ª", "540", "600", ""})}),
         ExportarTramos, "tramo «2ª» (registro nº 2 de Tramos horarios (sección TRAMOS_HORARIOS)"},
        {"registro de catálogo con un solo dato", Incidencia::RegistroIncompleto, nada,
         SeccionXml("ORIGENES", {RegistroXml({"1"}), RegistroXml({"2", "HL", "Horas lectivas"})}),
         ExportarCatalogos, "registro nº 1 de Orígenes de horas (sección ORIGENES)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntornoExportacion entorno;
        // Every case gets the SENEMATERIAS.DBF file from DIR_BIN.
        entorno.senematerias = fs::path(DIR_BIN) / "SENEMATERIAS.DBF";
        caso.tablas(entorno.carpeta.ruta());
        entorno.cargarSeneca(caso.seneca);
        ContextoExportacion ctx = entorno.contexto();
        caso.paso(ctx);
        // Exactly one note per case, so a step that notes the same record twice, or notes an
        // unrelated one, fails here.
        ASSERT_EQ(ctx.informe.notas().size(), 1u);
        EXPECT_EQ(std::ranges::count(ctx.informe.notas(), caso.tipo, &Informe::Nota::tipo), 1);
        // The detail must carry the record number and section so the user can find the bad record
        // in the file.
        EXPECT_THAT(ctx.informe.notas().front().detalle, HasSubstr(caso.detalle));
    }
}

TEST(InformeExportacion, CargasDePlanificacionSinFilaSinProfesorOSinUnidad)
{
    struct CasoCarga {
        const char* nombre;
        std::string planificacion;
        Incidencia tipo;
        const char* detalle;
    };
    // Each case breaks one link: M9 is unknown to ASIGNOMT2, task 77 is not an activity, E9 is not
    // in PROFT and U9 is not in GRUPOST.
    const std::vector<CasoCarga> casos = {
        {"materia y oferta desconocidas, tarea de docencia", Planificacion("E1", "M9", "U1", "1"),
         Incidencia::CargaSinFila,
         "ANA Ana Pérez (E1): Álgebra, 1º ESO, grupo ESO1A (PROFESOR_1, carga nº 1; en Séneca: materia «M9», "
         "oferta "
         "«O1», unidad «U1», actividad «1»): esa materia no es de la oferta de ese curso en Séneca"},
        {"materia desconocida y tarea que no es actividad", Planificacion("E1", "M9", "U1", "77"),
         Incidencia::CargaSinFila, "ni esa materia es de la oferta de ese curso ni su actividad"},
        {"profesor que no está en PROFT", Planificacion("E9", "M7", "U1", "1"), Incidencia::ProfesorNoEnProft,
         "Luis Gil (E9) (PROFESOR_1, X_EMPLEADO «E9»)"},
        {"unidad que no está en GRUPOST", Planificacion("E1", "M7", "U9", "1"), Incidencia::CargaSinUnidad,
         "ANA Ana Pérez (E1): MAT Matemáticas, 1º ESO, un grupo desconocido (PROFESOR_1, carga nº 1; en Séneca: "
         "materia «M7», oferta «O1», unidad «U9»"},
    };
    for (const CasoCarga& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntornoExportacion entorno;
        TablasPlanificacion(entorno.carpeta.ruta());
        // Only the planning file is loaded; the SÉNECA side comes from the tables written just
        // before.
        entorno.cargarPlanificacion(caso.planificacion);
        ContextoExportacion ctx = entorno.contexto();
        ExportarPlanificacion(ctx);
        ASSERT_EQ(ctx.informe.notas().size(), 1u);
        EXPECT_EQ(std::ranges::count(ctx.informe.notas(), caso.tipo, &Informe::Nota::tipo), 1);
        // The detail names the teacher as PROFT has them where found, and otherwise by the
        // planning file's own name and code.
        EXPECT_THAT(ctx.informe.notas().front().detalle, HasSubstr(caso.detalle));
    }
}

TEST(InformeExportacion, LasTablasTerminadasDicenQuienNoTieneCorreoNiCargaYQueCursoNoTieneGrupos)
{
    EntornoExportacion entorno;
    const fs::path carpeta = entorno.carpeta.ruta();
    // PERIODOS holds the year 2025 and the dates the HTML shows later.
    CrearTablaPrueba(carpeta, "PERIODOS", CamposPeriodos(), {{"2025", "15/09/2025", "22/06/2026"}});
    CrearTablaPrueba(carpeta, "CURSOST", CamposCursosT(),
                     {{"", "", "ESO", "1", "C1", "1º ESO"}, {"", "", "BACH", "1", "C2", "1º Bachillerato"}});
    // ANA has mail and LUI does not; ASIGT gives a load only to ANA, so LUI produces both the
    // no-mail and the no-load notes.
    CrearTablaPrueba(
        carpeta, "PROFT", CamposProft(),
        {{"ANA", "Ana Pérez", "", "", "E1", "", "ana@ies.es"}, {"LUI", "Luis Gil", "", "", "E2", ""}});
    // Only C1 has a group, so C2, 1º Bachillerato, gets the courses-without-groups note.
    CrearTablaPrueba(carpeta, "GRUPOST", CamposGrupost(), {{"ESO1A", "", "ESO", "1", "A", "U1", "C1", "", "0"}});
    CrearTablaPrueba(
        carpeta, "ASIGT", CamposAsigt(),
        {{"MAT", "ANA", "ESO1A", "", "", "ESO", "1", "A", "4", "1111", "", "M7", "C1", "U1", "1", "", ""}});
    CrearTablaPrueba(carpeta, "ASIGNOMT", CamposAsignomt(), {});
    // Two DIASHORAST rows, one each for frames J1 and J2; the HTML row checks at the end read
    // their counts back per frame.
    CrearTablaPrueba(carpeta, "DIASHORAST", CamposDiashorast(),
                     {{"11", "T1", "1", "", "1", "1ª", "08:00", "09:00", "60", "0", "J1"},
                      {"11", "T9", "1", "", "1", "1ª", "16:00", "17:00", "60", "1", "J2"}});
    // The frame J1 by its name; J2, which the Séneca file no longer has, by its code alone.
    entorno.cargarSeneca(
        SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"J1", "Jornada de mañana", "15/09/2025", "22/06/2026"})}));
    ContextoExportacion ctx = entorno.contexto();
    EscribirInformeExportacion(ctx);

    EXPECT_EQ(std::ranges::count(ctx.informe.notas(), Incidencia::ProfesorSinCorreo, &Informe::Nota::tipo), 1);
    EXPECT_EQ(std::ranges::count(ctx.informe.notas(), Incidencia::ProfesorSinCarga, &Informe::Nota::tipo), 1);
    EXPECT_EQ(std::ranges::count(ctx.informe.notas(), Incidencia::CursoSinGrupos, &Informe::Nota::tipo), 1);
    EXPECT_EQ(ctx.informe.notas().size(), 3u);
    // LUI's note comes first and the course note last.
    EXPECT_EQ(ctx.informe.notas()[0].detalle, "LUI Luis Gil (E2)");
    EXPECT_THAT(ctx.informe.notas().back().detalle,
                HasSubstr("1º Bachillerato (curso «C2»): Séneca no tiene ningún grupo de este curso"));

    // The step leaves in sesion.informe the HTML path, summary lines starting with the rows
    // written per table and a sentence with the counts.
    const ResumenInforme& resumen = entorno.sesion.informe;
    EXPECT_EQ(resumen.informe, carpeta / "informe-exportacion.html");
    EXPECT_EQ(resumen.lineas,
              (std::vector<std::string>{"Filas escritas: PROFT 2, ASIGNOMT 0, GRUPOST 1, ASIGT 1, DIASHORAST 2",
                                        "Incidencias: 3", "  1 profesor sin correo electrónico",
                                        "  1 profesor sin ninguna carga", "  1 curso sin grupos"}));
    EXPECT_EQ(resumen.incidencias, "1 profesor sin correo electrónico, 1 profesor sin ninguna carga y 1 curso sin "
                                   "grupos: revise el informe.");
    const std::string html = LeerFichero(resumen.informe);
    EXPECT_THAT(html, HasSubstr("<h3 class=\"aviso\">Cursos sin grupos: 1</h3>"));
    // The summary comes before the tables and links to each list.
    const std::size_t resumenHtml = html.find("<li><a href=\"#i-curso-sin-grupos\">1 curso sin grupos</a></li>");
    ASSERT_NE(resumenHtml, std::string::npos);
    EXPECT_LT(resumenHtml, html.find("<table>"));
    EXPECT_THAT(html, HasSubstr("<div id=\"i-curso-sin-grupos\">"));
    // XmllintHtml must return 0 for the written HTML.
    EXPECT_EQ(XmllintHtml(resumen.informe), 0);
    // Year 2025 is shown as school year 2025/26 with its start and end dates.
    EXPECT_THAT(html, HasSubstr("<td>2025/26 (del 15/09/2025 al 22/06/2026)</td>"));
    EXPECT_THAT(
        html, HasSubstr("<tr><td>J1 Jornada de mañana</td><td class=\"num\">0</td><td class=\"num\">1</td></tr>"));
    EXPECT_THAT(html, HasSubstr("<tr><td>J2</td><td class=\"num\">1</td><td class=\"num\">1</td></tr>"));
}

TEST(Incidencias, CadaTipoTieneTituloConsejoAnclaYCuentaEnPalabras)
{
    std::set<std::string> anclas;
    // Walks every value from RegistroIncompleto to UnidadNoEnSeneca, so these must stay first and
    // last and the values in between contiguous.
    for (int i = static_cast<int>(Incidencia::RegistroIncompleto);
         i <= static_cast<int>(Incidencia::UnidadNoEnSeneca); ++i) {
        const auto tipo = static_cast<Incidencia>(i);
        SCOPED_TRACE(TituloIncidencia(tipo));
        EXPECT_STRNE(TituloIncidencia(tipo), "");
        // One sentence telling what to do.
        const std::string consejo = ConsejoIncidencia(tipo);
        ASSERT_FALSE(consejo.empty());
        EXPECT_EQ(consejo.back(), '.');
        EXPECT_EQ(consejo.find(". "), std::string::npos);
        // Anchors must be unique because the report links to each list by its anchor.
        EXPECT_TRUE(anclas.insert(AnclaIncidencia(tipo)).second);
        const std::string una = CantidadIncidencias(tipo, 1), dos = CantidadIncidencias(tipo, 2);
        EXPECT_EQ(una.rfind("1 ", 0), 0u);
        EXPECT_EQ(dos.rfind("2 ", 0), 0u);
        // The text after the number must differ for one and two, that is singular and plural
        // wording.
        EXPECT_NE(una.substr(2), dos.substr(2));
    }
}

TEST(Incidencias, ElResumenCuentaPorTiposEnUnaFrase)
{
    struct CasoResumen {
        std::vector<Incidencia> notas;
        std::vector<std::string> lineas;
        std::string frase;
    };
    // Lines follow a fixed order of types, not the order of notes, with profesor before grupo
    // before aula; two kinds are joined by y, three by commas and a final y, and no notes give no
    // lines and an empty sentence.
    const std::vector<CasoResumen> casos = {
        {{}, {}, ""},
        {{Incidencia::ChoqueProfesor}, {"1 choque de profesor"}, "1 choque de profesor: revise el informe."},
        {{Incidencia::HorasSinColocar, Incidencia::ChoqueProfesor, Incidencia::ChoqueProfesor,
          Incidencia::HorasSinColocar, Incidencia::ChoqueProfesor},
         {"2 clases con horas sin colocar", "3 choques de profesores"},
         "2 clases con horas sin colocar y 3 choques de profesores: revise el informe."},
        {{Incidencia::ChoqueAula, Incidencia::ChoqueGrupo, Incidencia::ChoqueProfesor},
         {"1 choque de profesor", "1 choque de grupo", "1 choque de aula"},
         "1 choque de profesor, 1 choque de grupo y 1 choque de aula: revise el informe."},
    };
    for (const CasoResumen& caso : casos) {
        Informe informe;
        for (Incidencia tipo : caso.notas)
            informe.anotar(tipo, "nota");
        EXPECT_EQ(informe.lineasResumen(), caso.lineas);
        EXPECT_EQ(informe.frase(), caso.frase);
    }
}

} // namespace
