/*
 * Tests the planning step, which reads teachers' section groups with their loads and fills the
 * ASIGT assignment rows. Entorno writes PROFT, ASIGNOMT, ASIGNOMT2, GRUPOST and an ASIGT with two
 * prepared rows for subject MAT; exportar then loads the planning data, runs the step and returns
 * its report. A load reaches a prepared row through its subject key, offer and unit. The first
 * match completes that row with teacher, hours, sessions, origin and level, and later matches
 * append rows. Teachers are found in PROFT by employee key, and their e-mail is written there too.
 */
#include "apoyo/Apoyo.h"

#include "export/TablasTrabajo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// The rows that the assignment step prepares for subject MAT in the two groups of offer O1.
const Fila preparadaA = {"MAT",  "", "ESO1A", "",   "",   "ESO", "1", "A", "4",
                         "1111", "", "M7",    "O1", "U1", "1",   "",  ""};
const Fila preparadaB = {"MAT",  "", "ESO1B", "",   "T",  "ESO", "1", "B", "4",
                         "1111", "", "M7",    "O1", "U2", "1",   "",  ""};

// A load with its 13 values; only positions 2, 3, 5, 6, 8, 11 and 13 are read.
std::string Carga(const std::string& materia, const std::string& oferta, const std::string& unidad,
                  const std::string& sesiones, const std::string& tarea = "1", const std::string& nivel = "5",
                  const std::string& origen = "ORD")
{
    // Unread positions hold placeholders; by default the task is 1, the level 5 and the origin
    // ORD.
    return RegistroXml({"c", materia, oferta, "-", unidad, nivel, "-", sesiones, "-", "-", origen, "-", tarea});
}

// A teacher's section group: its own values (employee key, name, department, e-mail) and its loads.
std::string Profesor(const std::string& seq, const std::string& empleado, const std::vector<std::string>& cargas,
                     const std::string& email = "")
{
    std::string xml = "<grupo_datos seq=\"" + seq + "\">";
    // With no employee key the group gets no values of its own, only its loads.
    if (!empleado.empty())
        for (const std::string& valor : {empleado, std::string("Nombre"), std::string("Dpto"), email})
            xml += DatoXml("D", valor);
    for (const std::string& carga : cargas)
        xml += carga;
    return xml + "</grupo_datos>";
}

struct Entorno {
    Entorno()
    {
        const auto& carpeta = entorno.carpeta.ruta();
        // Employee keys sit at index 4 and e-mails at index 6, which correos reads back.
        CrearTablaPrueba(carpeta, "PROFT", CamposProft(),
                         {{"PGA", "Pedro", "", "", "E1", "", ""}, {"MLO", "María", "", "", "E2", "", ""}});
        // Besides MAT, rows coded #12 and 20 give the names used for task loads without a known
        // subject.
        CrearTablaPrueba(carpeta, "ASIGNOMT", CamposAsignomt(),
                         {{"MAT", "Matemátic", "Matemáticas", "", "F"},
                          {"#12", "Guardia", "Guardia", "#12", "T"},
                          {"#", "Sin código", "Sin código", "#", "T"},
                          {"20", "Tutoría", "Tutoría", "20", "T"}});
        CrearTablaPrueba(carpeta, "ASIGNOMT2", CamposAsignomt2(),
                         {{"MAT", "Matemátic", "Matemáticas", "M7", "O1", "", "F"}});
        // Units U1 and U2 lead to the groups of the two prepared rows.
        CrearTablaPrueba(carpeta, "GRUPOST", CamposGrupost(),
                         {{"ESO1A", "", "ESO", "1", "A", "U1", "O1", "", "0"},
                          {"ESO1B", "T", "ESO", "1", "B", "U2", "O1", "", "0"}});
        CrearTablaPrueba(carpeta, "ASIGT", CamposAsigt(), {preparadaA, preparadaB});
    }

    // The incidents the step noted.
    Informe exportar(const std::string& secciones)
    {
        entorno.cargarPlanificacion(secciones);
        ContextoExportacion ctx = entorno.contexto();
        ExportarPlanificacion(ctx);
        // The report is read only after the step; a failing step throws instead.
        return ctx.informe;
    }
    Filas asignaciones() const { return FilasTabla(entorno.carpeta.ruta(), "ASIGT"); }
    std::vector<std::string> correos() const { return Columna(FilasTabla(entorno.carpeta.ruta(), "PROFT"), 6); }

    EntornoExportacion entorno;
};

