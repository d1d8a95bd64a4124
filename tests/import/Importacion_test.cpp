/*
 * Exercises the import run end to end. Each test builds a fresh EntornoImportacion, which is a
 * working folder of tables, a Séneca XML file and a scripted interaction. The test alters one
 * table or file, runs importar or EjecutarImportacion, and then inspects the written result XML,
 * the session fields and the messages shown. The helpers at the top build Séneca files whose first
 * group varies, and capture the text of a failure. The tests pin down the output skeleton, the
 * order of teachers and cells, catalogue-based origins and time parsing. They also check the order
 * in which failures are detected, and that a failed run leaves an earlier result file as it was.
 */
#include "import/EntornoImportacion.h"

#include "base/Error.h"
#include "data/DocumentoXml.h"
#include "import/Importacion.h"
#include "import/ImportarRegulares.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Suffix that every regular cell carries in the Celdas rendering. It holds the same start and end
// dates that the PERIODOS rows in these tests hold.
const std::string kFechas = " F_INICIO=15/09/2025 F_FIN=22/06/2026";

// The given text becomes the first grupo_datos, and the shared employee and unit groups follow it.
// Tests can therefore vary only the group the year is read from, while the rest of the file stays
// importable.
std::string SenecaConPrimerGrupo(const std::string& grupo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><BLOQUE_DATOS>" + grupo + kEmpleadosYUnidades +
           "</BLOQUE_DATOS></SERVICIO>\n";
}

std::string MensajeDeError(EntornoImportacion& e)
{
    // Returns the message that MensajeDe gets from running the import. It is used wherever a run
    // is expected to stop with an error.
    return MensajeDe([&] { e.importar(); });
}

// Catalogues that know origin CONC, and a cell of that origin, of subject asig, whose task is not a number.
std::function<void(EntornoImportacion&)> ActividadNoNumerica(const std::string& asig)
{
    return [asig](EntornoImportacion& e) {
        // ORIGENES_C gets category 5 for CONC, and AUTORIZA_C exists but is empty. Both catalogues
        // are therefore present, so the failure can only come from the non-numeric task, not from
        // a missing catalogue table.
        e.catalogos({{"5", "CONC", ""}}, {});
        e.solucion({{.prof = "AAA",
                     .dia = 1,
                     .hora = 1,
                     .marco = "0",
                     .asig = asig,
                     .tarea = "G1",
                     .codgrupo = "1A",
                     .cconcierto = "CONC"}});
    };
}

} // namespace

TEST(Importacion, CompletaLaEjecucionYAvisa)
{
    // A run on the untouched environment. It must prompt for the Séneca file, finish with the
    // completion message, set resultadoTraspaso to 1, record the chosen file in the session and
    // bring the busy level back to 0.
    EntornoImportacion e;
    EXPECT_EQ(e.importar(), FinTraspaso::Completado);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1);
    EXPECT_EQ(e.sesion.ficheroSeneca, e.seneca);
    EXPECT_EQ(e.interaccion.nivelOcupado, 0);
    ASSERT_EQ(e.interaccion.mensajes.size(), 2u);
    EXPECT_EQ(e.interaccion.mensajes[0].texto, "Seleccione ahora el fichero XML procedente de SÉNECA\r\n"
                                               "que utilizó en su momento para la recogida de datos. ");
    EXPECT_EQ(e.interaccion.mensajes[0].tipo, TipoMensaje::Indicacion);
    EXPECT_EQ(e.interaccion.mensajes[1].texto, "Proceso finalizado");
    EXPECT_EQ(e.interaccion.mensajes[1].tipo, TipoMensaje::Resultado);
    // The result name comes from the Séneca file and sits in its folder: centro.xml gives
    // ResultadoZentarcentro.xml beside it.
    EXPECT_EQ(e.resultado(), e.seneca.parent_path() / "ResultadoZentarcentro.xml");
    EXPECT_TRUE(fs::exists(e.resultado()));
}

