/*
 * Tests the subject export step, which turns the subject records of the Séneca data into two
 * tables. ASIGNOMT gets one row per distinct name, holding a code, a short name and the full name.
 * ASIGNOMT2 gets one row per distinct key and offer. Materias builds the records section, and
 * CrearReferencia writes the reference table of known names and codes and records its path in the
 * environment. Exportar runs the step, creating a reference only when no path was set beforehand.
 * The cases trace how codes are taken from the reference by exact name, made from the name
 * otherwise, and numbered on collision so they stay unique within ten characters.
 */
#include "apoyo/Apoyo.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// One subject record as the step reads it: offer, name and key are written as X_OFERTAMATRIG,
// D_MATERIAC and X_MATERIAOMG.
struct Materia {
    std::string oferta, nombre, clave;
};

// One row of the reference table, stored in its NOMBRE, COD and CODLARGO fields.
struct Referencia {
    std::string nombre, cod, codLargo;
};

std::string Materias(const std::vector<Materia>& materias)
{
    // Each subject is a nested group inside the MATERIAS group; an empty list still yields the
    // empty outer group.
    std::string xml = "<grupo_datos seq=\"MATERIAS\">";
    for (const Materia& m : materias)
        xml += "<grupo_datos seq=\"ID_MATERIA\">" + DatoXml("X_OFERTAMATRIG", m.oferta) +
               DatoXml("D_MATERIAC", m.nombre) + DatoXml("X_MATERIAOMG", m.clave) + "</grupo_datos>";
    return xml + "</grupo_datos>";
}

// The reference table, written by the test where the program would find it.
void CrearReferencia(EntornoExportacion& entorno, const std::vector<Referencia>& filas, int anchoCod = 10)
{
    const fs::path programa = entorno.carpeta / "programa";
    fs::create_directories(programa);
    // COD takes the given width so a test can store codes longer than the ten characters that end
    // up in ASIGNOMT.
    Tabla tabla =
        Tabla::crear(programa, "SENEMATERIAS",
                     {CampoCaracter("NOMBRE", 80), CampoCaracter("COD", anchoCod), CampoCaracter("CODLARGO", 10)});
    for (const Referencia& fila : filas) {
        // Each row is appended, filled and saved with grabar before the next one; every value is
        // converted with Utf8AAnsi before it is stored.
        tabla.agregar();
        tabla.fijar("NOMBRE", Utf8AAnsi(fila.nombre));
        tabla.fijar("COD", Utf8AAnsi(fila.cod));
        tabla.fijar("CODLARGO", Utf8AAnsi(fila.codLargo));
        tabla.grabar();
    }
    tabla.cerrar();
    // Setting the path points the step at this table and also keeps Exportar from creating another
    // one in its place.
    entorno.senematerias = programa / "SENEMATERIAS.DBF";
}

// Runs the step on the records with the given reference rows; the rows of ASIGNOMT.
Filas Exportar(EntornoExportacion& entorno, const std::string& secciones,
               const std::vector<Referencia>& referencia = {})
{
    // Tests that called CrearReferencia themselves, or set the path to a missing file or to the
    // shipped table, keep their own reference.
    if (entorno.senematerias.empty()) CrearReferencia(entorno, referencia);
    return entorno.exportar(secciones, ExportarMaterias, "ASIGNOMT");
}

// No records and an empty reference: both tables end up with no rows.
TEST(ExportarMaterias, SinMateriasLasDosTablasQuedanVacias)
{
    EntornoExportacion entorno;
    EXPECT_TRUE(Exportar(entorno, "").empty());
    EXPECT_TRUE(FilasTabla(entorno.carpeta.ruta(), "ASIGNOMT2").empty());
}

TEST(ExportarMaterias, HaceLosCodigosDeLosNombresQueLaReferenciaNoTiene)
{
    EntornoExportacion entorno;
    const Filas filas = Exportar(entorno,
                                 Materias({{"1", "Lengua Castellana y Literatura", "10"},
                                           {"1", "Matemáticas", "11"},
                                           {"1", "educación física", "12"},
                                           {"1", "Ética", "13"},
                                           {"1", "Primera Lengua Extranjera (Inglés)", "14"},
                                           {"1", "Lectura Crítica y Lenguaje", "15"},
                                           {"1", "Laboratorio de Ciencias y Lógica", "16"},
                                           {"1", "1º Proyecto", "17"},
                                           {"1", "Taller de Robótica y Programación Avanzada", "18"}}),
                                 {{"Otra materia", "OTR", "OTRA"}});
    // The reference knows none of these names, so every code is made from the name. "Lectura
    // Crítica y Lenguaje" has the same initials as "Lengua Castellana y Literatura", which already
    // holds LCL, so its last character becomes 1 (LC1). "Laboratorio de Ciencias y Lógica" then
    // finds both LCL and LC1 taken and gets LC2. The second column is the name cut to ten
    // characters.
    EXPECT_EQ(filas, (Filas{
                         {"LCL", "Lengua Cas", "Lengua Castellana y Literatura", "", "F"},
                         {"Matemá", "Matemá", "Matemáticas", "", "F"},
                         {"ef", "educación", "educación física", "", "F"}, // the long code ends in a blank
                         {"Ética", "Ética", "Ética", "", "F"},
                         {"PLEI", "Primera Le", "Primera Lengua Extranjera (Inglés)", "", "F"},
                         {"LC1", "Lectura Cr", "Lectura Crítica y Lenguaje", "", "F"},
                         {"LC2", "Laboratori", "Laboratorio de Ciencias y Lógica", "", "F"},
                         {"1P", "1º Proyect", "1º Proyecto", "", "F"},
                         {"TRPA", "Taller de", "Taller de Robótica y Programación Avanzada", "", "F"},
                     }));
}