TEST(ExportarPlanificacion, ElPrimerProfesorCompletaLaFilaPreparadaYElSegundoAnadeOtra)
{
    Entorno e;
    e.exportar(Profesor("PROFESOR_1", "E1", {Carga("M7", "O1", "U1", "22")}, "pedro@ies.es") +
               Profesor("PROFESOR_2", "E2", {Carga("M7", "O1", "U2", "1"), Carga("M7", "O1", "U2", "")}));
    // PGA's pattern 22 completes row A with 4 hours. MLO's pattern 1 completes row B, and its
    // empty pattern appends a copy with hours and sessions 1. MLO's e-mail stays empty.
    EXPECT_EQ(
        e.asignaciones(),
        (Filas{
            {"MAT", "PGA", "ESO1A", "", "", "ESO", "1", "A", "4", "22", "", "M7", "O1", "U1", "1", "ORD", "5"},
            {"MAT", "MLO", "ESO1B", "", "T", "ESO", "1", "B", "1", "1", "", "M7", "O1", "U2", "1", "ORD", "5"},
            {"MAT", "MLO", "ESO1B", "", "T", "ESO", "1", "B", "1", "1", "", "M7", "O1", "U2", "1", "ORD", "5"}}));
    EXPECT_EQ(e.correos(), (std::vector<std::string>{"pedro@ies.es", ""}));
}

TEST(ExportarPlanificacion, HorasYSesionesDelPatron)
{
    struct Caso {
        std::string patron, horas, sesiones;
    };
    // Hours are the sum of the pattern's digits: 1111 and 22 both give 4. A sum of zero gives 1,
    // and an empty pattern becomes "1".
    const std::vector<Caso> casos = {
        {"1111", "4", "1111"}, {"22", "4", "22"}, {"", "1", "1"}, {"000", "1", "000"}, {"2", "2", "2"}};
    for (const Caso& caso : casos) {
        Entorno e;
        e.exportar(Profesor("PROFESOR_1", "E1", {Carga("M7", "O1", "U1", caso.patron)}));
        const Filas filas = e.asignaciones();
        // The load finds row A, so no row is appended.
        ASSERT_EQ(filas.size(), 2u) << caso.patron;
        EXPECT_EQ(filas[0][8], caso.horas) << caso.patron;
        EXPECT_EQ(filas[0][9], caso.sesiones) << caso.patron;
    }
}

TEST(ExportarPlanificacion, TareasYAsignaturasDesconocidas)
{
    struct Caso {
        const char* nombre;
        std::string carga;
        Filas anadidas;      // rows after the two prepared ones
        std::string ctareaA; // CTAREA of the first prepared row afterwards
    };
    // With an unknown subject, task 12 appends a row coded #12 and task 20 one coded 20, each
    // without a group and with the task's code as key and task. On a known subject the task only
    // goes into the matched row. Unknown subjects with other tasks, or none, add nothing.
    const std::vector<Caso> casos = {
        {"tarea 12 de una actividad marcada con #",
         Carga("M9", "O1", "U1", "11", "12", ""),
         {{"#12", "PGA", "", "", "", "", "", "", "2", "11", "", "#12", "O1", "U1", "#12", "ORD", ""}},
         "1"},
        {"tarea 20 sin marca",
         Carga("", "", "", "1", "20", "7"),
         {{"20", "PGA", "", "", "", "", "", "", "1", "1", "", "20", "", "", "20", "ORD", "7"}},
         "1"},
        {"la tarea 12 también se apunta en una asignatura", Carga("M7", "O1", "U1", "11", "12"), {}, "#12"},
        {"tarea 1 de una asignatura desconocida: nada", Carga("M9", "O1", "U1", "11", "1"), {}, "1"},
        {"sin tarea y asignatura desconocida: nada", Carga("M9", "O1", "U1", "11", ""), {}, "1"},
        {"sin tarea en una asignatura: la tarea queda vacía", Carga("M7", "O1", "U1", "11", ""), {}, ""},
        {"asignatura de otra oferta: nada", Carga("M7", "O2", "U1", "11", "1"), {}, "1"},
    };
    for (const Caso& caso : casos) {
        Entorno e;
        e.exportar(Profesor("PROFESOR_1", "E1", {caso.carga}));
        Filas filas = e.asignaciones();
        ASSERT_GE(filas.size(), 2u) << caso.nombre;
        EXPECT_EQ(filas[0][14], caso.ctareaA) << caso.nombre;
        // A load on U1 never touches row B.
        EXPECT_EQ(filas[1], preparadaB) << caso.nombre;
        EXPECT_EQ(Filas(filas.begin() + 2, filas.end()), caso.anadidas) << caso.nombre;
    }
}

TEST(ExportarPlanificacion, LasCargasSeEmparejanPorElNumeroDelGrupo)
{
    Entorno e;
    e.exportar(Profesor("PROFESOR_1", "E1", {Carga("M7", "O1", "U1", "1")}, "pedro@ies.es") +
               Profesor("PROFESOR_3", "E2", {Carga("M7", "O1", "U1", "333")}, "maria@ies.es") +
               Profesor("PROFESOR_2", "", {Carga("M7", "O1", "U2", "22")}));
    // PROFESOR_2 has no values of its own, yet its load reaches row B under MLO, whose values are
    // in PROFESOR_3. PROFESOR_3's own load on U1 adds no row, and both e-mails are saved.
    const Filas filas = e.asignaciones();
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0][1], "PGA");
    EXPECT_EQ(filas[1][1], "MLO");
    EXPECT_EQ(filas[1][9], "22");
    EXPECT_EQ(e.correos(), (std::vector<std::string>{"pedro@ies.es", "maria@ies.es"}));
}