TEST(Importacion, FicheroResultadoAnteponeResultadoZentarAlNombre)
{
    // Only the file name gets the prefix. The folder is kept, and so is the case of the extension,
    // as the .XML case shows.
    EXPECT_EQ(FicheroResultado("/datos/centro.xml"), fs::path("/datos/ResultadoZentarcentro.xml"));
    EXPECT_EQ(FicheroResultado("centro.XML"), fs::path("ResultadoZentarcentro.XML"));
}

TEST(Importacion, EsqueletoConservaLaDeclaracionYSustituyeLaRaiz)
{
    // The output must be ISO-8859-1 and keep an XML declaration. Its root carries fixed attributes
    // and a timestamp. Of the input it keeps only the year group plus the non-regular and regular
    // sections, and drops the EXPORTACION and EMPLEADOS parts.
    EntornoImportacion e;
    e.tabla("PROFT", CamposProft(), {{"AAA", "", "", "", "Ñ101", ""}});
    e.importar();
    const std::string salida = LeerFichero(e.resultado());
    EXPECT_THAT(salida, HasSubstr(">\xD1"
                                  "101<")); // Windows-1252 text saved as ISO-8859-1
    // The fecha attribute is matched only as dd/mm/yyyy hh:mm:ss digits, so any run time passes.
    // The final newline is optional.
    const std::regex esqueleto(
        "<\\?xml version=\"1.0\" encoding=\"ISO-8859-1\"\\?>\n"
        "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"QUINTARA\" fecha=\"\\d\\d/\\d\\d/\\d{4} "
        "\\d\\d:\\d\\d:\\d\\d\">"
        "<BLOQUE_DATOS><grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">2025</dato></grupo_datos>"
        "<grupo_datos seq=\"HORARIOS_NO_REGULARES\" registros=\"1\"><grupo_datos "
        "seq=\"HORARIO_NO_REGULAR_PROFESOR_1\" registros=\"2\"><dato nombre_dato=\"X_EMPLEADO\">.*"
        "<grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"1\">.*</BLOQUE_DATOS></SERVICIO>\n?");
    EXPECT_TRUE(std::regex_match(salida, esqueleto)) << salida;
    EXPECT_THAT(salida, Not(HasSubstr("EXPORTACION")));
    EXPECT_THAT(salida, Not(HasSubstr("EMPLEADOS")));
}

TEST(Importacion, AnnoSonLosCuatroPrimerosCaracteresDelPrimerGrupoSinBlancos)
{
    // Each case gives the first group of the Séneca file and the year expected in ANNO_ACADEMICO.
    // Leading blanks are dropped and at most four characters are kept, taken across consecutive
    // datos. For example, "  2025/2026" gives "2025", " 20" gives "20", and "20" followed by "25"
    // gives "2025". A group with no dato gives an empty year.
    struct Caso {
        std::string primerGrupo, anno;
    };
    const Caso casos[] = {
        {"<grupo_datos seq=\"X\"><dato>2025/2026</dato></grupo_datos>", "2025"},
        {"<grupo_datos seq=\"X\"><dato> 20</dato></grupo_datos>", "20"},
        {"<grupo_datos seq=\"X\"><dato>  2026 </dato></grupo_datos>", "2026"},
        {"<grupo_datos seq=\"X\"><dato>  2025/2026</dato></grupo_datos>", "2025"},
        {"<grupo_datos seq=\"X\"><dato>20</dato><dato>25</dato></grupo_datos>", "2025"},
        {"<grupo_datos seq=\"X\"/>", ""},
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        EscribirFichero(e.seneca, SenecaConPrimerGrupo(c.primerGrupo));
        // PERIODOS is given the same year as the expected one. Otherwise the run would stop with
        // the other-course error, as the "fichero de Séneca de otro curso" case in
        // FallosDetienenSinEscribir shows.
        e.tabla("PERIODOS", CamposPeriodos(), {{c.anno, "15/09/2025", "22/06/2026"}});
        e.importar();
        const DocumentoXml doc = DocumentoXml::cargar(e.resultado());
        EXPECT_EQ(doc.seleccionarUno("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"ANNO_ACADEMICO\"]/dato").texto(),
                  c.anno)
            << c.primerGrupo;
    }
}