TEST(ExportarMaterias, TomaLosCodigosDeLaReferenciaPorNombreExacto)
{
    EntornoExportacion entorno;
    const Filas filas = Exportar(entorno,
                                 Materias({{"1", "Educación Física", "10"},
                                           {"1", "Música", "11"},
                                           {"1", "MÚSICA", "12"},
                                           {"1", "Robótica", "13"},
                                           {"1", "Coro", "14"},
                                           {"1", "Canto", "15"}}),
                                 {{"Educación Física", " ", "EDFISICA"},
                                  {"Música", "MUS", "MUSICA"},
                                  {"Robótica", "ROBOTICA", ""},
                                  {"Coro", "CO", ""},
                                  {"Canto", "MUS", "CANTO"}});
    // Only an exact name match uses the reference, so "MÚSICA" gets a made code. A blank COD still
    // gets EF made from the name while EDFISICA is kept as the long code. "Canto" asks for MUS,
    // already given to "Música", and becomes MU1.
    EXPECT_EQ(filas, (Filas{
                         {"EF", "EDFISICA", "Educación Física", "", "F"},
                         {"MUS", "MUSICA", "Música", "", "F"},
                         {"MSICA", "MSICA", "MÚSICA", "", "F"},
                         {"ROBOTICA", "ROBOTICA", "Robótica", "", "F"},
                         {"CO", "Coro", "Coro", "", "F"},
                         {"MU1", "CANTO", "Canto", "", "F"},
                     }));
}

// The three later ABCDEFGHIJ collide with codes 1 to 9 already taken, so the counter reaches 10
// and takes one more character, giving ABCDEFGH10 to ABCDEFGH12, still ten long.
TEST(ExportarMaterias, LosCodigosSiguenUnicosPasadasDiezCoincidencias)
{
    EntornoExportacion entorno;
    std::vector<Referencia> referencia = {{"M0", "ABCDEFGHIJ", "L0"}};
    std::vector<Materia> materias = {{"1", "M0", "0"}};
    for (int i = 1; i <= 9; ++i) {
        referencia.push_back({"M" + std::to_string(i), "ABCDEFGHI" + std::to_string(i), "L" + std::to_string(i)});
        materias.push_back({"1", "M" + std::to_string(i), std::to_string(i)});
    }
    for (int i = 10; i <= 12; ++i) {
        referencia.push_back({"M" + std::to_string(i), "ABCDEFGHIJ", "L" + std::to_string(i)});
        materias.push_back({"1", "M" + std::to_string(i), std::to_string(i)});
    }
    // Column 0 of ASIGNOMT holds the code, in record order.
    const auto codigos = Columna(Exportar(entorno, Materias(materias), referencia), 0);
    EXPECT_EQ(codigos,
              (std::vector<std::string>{"ABCDEFGHIJ", "ABCDEFGHI1", "ABCDEFGHI2", "ABCDEFGHI3", "ABCDEFGHI4",
                                        "ABCDEFGHI5", "ABCDEFGHI6", "ABCDEFGHI7", "ABCDEFGHI8", "ABCDEFGHI9",
                                        "ABCDEFGH10", "ABCDEFGH11", "ABCDEFGH12"}));
}

TEST(ExportarMaterias, RecortaUnCodigoLargoDeLaReferenciaAntesDeBuscarCoincidencias)
{
    EntornoExportacion entorno;
    // With a 15-wide COD, ABCDEFGHIJKL is first cut to ABCDEFGHIJ, so the second subject's
    // ABCDEFGHIJ collides and becomes ABCDEFGHI1.
    CrearReferencia(entorno, {{"Taller", "ABCDEFGHIJKL", "TALLER"}, {"Otro taller", "ABCDEFGHIJ", "OTRO"}}, 15);
    const auto codigos =
        Columna(Exportar(entorno, Materias({{"1", "Taller", "10"}, {"1", "Otro taller", "11"}})), 0);
    EXPECT_EQ(codigos, (std::vector<std::string>{"ABCDEFGHIJ", "ABCDEFGHI1"}));
}