TEST(ExportarPlanificacion, ProfesorDesconocidoYRegistrosCortos)
{
    Entorno e;
    e.exportar(Profesor("PROFESOR_1", "E9", {Carga("M7", "O1", "U1", "22")}) +
               "<grupo_datos seq=\"PROFESOR_2\"><dato>E2</dato>" + RegistroXml({"c", "M7", "O1", "-", "U2"}) +
               "<grupo_datos seq=\"VACIO\"/></grupo_datos>");
    // Unknown employee E9 still completes row A, with no teacher. PROFESOR_2 has only the key E2
    // and a five-value load, so row B gets MLO, 1 hour, pattern 1, and empty task, origin and
    // level; no e-mail is written.
    const Filas filas = e.asignaciones();
    EXPECT_EQ(
        filas,
        (Filas{{"MAT", "", "ESO1A", "", "", "ESO", "1", "A", "4", "22", "", "M7", "O1", "U1", "1", "ORD", "5"},
               {"MAT", "MLO", "ESO1B", "", "T", "ESO", "1", "B", "1", "1", "", "M7", "O1", "U2", "", "", ""}}));
    EXPECT_EQ(e.correos(), (std::vector<std::string>{"", ""}));
}

TEST(ExportarPlanificacion, ElCorreoSeGuardaAunqueElProfesorNoTengaCargas)
{
    Entorno e;
    // The e-mail is trimmed and saved in E2's row even though there are no loads.
    e.exportar(Profesor("PROFESOR_1", "E2", {}, " maria@ies.es "));
    EXPECT_EQ(e.correos(), (std::vector<std::string>{"", "maria@ies.es"}));
    EXPECT_EQ(e.asignaciones(), (Filas{preparadaA, preparadaB}));
}

TEST(ExportarPlanificacion, SinGruposNoCambiaNada)
{
    Entorno e;
    // Empty input leaves both tables as prepared.
    e.exportar("");
    EXPECT_EQ(e.asignaciones(), (Filas{preparadaA, preparadaB}));
    EXPECT_EQ(e.correos(), (std::vector<std::string>{"", ""}));
}

TEST(ExportarPlanificacion, UnPatronOUnNivelMalosDetienenElPaso)
{
    struct Caso {
        std::string carga, campo, valor;
    };
    // A pattern or level with a non-digit character stops the step. The message names the section,
    // the record number (the empty group counts as nº 1), the field and the quoted value, and
    // ASIGT stays as prepared.
    const std::vector<Caso> casos = {
        {Carga("M7", "O1", "U1", "1a1"), "SESIONES", "«1a1»"},
        {Carga("M7", "O1", "U1", "1 1"), "SESIONES", "«1 1»"},
        {Carga("M7", "O1", "U1", "11", "1", "5b"), "X_NIVCONPAGLEG", "«5b»"},
        {Carga("", "", "", "1a", "20"), "SESIONES", "«1a»"},
        {Carga("", "", "", "1", "20", "3a"), "X_NIVCONPAGLEG", "«3a»"},
    };
    for (const Caso& caso : casos) {
        Entorno e;
        EXPECT_THAT(MensajeDe([&] {
                        e.exportar(Profesor("PROFESOR_1", "E1", {"<grupo_datos seq=\"VACIO\"/>", caso.carga}));
                    }),
                    AllOf(HasSubstr("sección PROFESOR_1"), HasSubstr("nº 2"), HasSubstr(caso.campo),
                          HasSubstr(caso.valor)));
        EXPECT_EQ(e.asignaciones(), (Filas{preparadaA, preparadaB})) << caso.valor;
    }
}

TEST(ExportarPlanificacion, UnaCargaQueNoDaFilaSeDescartaAunqueSuPatronOSuNivelSeanMalos)
{
    // Subject M9 is unknown and these tasks give no row, so each load is dropped with exactly one
    // CargaSinFila note and its bad pattern or level raises no error.
    const std::vector<std::string> cargas = {
        Carga("M9", "O1", "U1", "11", "1", "3a"),
        Carga("M9", "O1", "U1", "1a"),
        Carga("M9", "O1", "U1", "1 1", "77", "x"),
    };
    for (const std::string& carga : cargas) {
        Entorno e;
        const Informe informe = e.exportar(Profesor("PROFESOR_1", "E1", {carga}));
        EXPECT_EQ(e.asignaciones(), (Filas{preparadaA, preparadaB})) << carga;
        EXPECT_EQ(std::ranges::count(informe.notas(), Incidencia::CargaSinFila, &Informe::Nota::tipo), 1) << carga;
    }
}

} // namespace