TEST(Importacion, ProfesoresEnOrdenDeProftConSusCuentas)
{
    // Both sections list the three PROFT teachers in table order, numbered from 1, with employee
    // number and start date. An empty date stays empty. registros counts the cells each teacher
    // has in that section: the first teacher has 2 non-regular and 3 regular cells.
    EntornoImportacion e;
    e.importar();
    EXPECT_THAT(Profesores(e.resultado(), "HORARIOS_NO_REGULARES"),
                ElementsAre("HORARIO_NO_REGULAR_PROFESOR_1 registros=2 X_EMPLEADO=101 F_TOMAPOS=01/09/2019",
                            "HORARIO_NO_REGULAR_PROFESOR_2 registros=0 X_EMPLEADO=102 F_TOMAPOS=01/09/2020",
                            "HORARIO_NO_REGULAR_PROFESOR_3 registros=0 X_EMPLEADO=103 F_TOMAPOS="));
    EXPECT_THAT(Profesores(e.resultado(), "HORARIOS_REGULARES"),
                ElementsAre("HORARIO_REGULAR_PROFESOR_1 registros=3 X_EMPLEADO=101 F_TOMAPOS=01/09/2019",
                            "HORARIO_REGULAR_PROFESOR_2 registros=1 X_EMPLEADO=102 F_TOMAPOS=01/09/2020",
                            "HORARIO_REGULAR_PROFESOR_3 registros=0 X_EMPLEADO=103 F_TOMAPOS="));
}

// The same cells whether SOLUC comes from our table layer or from another program's dBase III writer.
TEST(Importacion, CeldasDeAmbasSeccionesEnOrdenDeSoluc)
{
    for (const bool dbase3 : {false, true}) {
        EntornoImportacion e;
        if (dbase3) {
            Tabla::borrar(e.carpeta.ruta(), "SOLUC");
            // dBase III has no integer field type, so each 'I' field is rewritten as numeric, two
            // digits wide with no decimals. The same rows must then give identical cells.
            std::vector<Campo> campos = kCamposSoluc;
            for (Campo& c : campos)
                if (c.tipo == 'I') c = {c.nombre, 'N', 2, 0};
            EscribirDbase3(e.carpeta / "soluc.dbf", campos, Textos(kFilasSoluc));
        }
        ASSERT_EQ(e.importar(), FinTraspaso::Completado);
        EXPECT_THAT(
            Celdas(e.resultado(), "HORARIOS_NO_REGULARES"),
            ElementsAre("1/ACTIVIDAD_1 X_ACTIVIDAD=G1 N_MINSEN=55", "1/ACTIVIDAD_2 X_ACTIVIDAD=#1 N_MINSEN=0"))
            << (dbase3 ? "dBase III" : "nivel 7");
        // N_HORINI and N_HORFIN are the slot's HORADESDE and HORAHASTA in minutes from midnight:
        // 08:30 gives 510 and 09:25 gives 565. A cell without a slot gets an empty day, slot and
        // room, and 0 for both times.
        EXPECT_THAT(
            Celdas(e.resultado(), "HORARIOS_REGULARES"),
            ElementsAre("1/ACTIVIDAD_1 N_DIASEMANA=1 X_TRAMO=T1 X_DEPENDENCIA= A1 X_UNIDAD=U1 X_OFERTAMATRIG=OF1 "
                        "X_MATERIAOMG=M100" +
                            kFechas + " N_HORINI=510 N_HORFIN=565 X_ACTIVIDAD=1",
                        // slot 110 of frame 1; no ASIGT keys: offer of the group, subject of that offer
                        "1/ACTIVIDAD_2 N_DIASEMANA=1 X_TRAMO=T10 X_DEPENDENCIA= X_UNIDAD=U1 X_OFERTAMATRIG=OFG "
                        "X_MATERIAOMG=H200" +
                            kFechas + " N_HORINI=900 N_HORFIN=960 X_ACTIVIDAD=7",
                        // no slot: nothing of the slot before it is carried over
                        "1/ACTIVIDAD_3 N_DIASEMANA= X_TRAMO= X_DEPENDENCIA= X_UNIDAD=U1 X_OFERTAMATRIG=OF1 "
                        "X_MATERIAOMG=M100" +
                            kFechas + " N_HORINI=0 N_HORFIN=0 X_ACTIVIDAD=1",
                        "2/ACTIVIDAD_1 N_DIASEMANA=2 X_TRAMO=T1 X_DEPENDENCIA= X_UNIDAD=U1 X_OFERTAMATRIG=OFG "
                        "X_MATERIAOMG=" +
                            kFechas + " N_HORINI=510 N_HORFIN=565 X_ACTIVIDAD=12"))
            << (dbase3 ? "dBase III" : "nivel 7");
    }
}