TEST(ExportarMaterias, UnaFilaDeAsignaturaYUnaDeParPorClaveYOferta)
{
    EntornoExportacion entorno;
    const Filas asignomt = Exportar(entorno, Materias({{"O1", "Música", "K1"},
                                                       {"O2", "Música", "K1"},
                                                       {"O2", "Música", "K1"},
                                                       {"O3", "Música", "K2"},
                                                       {"O1", "Lengua Castellana y Literatura", "K3"},
                                                       {"O1", "Lengua Castellana y literatura", "K4"}}));
    // ASIGNOMT keeps one row per name across keys and offers, and names that differ only in case
    // stay apart. ASIGNOMT2 keeps one row per key and offer, dropping the repeated K1/O2.
    EXPECT_EQ(asignomt, (Filas{{"Música", "Música", "Música", "", "F"},
                               {"LCL", "Lengua Cas", "Lengua Castellana y Literatura", "", "F"},
                               {"LC", "Lengua Cas", "Lengua Castellana y literatura", "", "F"}}));
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "ASIGNOMT2"),
              (Filas{{"Música", "Música", "Música", "K1", "O1", "", "F"},
                     {"Música", "Música", "Música", "K1", "O2", "", "F"},
                     {"Música", "Música", "Música", "K2", "O3", "", "F"},
                     {"LCL", "Lengua Cas", "Lengua Castellana y Literatura", "K3", "O1", "", "F"},
                     {"LC", "Lengua Cas", "Lengua Castellana y literatura", "K4", "O1", "", "F"}}));
}

TEST(ExportarMaterias, LeeNombreYClaveEnCualquierOrden)
{
    // The first record gives the key before the name, under field names with an extra suffix, and
    // both are still read.
    const std::string registros =
        "<grupo_datos seq=\"MATERIAS\">"
        "<grupo_datos seq=\"ID\">" +
        DatoXml("X_OFERTAMATRIG", "O1") + DatoXml("X_MATERIAOMG_X", "K1") + DatoXml("D_MATERIAC_X", "Física") +
        "</grupo_datos>"
        "<grupo_datos seq=\"ID\">" +
        DatoXml("X_OFERTAMATRIG", "O2") + DatoXml("D_MATERIAC", "Química") +
        "</grupo_datos>"
        "<grupo_datos seq=\"ID\">" +
        DatoXml("X_OFERTAMATRIG", "O3") +
        "</grupo_datos>"
        "<grupo_datos seq=\"ID\">" +
        DatoXml("X_OFERTAMATRIG", "O4") + DatoXml("D_MATERIAC", " ") + DatoXml("X_MATERIAOMG", "K4") +
        "</grupo_datos>"
        "<grupo_datos seq=\"ID\">" +
        DatoXml("X_OFERTAMATRIG", "O5") + DatoXml("D_MATERIAC", "Latín") + DatoXml("D_MATERIAC", "Griego") +
        "</grupo_datos>"
        "</grupo_datos>";
    EntornoExportacion entorno;
    // The record without a key still yields rows, with an empty key in ASIGNOMT2.
    Exportar(entorno, registros);
    // One value only: skipped. No name and no reference code: nothing to make a code from, skipped.
    // Two names: the second one wins and the key stays empty.
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "ASIGNOMT2"),
              (Filas{{"Física", "Física", "Física", "K1", "O1", "", "F"},
                     {"Químic", "Químic", "Química", "", "O2", "", "F"},
                     {"Latín", "Latín", "Latín", "", "O5", "", "F"}}));
}

TEST(ExportarMaterias, SinLaTablaDeReferenciaFallaNombrandola)
{
    EntornoExportacion entorno;
    // The folder is never created, so the reference table cannot be opened.
    entorno.senematerias = entorno.carpeta / "falta" / "SENEMATERIAS.DBF";
    entorno.cargarSeneca(Materias({{"1", "Música", "1"}}));
    auto ctx = entorno.contexto();
    EXPECT_THAT(MensajeDe([&] { ExportarMaterias(ctx); }), HasSubstr(entorno.senematerias.string()));
    // The failed step leaves no table of its own behind, not even an empty one.
    EXPECT_FALSE(Tabla::existe(entorno.carpeta.ruta(), "ASIGNOMT"));
    EXPECT_FALSE(Tabla::existe(entorno.carpeta.ruta(), "ASIGNOMT2"));
}

TEST(ExportarMaterias, LaTablaDeReferenciaQueAcompannaConoceLasMateriasComunes)
{
    EntornoExportacion entorno;
    // The shipped table maps common names to its own codes, e.g. "Primera Lengua Extranjera
    // (Inglés)" to ING and INGLES instead of a made PLEI.
    entorno.senematerias = fs::path(DIR_BIN) / "SENEMATERIAS.DBF";
    const Filas filas = Exportar(entorno, Materias({{"1", "Lengua Castellana y Literatura", "1"},
                                                    {"1", "Educación Física", "2"},
                                                    {"1", "Primera Lengua Extranjera (Inglés)", "3"}}));
    EXPECT_EQ(Columna(filas, 0), (std::vector<std::string>{"LCL", "EF", "ING"}));
    EXPECT_EQ(Columna(filas, 1), (std::vector<std::string>{"LENGUA", "EDFISICA", "INGLES"}));
}

} // namespace