// A task cell carries its own activity (no default, no ASIGNOMT lookup) and the minutes of its own slot.
TEST(Importacion, CeldaNoRegularActividadYMinutos)
{
    struct Caso {
        std::string tarea, minutos, celda;
    };
    // A negative MINUTOS is copied as it is. An empty TAREA gives an empty X_ACTIVIDAD rather than
    // the default #9 from ASIGNOMT.
    const Caso casos[] = {
        {"G2", "-5", "X_ACTIVIDAD=G2 N_MINSEN=-5"},
        {"", "55", "X_ACTIVIDAD= N_MINSEN=55"},
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        e.tabla("ASIGNOMT", CamposAsignomt(), {{"#G", "", "Guardia", "#9", "T"}});
        e.tramos({{.diho = "11",
                   .coddiho = "T1",
                   .dia = "1",
                   .hora = "1",
                   .horadesde = "08:30",
                   .horahasta = "09:25",
                   .minutos = c.minutos,
                   .marco = "0"}});
        e.solucion({{.prof = "AAA", .dia = 1, .hora = 1, .marco = "0", .asig = "#G", .tarea = c.tarea}});
        ASSERT_EQ(e.importar(), FinTraspaso::Completado);
        EXPECT_THAT(Celdas(e.resultado(), "HORARIOS_NO_REGULARES"), ElementsAre("1/ACTIVIDAD_1 " + c.celda));
    }
}

// Without teachers no cell of SOLUC can be written: an empty document would replace a good one.
TEST(Importacion, SinProfesoresNoSeEscribeUnHorarioVacio)
{
    EntornoImportacion e;
    e.tabla("PROFT", CamposProft(), {});
    // With PROFT empty, no SOLUC row matches a teacher. This gets the same message as a SOLUC from
    // another school, and the result file is never created.
    EXPECT_THAT(MensajeDeError(e), HasSubstr("SOLUC no contiene ninguna sesión de los profesores"));
    EXPECT_FALSE(fs::exists(e.resultado()));
}

TEST(Importacion, DosProfesoresConLaMismaAbreviaturaTienenLasMismasCeldas)
{
    EntornoImportacion e;
    // Two PROFT rows share the abbreviation B'C, so each is given every cell of that abbreviation.
    // With the environment's SOLUC that makes one regular cell apiece.
    e.tabla("PROFT", CamposProft(), {{"B'C", "", "", "", "101", ""}, {"B'C", "", "", "", "102", ""}});
    e.importar();
    const auto celdas = Celdas(e.resultado(), "HORARIOS_REGULARES");
    ASSERT_EQ(celdas.size(), 2u);
    // substr(1) drops the leading teacher number, so the rest of both cells must be identical.
    EXPECT_EQ(celdas[0].substr(1), celdas[1].substr(1));
}

TEST(Importacion, OrigenDeLaHoraConCatalogos)
{
    struct Caso {
        // X_ORIHORACTETP is appended as the last dato only when CCONCIERTO matches an ORIGENES_C
        // code exactly and that origin has a category. AUTORIZA_C is then searched by activity,
        // category and ASIGT level, giving its code or a blank. For example, MAT with no task has
        // activity 1, CONC has category 5 and the ASIGT level is 4, which matches row 77.
        std::string asig, tarea, concierto, origen; // origen "-": no twelfth dato
    };
    const Caso casos[] = {
        {"MAT", "", "", "-"},        // no origin code
        {"MAT", "", "NOSE", "-"},    // origin unknown to ORIGENES_C
        {"MAT", "", "SINCAT", "-"},  // origin without category
        {"MAT", "", "CONC", "77"},   // activity 1, category 5, level 4: authorised
        {"MAT", "#12", "CONC", " "}, // activity 12: no authorisation
        {"HIS", "", "CONC", " "},    // ASIGT row without level
        {"LEN", "", "CONC", " "},    // no ASIGT row, so no level
        {"MAT", "", " CONC", "-"},   // codes compare exactly
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        // The two AUTORIZA_C rows differ only in their last field. Row 76 must not match a level-4
        // cell, so the lookup cannot stop at activity and category.
        e.catalogos({{"5", "CONC", "Concierto"}, {"", "SINCAT", "Sin categoría"}},
                    {{"76", "1", "5", "3"}, {"77", "1", "5", "4"}});
        e.solucion({{.prof = "AAA",
                     .dia = 1,
                     .hora = 1,
                     .marco = "0",
                     .asig = c.asig,
                     .tarea = c.tarea,
                     .codgrupo = "1A",
                     .cconcierto = c.concierto}});
        ASSERT_EQ(e.importar(), FinTraspaso::Completado);
        const auto celdas = Celdas(e.resultado(), "HORARIOS_REGULARES");
        ASSERT_EQ(celdas.size(), 1u);
        if (c.origen == "-")
            EXPECT_THAT(celdas[0], Not(HasSubstr("X_ORIHORACTETP"))) << c.concierto;
        else
            EXPECT_THAT(celdas[0], ::testing::EndsWith(" X_ORIHORACTETP=" + c.origen)) << c.asig << c.tarea;
    }
}

TEST(Importacion, SinRegistrosEnOrigenesNoHayCatalogos)
{
    EntornoImportacion e;
    e.tabla("ORIGENES_C", CamposOrigenesC(), {});
    e.solucion({{.prof = "AAA",
                 .dia = 1,
                 .hora = 1,
                 .marco = "0",
                 .asig = "MAT",
                 .codgrupo = "1A",
                 .cconcierto = "CONC"}});
    ASSERT_EQ(e.importar(), FinTraspaso::Completado); // AUTORIZA_C is not there and not needed
    // With catalogues off, the cell still ends at X_ACTIVIDAD even though CCONCIERTO is set, so no
    // origin dato is written.
    EXPECT_THAT(Celdas(e.resultado(), "HORARIOS_REGULARES")[0], ::testing::EndsWith("X_ACTIVIDAD=1"));
}

TEST(Importacion, HoraAMinutos)
{
    // Hours times 60 plus minutes: 13:05 gives 785, and 25:00 gives 1500, so there is no upper
    // bound. A one-digit hour is accepted, and both empty and "0" give 0. A one-digit minute or
    // any non-digit raises Error.
    struct Caso {
        std::string hora;
        long long minutos;
    };
    for (const Caso& c : {Caso{"08:30", 510}, Caso{"8:30", 510}, Caso{"13:05", 785}, Caso{"25:00", 1500},
                          Caso{"", 0}, Caso{"0", 0}})
        EXPECT_EQ(HoraAMinutos(c.hora), c.minutos) << c.hora;
    for (const std::string mala : {"8:3", "ab:cd", "08-3x"})
        EXPECT_THROW(HoraAMinutos(mala), Error) << mala;
}

TEST(Importacion, SinFicheroNoExisteArchivo)
{
    struct Caso {
        // Each case pairs a modoIntegrado value with the resultadoTraspaso expected after the file
        // choice is cancelled with no earlier file: 0 normally, but -1 when modoIntegrado is 2.
        int modoIntegrado, resultado;
    };
    for (const Caso& c : {Caso{0, 0}, Caso{2, -1}}) {
        EntornoImportacion e;
        e.sesion.modoIntegrado = c.modoIntegrado;
        // A nullopt queued as the dialog's answer stands for a cancelled file choice.
        e.interaccion.ficheros.push_back(std::nullopt);
        EXPECT_EQ(EjecutarImportacion(e.sesion, e.interaccion, e.carpeta.ruta()), FinTraspaso::NoExisteArchivo);
        EXPECT_TRUE(e.interaccion.mostro("No existe archivo"));
        EXPECT_EQ(e.sesion.resultadoTraspaso, c.resultado);
    }
}

TEST(Importacion, DialogoCanceladoUsaElFicheroAnterior)
{
    EntornoImportacion e;
    // The session already names a Séneca file, so a cancelled dialog falls back to it and the run
    // still writes a result.
    e.sesion.ficheroSeneca = e.seneca;
    e.interaccion.ficheros.push_back(std::nullopt);
    EXPECT_EQ(EjecutarImportacion(e.sesion, e.interaccion, e.carpeta.ruta()), FinTraspaso::Completado);
    EXPECT_TRUE(fs::exists(e.resultado()));
}

TEST(Importacion, SinPeriodosNoEscribeNadaYLiberaLasTablas)
{
    // A missing PERIODOS gives SinPeriodos with its warning, resultadoTraspaso 0 and no result
    // file.
    EntornoImportacion e;
    Tabla::borrar(e.carpeta.ruta(), "PERIODOS");
    EXPECT_EQ(e.importar(), FinTraspaso::SinPeriodos);
    EXPECT_TRUE(e.interaccion.mostro("ATENCIÓN - PERIODOS.DBF No encontrado - Importe de nuevo XML de SÉNECA."));
    EXPECT_EQ(e.sesion.resultadoTraspaso, 0);
    EXPECT_EQ(e.interaccion.nivelOcupado, 0);
    EXPECT_FALSE(fs::exists(e.resultado()));
    // Each of these tables can be reopened exclusively, so the run must have closed every table it
    // opened before it stopped.
    for (const char* tabla : {"SOLUC", "PROFT", "ASIGT", "DIASHORAST"})
        EXPECT_NO_THROW(Tabla::abrir(e.carpeta.ruta(), tabla, Acceso::Exclusivo)) << tabla;
}

// Each failure stops the run with a message naming what is at fault; an earlier result stays as it was.
TEST(Importacion, FallosDetienenSinEscribir)
{
    // nombre labels the case, preparar alters the fresh environment, and every fragment in mensaje
    // must appear in the error text.
    struct Caso {
        std::string nombre;
        std::function<void(EntornoImportacion&)> preparar;
        std::vector<std::string> mensaje;
    };
    const Caso casos[] = {
        {"XML roto",
         [](EntornoImportacion& e) { EscribirFichero(e.seneca, "<SERVICIO><BLOQUE_DATOS>"); },
         {"SÉNECA", "centro.xml"}},
        {"sin BLOQUE_DATOS",
         [](EntornoImportacion& e) { EscribirFichero(e.seneca, "<?xml version=\"1.0\"?><SERVICIO/>"); },
         {"BLOQUE_DATOS", "centro.xml"}},
        {"sin GRUPOST", [](EntornoImportacion& e) { Tabla::borrar(e.carpeta.ruta(), "GRUPOST"); }, {"GRUPOST"}},
        {"MINUTOS no numérico",
         [](EntornoImportacion& e) {
             e.tramos({{.diho = "12",
                        .coddiho = "T2",
                        .dia = "1",
                        .hora = "2",
                        .horadesde = "09:25",
                        .horahasta = "10:20",
                        .minutos = "x",
                        .marco = "0"}});
         },
         {"MINUTOS", "AAA"}},
        {"hora mal escrita",
         [](EntornoImportacion& e) {
             e.tramos({{.diho = "11",
                        .coddiho = "T1",
                        .dia = "1",
                        .hora = "1",
                        .horadesde = "8:3",
                        .horahasta = "09:25",
                        .minutos = "55",
                        .marco = "0"}});
         },
         {"8:3", "HORADESDE", "AAA"}},
        {"actividad no numérica con catálogos", ActividadNoNumerica("MAT"), {"«G1»", "AAA", "día 1", "hora 1"}},
        {"actividad no numérica en una celda sin nivel",
         ActividadNoNumerica("LEN"),
         {"«G1»", "AAA", "día 1", "hora 1"}},
        {"catálogos sin CUR_NIV_C",
         [](EntornoImportacion& e) {
             e.tabla("ORIGENES_C", CamposOrigenesC(), {{"5", "CONC", ""}});
         },
         {"CUR_NIV_C"}},
        {"catálogos sin AUTORIZA_C",
         [](EntornoImportacion& e) {
             e.tabla("ORIGENES_C", CamposOrigenesC(), {{"5", "CONC", ""}});
             e.tabla("CUR_NIV_C", CamposCurNivC(), {});
         },
         {"AUTORIZA_C"}},
        {"SOLUC sin campo AULA",
         [](EntornoImportacion& e) {
             // SOLUC is rebuilt with every field the cells use except AULA. Its absence must stop
             // the run with AULA named.
             e.tabla("SOLUC",
                     {CampoCaracter("PROF", 10), CampoEntero("DIA"), CampoEntero("HORA"),
                      CampoCaracter("MARCO", 1), CampoCaracter("ASIG", 10), CampoCaracter("TAREA", 10),
                      CampoCaracter("CODGRUPO", 10)},
                     Textos<FilaSoluc>(
                         {{.prof = "AAA", .dia = 1, .hora = 1, .marco = "0", .asig = "MAT", .codgrupo = "1A"}}));
         },
         {"AULA"}},
        {"fichero de Séneca de otro curso",
         [](EntornoImportacion& e) {
             // The PERIODOS year 2026 against the Séneca file's 2025 stops the run before anything
             // is written.
             e.tabla("PERIODOS", CamposPeriodos(), {{"2026", "", ""}});
         },
         {"las tablas de trabajo son del curso 2026 y el fichero de Séneca del curso 2025"}},
        {"fichero de planificación como fichero de Séneca",
         [](EntornoImportacion& e) {
             // A first group named PROFESOR_1 is what marks a planning file given in place of the
             // Séneca file.
             EscribirFichero(e.seneca, SenecaConPrimerGrupo("<grupo_datos seq=\"PROFESOR_1\"><dato>1</dato>"
                                                            "<dato>a@b.es</dato></grupo_datos>"));
         },
         {"centro.xml", "es el fichero de PLANIFICACIÓN"}},
        {"SOLUC de otro centro",
         [](EntornoImportacion& e) {
             e.solucion({{.prof = "OTRO", .dia = 1, .hora = 1, .marco = "0", .asig = "MAT", .codgrupo = "1A"}});
         },
         {"SOLUC no contiene ninguna sesión de los profesores de las tablas de trabajo"}},
        {"SOLUC con sesiones de ningún día",
         [](EntornoImportacion& e) {
             // The only session has day 0, which counts as no session at all.
             e.solucion({{.prof = "AAA", .dia = 0, .hora = 1, .marco = "0", .asig = "MAT", .codgrupo = "1A"}});
         },
         {"SOLUC no contiene ninguna sesión"}},
        {"sin SOLUC",
         [](EntornoImportacion& e) { Tabla::borrar(e.carpeta.ruta(), "SOLUC"); },
         {"No existe la tabla SOLUC en la carpeta", "calcule antes el horario con Quintara"}},
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        // The placeholder result must survive every failure, so nothing may be written until all
        // checks have passed.
        EscribirFichero(e.resultado(), "anterior");
        c.preparar(e);
        const std::string mensaje = MensajeDeError(e);
        for (const std::string& parte : c.mensaje)
            EXPECT_THAT(mensaje, HasSubstr(parte)) << c.nombre;
        EXPECT_EQ(LeerFichero(e.resultado()), "anterior") << c.nombre;
        // A failed run must leave resultadoTraspaso at 0 and the busy level at 0, and must never
        // show the completion message.
        EXPECT_EQ(e.sesion.resultadoTraspaso, 0) << c.nombre;
        EXPECT_EQ(e.interaccion.nivelOcupado, 0) << c.nombre;
        EXPECT_FALSE(e.interaccion.mostro("Proceso finalizado")) << c.nombre;
    }
}

// With two faults the first step that meets one reports it: tables, then the Séneca file, then PERIODOS.
TEST(Importacion, ElPrimerFalloEnElOrdenDeLaEjecucionEsElQueSeAvisa)
{
    struct Caso {
        std::vector<std::string> sinTablas;
        bool xmlRoto;
        std::string mensaje;
    };
    // Traced case by case: ASIGT missing plus a broken XML reports ASIGT, so tables come first.
    // PERIODOS missing plus a broken XML reports centro.xml, so the file is checked before
    // PERIODOS. PERIODOS and DIASHORAST missing reports DIASHORAST.
    const Caso casos[] = {
        {{"ASIGT"}, true, "ASIGT"},
        {{"PERIODOS"}, true, "centro.xml"},
        {{"PERIODOS", "DIASHORAST"}, false, "DIASHORAST"},
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        for (const std::string& tabla : c.sinTablas)
            Tabla::borrar(e.carpeta.ruta(), tabla);
        if (c.xmlRoto) EscribirFichero(e.seneca, "<SERVICIO><BLOQUE_DATOS>");
        EXPECT_THAT(MensajeDeError(e), HasSubstr(c.mensaje)) << c.mensaje;
    }
}

// The working tables are opened in a fixed order, the two that are never read included.
TEST(Importacion, LasTablasDeTrabajoSeAbrenEnOrden)
{
    const std::string orden[] = {"SOLUC",    "GRUPOST",   "CURSOST",    "PROFT", "AULAT",
                                 "ASIGNOMT", "ASIGNOMT2", "DIASHORAST", "ASIGT"};
    for (std::size_t i = 0; i < std::size(orden); ++i) {
        EntornoImportacion e;
        // Table i and every later one are deleted. The reported name is orden[i] only if each
        // earlier table is opened first, so one error per i pins down the whole order.
        for (std::size_t j = i; j < std::size(orden); ++j)
            Tabla::borrar(e.carpeta.ruta(), orden[j]);
        // The trailing space keeps ASIGNOMT from matching inside ASIGNOMT2.
        EXPECT_THAT(MensajeDeError(e), HasSubstr("la tabla " + orden[i] + " ")) << orden[i];
    }
}

TEST(Importacion, SolucRetenidaPorOtroDetieneSinEscribir)
{
    EntornoImportacion e;
    // Holding SOLUC exclusively makes the run fail naming SOLUC, with no result written.
    Tabla retenida = Tabla::abrir(e.carpeta.ruta(), "SOLUC", Acceso::Exclusivo);
    EXPECT_THAT(MensajeDeError(e), HasSubstr("SOLUC"));
    EXPECT_FALSE(fs::exists(e.resultado()));
    retenida.cerrar();
    // Once the hold is released the same environment completes, so the failed attempt left no lock
    // or partial state behind.
    EXPECT_EQ(e.importar(), FinTraspaso::Completado);
}
