/*
 * Tests for Tabla, which reads and writes dBase tables. They cover the exact bytes written at
 * level 7; reading dBase III, FoxPro and level 7 files built byte by byte; and appends that keep a
 * foreign file's format. They also cover how localizar and filtrar choose rows, both directly and
 * through an index that must follow edits, how text values convert to each field type, and the
 * error messages. The rest covers the append and edit cycle, case-insensitive file names,
 * deletion, shared and exclusive locks, type checks, the size limit and damaged headers. Every
 * test works in its own CarpetaTemporal, and most build their file with Agregar or with BytesDbf
 * and BytesLe.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "data/Fichero.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Writes the low `bytes` bytes of valor, most significant first. For example, BytesBe(0x80000007,
// 4) gives 80 00 00 07, the layout the level 7 doubles and autoincrement fields below are built
// in.
std::string BytesBe(std::uint64_t valor, int bytes)
{
    std::string texto;
    for (int i = bytes - 1; i >= 0; --i)
        texto += static_cast<char>((valor >> (8 * i)) & 0xFF);
    return texto;
}

// Returns byte i as 0..255. The cast through unsigned char keeps bytes above 0x7F from turning
// negative where char is signed, and at() throws std::out_of_range past the end, so a short file
// fails the test instead of reading past it.
unsigned Byte(const std::string& bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes.at(i));
}
// Reads a 16-bit value with the low byte first: the bytes 05 01 give 0x0105, which is 261, the
// header length of the first test.
unsigned Le16(const std::string& bytes, std::size_t i)
{
    return Byte(bytes, i) | (Byte(bytes, i + 1) << 8);
}

// Appends one row, sets each listed field from its text and posts it. An empty list posts a row
// with every field blank, which the blank-value cases below rely on.
void Agregar(Tabla& tabla, const std::vector<std::pair<std::string, std::string>>& valores)
{
    tabla.agregar();
    for (const auto& [campo, valor] : valores)
        tabla.fijar(campo, valor);
    tabla.grabar();
}

TEST(Tabla, EscribeDBaseNivel7CampoACampo)
{
    CarpetaTemporal carpeta;
    {
        Tabla t = Tabla::crear(carpeta.ruta(), "Ofertas",
                               {CampoCaracter("OFERTAMATRI", 10), CampoLogico("ACTIVA"),
                                CampoEntero("X_NIVCONPAGLEG"), CampoFlotante("HORAS")});
        // The comma in "2,5" is taken as the decimal separator and written as 2.5000.
        Agregar(t, {{"OFERTAMATRI", "ab"}, {"ACTIVA", "T"}, {"X_NIVCONPAGLEG", "-12"}, {"HORAS", "2,5"}});
        Agregar(t, {});
        // The 16-character value is cut to the field's 10 bytes, so the third row holds only
        // "educación ".
        Agregar(t, {{"OFERTAMATRI", Ansi("educación física")},
                    {"ACTIVA", "F"},
                    {"X_NIVCONPAGLEG", "300"},
                    {"HORAS", "-4"}});
        t.cerrar();
    }
    // "Ofertas" is stored under an upper-case name with the .DBF extension.
    ASSERT_TRUE(fs::exists(carpeta / "OFERTAS.DBF"));
    const std::string b = LeerFichero(carpeta / "OFERTAS.DBF");
    // The header is 68 fixed bytes, then one 48-byte descriptor per field, then one terminator
    // byte: 68 + 4 × 48 + 1 = 261.
    const std::size_t cabecera = 68 + 48 * 4 + 1;
    // A record is one deletion-flag byte plus the widths 10, 1, 4 and 20, which is 36 bytes. The
    // whole file is 261 + 3 × 36 + 1 end byte = 370.
    const std::size_t registro = 1 + 10 + 1 + 4 + 20;
    ASSERT_EQ(b.size(), cabecera + 3 * registro + 1);

    // The header date is the local date at writing. Byte 1 holds years since 1900, as tm_year
    // does, byte 2 the month counted from 1, and byte 3 the day.
    const std::time_t ahora = std::time(nullptr);
    const std::tm hoy = HoraLocal(ahora);
    EXPECT_EQ(Byte(b, 0), 0x04u);
    EXPECT_EQ(Byte(b, 1), static_cast<unsigned>(hoy.tm_year));
    EXPECT_EQ(Byte(b, 2), static_cast<unsigned>(hoy.tm_mon + 1));
    EXPECT_EQ(Byte(b, 3), static_cast<unsigned>(hoy.tm_mday));
    // Bytes 4..7 hold the record count, 3, low byte first. The header length and record length
    // follow at 8 and 10.
    EXPECT_EQ(b.substr(4, 4), BytesLe(3, 4));
    EXPECT_EQ(Le16(b, 8), cabecera);
    EXPECT_EQ(Le16(b, 10), registro);
    EXPECT_EQ(b.substr(12, 17), std::string(17, '\0'));
    EXPECT_EQ(Byte(b, 29), 0x57u);
    EXPECT_EQ(b.substr(30, 2), std::string(2, '\0'));
    EXPECT_EQ(b.substr(32, 32), "DBWINWE0" + std::string(24, '\0'));
    EXPECT_EQ(b.substr(64, 4), std::string(4, '\0'));

    // A float field is written 20 wide with 4 decimals, a logical 1 wide and an integer 4 wide.
    const Campo esperados[] = {
        {"OFERTAMATRI", 'C', 10}, {"ACTIVA", 'L', 1}, {"X_NIVCONPAGLEG", 'I', 4}, {"HORAS", 'F', 20, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each descriptor has the name zero-padded to 32 bytes, the type letter at 32, the width
        // at 33, the decimals at 34 and 13 zero bytes after.
        const std::string d = b.substr(68 + 48 * i, 48);
        const Campo& e = esperados[i];
        EXPECT_EQ(d.substr(0, 32), e.nombre + std::string(32 - e.nombre.size(), '\0')) << e.nombre;
        EXPECT_EQ(d[32], e.tipo) << e.nombre;
        EXPECT_EQ(Byte(d, 33), static_cast<unsigned>(e.ancho)) << e.nombre;
        EXPECT_EQ(Byte(d, 34), static_cast<unsigned>(e.decimales)) << e.nombre;
        EXPECT_EQ(d.substr(35), std::string(13, '\0')) << e.nombre;
    }
    EXPECT_EQ(Byte(b, cabecera - 1), 0x0Du);

    const std::string filas = b.substr(cabecera, 3 * registro);
    // Each record starts with a blank deletion flag. -12 is 0xFFFFFFF4; it is stored big-endian
    // with its top bit flipped, giving 7F FF FF F4. The float is right-aligned in 20 columns with
    // 4 decimals.
    EXPECT_EQ(filas.substr(0, registro),
              " ab        T" + std::string("\x7F\xFF\xFF\xF4", 4) + "              2.5000");
    // In a blank row the character, logical and float fields are spaces, but the integer field is
    // four zero bytes.
    EXPECT_EQ(filas.substr(registro, registro),
              std::string(12, ' ') + std::string(4, '\0') + std::string(20, ' '));
    // 300 is 0x12C, stored as 80 00 01 2C by the same top-bit flip. -4 is written as -4.0000.
    EXPECT_EQ(filas.substr(2 * registro, registro),
              " " + Ansi("educación ") + "F" + std::string("\x80\x00\x01\x2C", 4) + "             -4.0000");
    // The last byte of the file, after the final record, is 0x1A.
    EXPECT_EQ(Byte(b, b.size() - 1), 0x1Au);
}

TEST(Tabla, LeeLoQueEscribio)
{
    CarpetaTemporal carpeta;
    {
        Tabla t =
            Tabla::crear(carpeta.ruta(), "ASIGT",
                         {CampoCaracter("CASIG", 10), CampoLogico("L"), CampoEntero("N"), CampoFlotante("HORAS")});
        Agregar(t, {{"CASIG", "  MAT  "}, {"L", "S"}, {"N", "-12"}, {"HORAS", "4"}});
        Agregar(t, {});
        Agregar(t, {{"CASIG", "x"}, {"L", "false"}, {"N", "0"}, {"HORAS", "2.5"}});
    } // the destructor writes the table
    // A lower-case name opens the same upper-case file.
    Tabla t = Tabla::abrir(carpeta.ruta(), "asigt", Acceso::Compartido);
    ASSERT_EQ(t.campos().size(), 4u);
    EXPECT_EQ(t.campos()[0].nombre, "CASIG");
    EXPECT_EQ(t.campos()[3].tipo, 'F');
    EXPECT_EQ(t.campos()[3].ancho, 20);
    EXPECT_EQ(t.numRegistros(), 3u);
    // Reading drops trailing blanks but keeps leading ones, so "  MAT  " in a 10-wide field reads
    // as "  MAT".
    EXPECT_EQ(t.texto("CASIG"), "  MAT");
    // "S" was accepted as true when the row was written.
    EXPECT_TRUE(t.logico("L"));
    EXPECT_EQ(t.texto("N"), "-12");
    EXPECT_EQ(t.entero("N"), -12);
    // Field names match in any case. The float stored as 4.0000 reads back as "4", without its
    // stored decimals.
    EXPECT_EQ(t.texto("horas"), "4");
    t.siguiente();
    // The blank row reads as empty text in every field. entero then gives 0 for both the blank
    // integer field and the blank float field.
    for (const char* campo : {"CASIG", "L", "N", "HORAS"}) {
        EXPECT_EQ(t.texto(campo), "") << campo;
    }
    EXPECT_EQ(t.entero("N"), 0);
    EXPECT_EQ(t.entero("HORAS"), 0);
    t.siguiente();
    // "false" was stored as F.
    EXPECT_EQ(t.texto("L"), "F");
    EXPECT_EQ(t.texto("N"), "0");
    EXPECT_EQ(t.texto("HORAS"), "2.5");
    t.siguiente();
    // Past the last row fin() is true, and texto returns "" instead of throwing.
    EXPECT_TRUE(t.fin());
    EXPECT_EQ(t.texto("CASIG"), "");
}

TEST(Tabla, LeeUnaTablaDBaseIIIHechaAMano)
{
    CarpetaTemporal carpeta;
    const std::vector<Campo> campos = {
        {"COD", 'C', 6}, {"CANT", 'N', 6, 2}, {"FECHA", 'D', 8}, {"ACT", 'L', 1}, {"NOTAS", 'M', 10}};
    // Each row string starts with its deletion flag, then the fields in order: COD 6 wide, CANT 6
    // wide with 2 decimals, FECHA 8, ACT 1 and NOTAS 10.
    EscribirFichero(carpeta / "SENEMATERIAS.DBF",
                    BytesDbf(0x03, campos,
                             {" ABC     4.0020240131T        12", "*BORRA   1.00        F          ",
                              " " + Ansi("ñú    ") + " -0.50        ?          "}));
    // The name is given with mixed case and an extension. nombre() keeps the given case and drops
    // ".dbf".
    Tabla t = Tabla::abrir(carpeta.ruta(), "SeneMaterias.dbf", Acceso::Compartido);
    EXPECT_EQ(t.nombre(), "SeneMaterias");
    // The file holds three records, but the one flagged '*' is not counted.
    EXPECT_EQ(t.numRegistros(), 2u);
    EXPECT_EQ(t.texto("COD"), "ABC");
    // "  4.00" reads as "4", and the D field's year-month-day digits are shown as day/month/year.
    EXPECT_EQ(t.texto("CANT"), "4");
    EXPECT_EQ(t.entero("CANT"), 4);
    EXPECT_EQ(t.texto("FECHA"), "31/01/2024");
    EXPECT_TRUE(t.logico("ACT"));
    // The memo field's 10 blank-padded bytes read as "12".
    EXPECT_EQ(t.texto("NOTAS"), "12");
    t.siguiente(); // the deleted record is passed over
    EXPECT_EQ(t.texto("COD"), Ansi("ñú"));
    EXPECT_EQ(t.texto("CANT"), "-0.5");
    // A blank date reads as empty, and so does '?' in a logical field.
    EXPECT_EQ(t.texto("FECHA"), "");
    EXPECT_EQ(t.texto("ACT"), "");
    // localizar compares numeric fields by value, so "-0,5" with a comma matches " -0.50". The
    // deleted row's "BORRA" is never found.
    EXPECT_TRUE(t.localizar("CANT", {"-0,5"}));
    EXPECT_FALSE(t.localizar("COD", {"BORRA"}));
    t.siguiente();
    EXPECT_TRUE(t.fin());
}

TEST(Tabla, LeeLosCamposBinariosDeFoxProYDelNivel7)
{
    CarpetaTemporal carpeta;
    // 2024-01-31 is Julian day 2460341; 13:45:10 is 49510000 ms after midnight.
    const std::string fila = std::string(" ") + "AB" + BytesLe(static_cast<std::uint32_t>(-5), 4) +
                             BytesLe(0x4004000000000000ULL, 8) + BytesLe(123450000, 8) + BytesLe(2460341, 4) +
                             BytesLe(49510000, 4);
    EscribirFichero(carpeta / "SOLUC.DBF",
                    BytesDbf(0x30,
                             {{"PROF", 'C', 2}, {"DIA", 'I', 4}, {"B", 'B', 8}, {"Y", 'Y', 8}, {"T", 'T', 8}},
                             {fila}, 263));
    Tabla soluc = Tabla::abrir(carpeta.ruta(), "SOLUC");
    EXPECT_EQ(soluc.texto("PROF"), "AB");
    EXPECT_EQ(soluc.texto("DIA"), "-5");
    EXPECT_EQ(soluc.entero("DIA"), -5);
    // A binary integer field can be searched by its text value.
    EXPECT_TRUE(soluc.localizar("DIA", {"-5"}));
    EXPECT_EQ(soluc.texto("B"), "2.5");
    EXPECT_EQ(soluc.texto("Y"), "12345");
    EXPECT_EQ(soluc.texto("T"), "31/01/2024 13:45:10");

    // Level 7 doubles: positive values have the sign bit flipped, negative ones every bit.
    EscribirFichero(carpeta / "DOBLES.DBF",
                    BytesDbf(0x04, {{"O", 'O', 8}, {"AUTO", '+', 4}},
                             {" " + BytesBe(0xC004000000000000ULL, 8) + BytesBe(0x80000007, 4),
                              " " + BytesBe(0x3FFBFFFFFFFFFFFFULL, 8) + BytesBe(0x80000008, 4),
                              " " + std::string(8, '\0') + BytesBe(0x80000009, 4)}));
    // 0xC004000000000000 is 2.5's bits 0x4004000000000000 with the sign bit set.
    // 0x3FFBFFFFFFFFFFFF is -2.5's bits 0xC004000000000000 with every bit inverted. The '+' field
    // 0x80000007 reads as 7, the same top-bit flip the integer fields use.
    Tabla dobles = Tabla::abrir(carpeta.ruta(), "DOBLES");
    EXPECT_EQ(dobles.texto("O"), "2.5");
    EXPECT_EQ(dobles.texto("AUTO"), "7");
    dobles.siguiente();
    EXPECT_EQ(dobles.texto("O"), "-2.5");
    dobles.siguiente();
    EXPECT_EQ(dobles.texto("O"), "");
    // localizar starts from the first row: the current row is the third, yet "-2,5" finds the
    // second, whose AUTO is 8.
    EXPECT_TRUE(dobles.localizar("O", {"-2,5"}));
    EXPECT_EQ(dobles.texto("AUTO"), "8");
}

TEST(Tabla, LosCambiosEnUnaTablaAjenaConservanSuFormato)
{
    CarpetaTemporal carpeta;
    // The file name is lower case, and its second record is flagged deleted.
    EscribirFichero(carpeta / "soluc.dbf", BytesDbf(0x30, {{"PROF", 'C', 3}, {"DIA", 'I', 4}},
                                                    {" AB " + BytesLe(1, 4), "*XY " + BytesLe(2, 4)}, 263));
    {
        Tabla t = Tabla::abrir(carpeta.ruta(), "SOLUC");
        // The append goes through a FoxPro table opened by an upper-case name.
        Agregar(t, {{"PROF", "CD"}, {"DIA", "-3"}});
    }
    const std::string b = LeerFichero(carpeta / "soluc.dbf");
    // The version byte stays 0x30, and the record count becomes 3 because it counts the deleted
    // record as well.
    EXPECT_EQ(Byte(b, 0), 0x30u);
    EXPECT_EQ(b.substr(4, 4), BytesLe(3, 4));
    // The last 9 bytes are the new 8-byte record and the 0x1A end marker. The record holds the
    // flag, "CD " padded to 3, and -3 little-endian, as this format keeps it.
    EXPECT_EQ(b.substr(b.size() - 9), " CD " + BytesLe(static_cast<std::uint32_t>(-3), 4) + "\x1A");
    Tabla t = Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido);
    // On reopening, the deleted row is skipped: two rows are visible and the appended one comes
    // second.
    EXPECT_EQ(t.numRegistros(), 2u);
    t.siguiente();
    EXPECT_EQ(t.entero("DIA"), -3);
}

// Rows of the locate and filter cases.
Tabla TablaDeBusqueda(const fs::path& carpeta)
{
    // r1 has no HORAS, r2 no NUM and r3 no COD, so each blank-value case matches exactly one row.
    // "educación " fills r0's 10-byte NOMBRE exactly.
    Tabla t = Tabla::crear(carpeta, "BUSQUEDA",
                           {CampoCaracter("ID", 2), CampoCaracter("NOMBRE", 10), CampoCaracter("COD", 3),
                            CampoEntero("NUM"), CampoFlotante("HORAS")});
    Agregar(t, {{"ID", "r0"}, {"NOMBRE", Ansi("educación ")}, {"COD", "A"}, {"NUM", "1"}, {"HORAS", "4"}});
    Agregar(t, {{"ID", "r1"}, {"NOMBRE", Ansi("Educación")}, {"COD", "B"}, {"NUM", "2"}});
    Agregar(t, {{"ID", "r2"}, {"NOMBRE", Ansi("educación")}, {"COD", "B"}, {"HORAS", "2.5"}});
    Agregar(t, {{"ID", "r3"}, {"NOMBRE", "x'y"}, {"NUM", "-3"}, {"HORAS", "0"}});
    return t;
}

TEST(Tabla, LocalizarTomaLaPrimeraFilaIgualEnCadaValor)
{
    struct Caso {
        // Field names separated by ';'; valores gives one value per field, in the same order.
        const char* campos;
        std::vector<std::string> valores;
        const char* fila; // nullptr: not found
    };
    // Trailing blanks on either side do not count, but a leading blank does, and so does letter
    // case. A value longer than the field is not cut to match. Numbers compare by value: "2,0"
    // equals 2, and " -3 " is trimmed. "" matches a blank field. Both r0 and r2 match "educación",
    // so r0 wins unless COD B narrows the search to r2.
    const Caso casos[] = {
        {"NOMBRE", {Ansi("educación ")}, "r0"},
        {"NOMBRE", {Ansi("educación")}, "r0"},
        {"NOMBRE;COD", {Ansi("educación"), "B"}, "r2"},
        {"COD;NOMBRE", {"B", Ansi("educación   ")}, "r2"},
        {"NOMBRE", {Ansi("Educación")}, "r1"},
        {"NOMBRE", {Ansi("EDUCACIÓN")}, nullptr},
        {"NOMBRE", {Ansi(" educación")}, nullptr},
        {"NOMBRE", {Ansi("educación física")}, nullptr},
        {"NOMBRE", {"x'y"}, "r3"},
        {"COD", {""}, "r3"},
        {"COD", {"b"}, nullptr},
        {"NUM", {"2"}, "r1"},
        {"NUM", {"2,0"}, "r1"},
        {"NUM", {" -3 "}, "r3"},
        {"NUM", {""}, "r2"},
        {"NUM", {"7"}, nullptr},
        {"HORAS", {"4"}, "r0"},
        {"HORAS", {"2.5"}, "r2"},
        {"HORAS", {"2,50"}, "r2"},
        {"HORAS", {""}, "r1"},
        {"HORAS", {"0"}, "r3"},
        {"ID;NUM", {"r1", "2"}, "r1"},
        {"ID;NUM", {"r1", "1"}, nullptr},
        {"ID; HORAS", {"r3", "0"}, "r3"},
    };
    CarpetaTemporal carpeta;
    Tabla t = TablaDeBusqueda(carpeta.ruta());
    for (const Caso& c : casos) {
        // Each case starts on r3. A miss must leave r3 current, and a hit on r0 shows the search
        // begins at the first row, not at the current one.
        ASSERT_TRUE(t.localizar("ID", {"r3"}));
        EXPECT_EQ(t.localizar(c.campos, c.valores), c.fila != nullptr) << c.campos << " = " << c.valores[0];
        EXPECT_EQ(t.texto("ID"), c.fila ? c.fila : "r3") << c.campos << " = " << c.valores[0];
    }
}

TEST(Tabla, LocalizarRechazaLosValoresQueNoPuedeComparar)
{
    CarpetaTemporal carpeta;
    Tabla t = TablaDeBusqueda(carpeta.ruta());
    EXPECT_EQ(MensajeDe([&] { t.localizar("NUM", {"12a"}); }),
              "'12a' no es un valor entero válido para el campo NUM de BUSQUEDA");
    EXPECT_EQ(MensajeDe([&] { t.localizar("HORAS", {"4 h"}); }),
              "'4 h' no es un valor numérico válido para el campo HORAS de BUSQUEDA");
    EXPECT_EQ(MensajeDe([&] {
                  t.localizar("ID;OTRO", {"r1", "x"});
              }),
              "La tabla BUSQUEDA (" + (carpeta / "BUSQUEDA.DBF").string() +
                  ") no tiene el campo OTRO: no la escribió este programa o la cambió otro; exporte de nuevo las "
                  "tablas de trabajo.");
    // Fewer values than named fields is refused with Error.
    EXPECT_THROW(t.localizar("ID;NUM", {"r1"}), Error);
}

TEST(Tabla, ElFiltroDejaSoloLasFilasIgualesHastaQuitarlo)
{
    CarpetaTemporal carpeta;
    Tabla t = TablaDeBusqueda(carpeta.ruta());
    // Walks from primero and joins the IDs of the rows the filter lets through, for example
    // "r1r2".
    const auto visibles = [&t] {
        std::string ids;
        for (t.primero(); !t.fin(); t.siguiente())
            ids += t.texto("ID");
        return ids;
    };
    struct Caso {
        const char* campo;
        std::string valor;
        const char* filas;
    };
    // Each filtrar replaces the previous filter instead of narrowing it: the NOMBRE case after COD
    // B still yields r0, whose COD is A. A value longer than the field matches nothing.
    const Caso casos[] = {
        {"COD", "B", "r1r2"},    {"NOMBRE", Ansi("educación "), "r0r2"},
        {"NOMBRE", "x'y", "r3"}, {"NUM", "", "r2"},
        {"HORAS", "2,5", "r2"},  {"NOMBRE", Ansi("educación física"), ""},
        {"COD", "", "r3"},
    };
    for (const Caso& c : casos) {
        t.filtrar(c.campo, c.valor);
        // After filtrar the current row is the first visible one. With nothing visible, texto
        // gives "", which is what substr of "" gives. numRegistros counts visible rows only, two
        // characters per ID.
        EXPECT_EQ(t.texto("ID"), std::string(c.filas).substr(0, 2)) << c.campo << " = " << c.valor;
        EXPECT_EQ(t.numRegistros(), std::string(c.filas).size() / 2) << c.campo << " = " << c.valor;
        EXPECT_EQ(visibles(), c.filas) << c.campo << " = " << c.valor;
    }
    t.filtrar("COD", "B");
    // Under the COD B filter only r1 and r2 are visible. Ansi("educación") finds r2, because r1
    // has a capital E and r0 is hidden, and r0 cannot be found at all.
    EXPECT_TRUE(t.localizar("NOMBRE", {Ansi("educación")}));
    EXPECT_EQ(t.texto("ID"), "r2");
    EXPECT_FALSE(t.localizar("ID", {"r0"}));
    t.quitarFiltro();
    EXPECT_EQ(t.numRegistros(), 4u);
    EXPECT_EQ(visibles(), "r0r1r2r3");
}

// Lookups and filters go through an index of the character fields; whatever happened to the rows before
// (deleted in the file, appended, edited from one key to another, filtered), the row found is the first
// one a walk in record order would meet, and a filtered walk visits the same rows in the same order.
TEST(Tabla, LaBusquedaPorIndiceDaLaPrimeraFilaComoElRecorrido)
{
    // Builds a step that moves to the row with that ID, puts it in edit, changes one field and
    // posts it. The ASSERT stops only that step's lambda.
    const auto cambiar = [](const char* id, const char* campo, const char* valor) {
        return [=](Tabla& t) {
            ASSERT_TRUE(t.localizar("ID", {id}));
            t.editar();
            t.fijar(campo, valor);
            t.grabar();
        };
    };
    // Builds a step that appends a row with ID, COD and GRUPO, leaving NUM blank.
    const auto agregar = [](const char* id, const char* cod, const char* grupo) {
        return [=](Tabla& t) { Agregar(t, {{"ID", id}, {"COD", cod}, {"GRUPO", grupo}}); };
    };
    struct Caso {
        std::vector<std::function<void(Tabla&)>> antes;
        const char* campos;
        std::vector<std::string> valores;
        const char* fila;    // nullptr: not found
        const char* visitas; // the rows a walk from the first visits afterwards
    };
    const auto filtrar = [](const char* campo, const char* valor) {
        return [=](Tabla& t) { t.filtrar(campo, valor); };
    };
    // r1 and r5 are deleted in the file.
    const Caso casos[] = {
        {{}, "COD", {"B"}, "r2", "r0r2r3r4"},
        {{}, "COD", {"C"}, nullptr, "r0r2r3r4"},
        {{}, "COD;GRUPO", {"B", "1"}, "r4", "r0r2r3r4"},
        {{}, "GRUPO;COD", {"2", "A"}, "r3", "r0r2r3r4"},
        {{}, "COD", {"A   "}, "r0", "r0r2r3r4"},
        {{}, "COD", {" A"}, nullptr, "r0r2r3r4"},
        {{}, "COD;NUM", {"B", "4"}, "r4", "r0r2r3r4"},
        {{}, "COD;NUM", {"B", "9"}, nullptr, "r0r2r3r4"},
        {{filtrar("GRUPO", "2")}, "COD", {"A"}, "r3", "r2r3"},
        {{filtrar("GRUPO", "2")}, "COD", {"B"}, "r2", "r2r3"},
        {{filtrar("GRUPO", "1")}, "COD;GRUPO", {"B", "2"}, nullptr, "r0r4"},
        {{filtrar("COD", "B")}, "ID", {"r1"}, nullptr, "r2r4"},
        {{filtrar("COD", "C")}, "GRUPO", {"1"}, nullptr, ""},
        {{filtrar("COD", "ABCDE")}, "GRUPO", {"1"}, nullptr, ""},
        {{filtrar("NUM", "4")}, "COD", {"B"}, "r4", "r4"},
        {{cambiar("r0", "COD", "B")}, "COD", {"A"}, "r3", "r0r2r3r4"},
        {{cambiar("r0", "COD", "B")}, "COD", {"B"}, "r0", "r0r2r3r4"},
        {{cambiar("r2", "COD", "X")}, "COD", {"B"}, "r4", "r0r2r3r4"},
        {{cambiar("r2", "COD", "X"), cambiar("r2", "COD", "B")}, "COD", {"B"}, "r2", "r0r2r3r4"},
        {{cambiar("r2", "GRUPO", "1")}, "COD;GRUPO", {"B", "1"}, "r2", "r0r2r3r4"},
        {{agregar("r6", "C", "1")}, "COD", {"C"}, "r6", "r0r2r3r4r6"},
        {{agregar("r6", "A", "1")}, "COD", {"A"}, "r0", "r0r2r3r4r6"},
        {{agregar("r6", "A", "1"), cambiar("r0", "COD", "Z")}, "COD", {"A"}, "r3", "r0r2r3r4r6"},
        {{filtrar("COD", "B"), agregar("r6", "B", "3")}, "GRUPO", {"3"}, "r6", "r2r4r6"},
        {{filtrar("COD", "B"), cambiar("r4", "COD", "A")}, "GRUPO", {"1"}, nullptr, "r2"},
        {{filtrar("COD", "A"), cambiar("r0", "COD", "B"), filtrar("COD", "B")}, "GRUPO", {"1"}, "r0", "r0r2r4"},
    };
    // Each row string is a deletion flag, then ID (2), COD (4), GRUPO (1) and NUM (2). So " r0A
    // 1 3" is r0 with COD "A   ", GRUPO "1" and NUM " 3".
    const std::vector<Campo> campos = {{"ID", 'C', 2}, {"COD", 'C', 4}, {"GRUPO", 'C', 1}, {"NUM", 'N', 2}};
    const std::vector<std::string> filas = {" r0A   1 3", "*r1B   1 4", " r2B   2 5",
                                            " r3A   2 6", " r4B   1 4", "*r5C   1 7"};
    // With indicePrevio, one localizar runs before the steps, so the index already exists and must
    // follow each append, edit and filter. Without it, the first lookup happens after the changes.
    for (const bool indicePrevio : {false, true}) {
        for (const Caso& c : casos) {
            const std::string caso = std::string(c.campos) + " = " + c.valores[0] +
                                     (indicePrevio ? " (índice ya construido)" : "") + " tras " +
                                     std::to_string(c.antes.size()) + " cambios";
            // Each case gets a fresh folder and file, so no change carries over to the next case.
            CarpetaTemporal carpeta;
            EscribirFichero(carpeta / "INDICE.DBF", BytesDbf(0x03, campos, filas));
            Tabla t = Tabla::abrir(carpeta.ruta(), "INDICE");
            if (indicePrevio) t.localizar(c.campos, c.valores);
            for (const auto& paso : c.antes)
                paso(t);
            // The row current before the lookup, which a miss must leave unchanged.
            const std::string antes = t.texto("ID");
            EXPECT_EQ(t.localizar(c.campos, c.valores), c.fila != nullptr) << caso;
            EXPECT_EQ(t.texto("ID"), c.fila ? c.fila : antes) << caso;
            std::string visitas;
            // After the lookup, a walk from the first row must visit exactly the rows in visitas,
            // and numRegistros must agree with it.
            for (t.primero(); !t.fin(); t.siguiente())
                visitas += t.texto("ID");
            EXPECT_EQ(visitas, c.visitas) << caso;
            EXPECT_EQ(t.numRegistros(), visitas.size() / 2) << caso;
        }
    }
}

TEST(Tabla, EscribeNumerosYLogicosDadosComoTexto)
{
    struct Caso {
        const char* campo;
        std::string valor;
        const char* leido; // nullptr: refused
    };
    // The cases run in order on one appended row, and a refused value throws Error. Integers take
    // a sign, surrounding blanks and "1,00", and refuse fractions, exponents, doubled signs, two
    // commas and 99999999999. Floats take "3." and ".5". Logicals take S, n, true and Y. Character
    // values are cut to 5 and lose trailing blanks.
    const Caso casos[] = {
        {"N", "4", "4"},
        {"N", "-12", "-12"},
        {"N", "1,00", "1"},
        {"N", " 7 ", "7"},
        {"N", "", ""},
        {"N", "+8", "8"},
        {"N", "2.5", nullptr},
        {"N", "12a", nullptr},
        {"N", "1e3", nullptr},
        {"N", "--1", nullptr},
        {"N", "1,0,0", nullptr},
        {"N", "99999999999", nullptr},
        {"F", "2.5", "2.5"},
        {"F", "1,00", "1"},
        {"F", "-0,25", "-0.25"},
        {"F", "", ""},
        {"F", "3.", "3"},
        {"F", ".5", "0.5"},
        {"F", "abc", nullptr},
        {"F", "1.2.3", nullptr},
        {"F", "12345678901234567", nullptr},
        {"L", "S", "T"},
        {"L", "n", "F"},
        {"L", "true", "T"},
        {"L", "Y", "T"},
        {"L", "", ""},
        {"L", "x", nullptr},
        {"C", "abcdefgh", "abcde"},
        {"C", "a  ", "a"},
    };
    CarpetaTemporal carpeta;
    Tabla t = Tabla::crear(carpeta.ruta(), "VALORES",
                           {CampoEntero("N"), CampoFlotante("F"), CampoLogico("L"), CampoCaracter("C", 5)});
    // Fields can be set only once a row is being appended.
    t.agregar();
    for (const Caso& c : casos) {
        if (c.leido) {
            t.fijar(c.campo, c.valor);
            EXPECT_EQ(t.texto(c.campo), c.leido) << c.campo << " = " << c.valor;
        } else {
            EXPECT_THROW(t.fijar(c.campo, c.valor), Error) << c.campo << " = " << c.valor;
        }
    }
    t.fijarLogico("L", false);
    EXPECT_FALSE(t.logico("L"));
}

TEST(Tabla, LosMensajesNombranValorCampoYTabla)
{
    CarpetaTemporal carpeta;
    Tabla t =
        Tabla::crear(carpeta.ruta(), "ORIGENES_C", {CampoCaracter("C_ORIHOR", 5), CampoEntero("X_CATORIHOR")});
    // Setting a field before agregar or editar is refused with a message naming the field and the
    // table.
    EXPECT_EQ(
        MensajeDe([&] { t.fijar("X_CATORIHOR", "1"); }),
        "No se puede fijar el campo X_CATORIHOR de la tabla ORIGENES_C: la tabla no está en alta ni en edición");
    EXPECT_THROW(t.grabar(), Error);
    // grabar needs a row in append or edit, and editar needs a current row; neither exists yet.
    EXPECT_THROW(t.editar(), Error); // no current row
    t.agregar();
    EXPECT_EQ(MensajeDe([&] { t.fijar("X_CATORIHOR", "12a"); }),
              "'12a' no es un valor entero válido para el campo X_CATORIHOR de ORIGENES_C");
    const std::string sinCampo =
        "La tabla ORIGENES_C (" + (carpeta / "ORIGENES_C.DBF").string() +
        ") no tiene el campo NADA: no la escribió este programa o la cambió otro; exporte de "
        "nuevo las tablas de trabajo.";
    EXPECT_EQ(MensajeDe([&] { t.fijar("NADA", "1"); }), sinCampo);
    EXPECT_EQ(MensajeDe([&] { (void)t.texto("NADA"); }), sinCampo);
    // entero on a character field parses its text after trimming blanks, which is why the message
    // names "12a".
    t.fijar("C_ORIHOR", " 12a ");
    EXPECT_EQ(MensajeDe([&] { (void)t.entero("C_ORIHOR"); }),
              "'12a' no es un valor entero válido para el campo C_ORIHOR de ORIGENES_C");
    t.fijar("C_ORIHOR", " 12 ");
    EXPECT_EQ(t.entero("C_ORIHOR"), 12);
    // An empty character field holds no integer and throws, unlike the blank numeric fields that
    // read as 0 in LeeLoQueEscribio.
    t.fijar("C_ORIHOR", "");
    EXPECT_THROW((void)t.entero("C_ORIHOR"), Error);
    t.cerrar();
    // Once closed, moving in the table throws a message naming it.
    EXPECT_EQ(MensajeDe([&] { t.primero(); }), "La tabla ORIGENES_C está cerrada");
    EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "NOHAY"); }),
              "No existe la tabla NOHAY en la carpeta " + carpeta.ruta().string());
}

TEST(Tabla, AltaYEdicionSiguenLaFilaQueSeEscribe)
{
    CarpetaTemporal carpeta;
    {
        Tabla t = Tabla::crear(carpeta.ruta(), "PROFT", {CampoCaracter("ABREV", 4)});
        t.agregar();
        t.fijar("ABREV", "A");
        t.agregar(); // posts A
        t.fijar("ABREV", "B");
        t.grabar();
        EXPECT_EQ(t.texto("ABREV"), "B");
        // grabar already posted B. Finding A leaves the append and makes A current for editing.
        ASSERT_TRUE(t.localizar("ABREV", {"A"}));
        t.editar();
        t.fijar("ABREV", "AA");
        t.siguiente(); // moving posts the edit
        EXPECT_EQ(t.texto("ABREV"), "B");
        t.agregar();
        t.fijar("ABREV", "C"); // closing posts it
        t.cerrar();
    }
    // A reopened table starts on its first row, so the loop needs no primero.
    Tabla t = Tabla::abrir(carpeta.ruta(), "PROFT", Acceso::Compartido);
    std::string abrevs;
    for (; !t.fin(); t.siguiente())
        abrevs += t.texto("ABREV") + ",";
    // Rows keep their append order: A edited to AA, then B, then C, the last posted by cerrar.
    EXPECT_EQ(abrevs, "AA,B,C,");
    // A shared open is read-only, so appending and editing are both refused.
    EXPECT_EQ(MensajeDe([&] { t.agregar(); }),
              "La tabla PROFT está abierta solo para lectura; no se puede modificar");
    EXPECT_THROW(t.editar(), Error);
}

TEST(Tabla, LosNombresCasanConLosFicherosSinDistinguirMayusculas)
{
    CarpetaTemporal carpeta;
    // crear stores the name upper case with a .DBF extension.
    Tabla::crear(carpeta.ruta(), "CursosT", {CampoCaracter("CLAVE", 10)}).cerrar();
    EXPECT_TRUE(fs::exists(carpeta / "CURSOST.DBF"));
    for (const char* nombre : {"CursosT", "cursost", "CURSOST.DBF", "cursost.dbf"}) {
        EXPECT_TRUE(Tabla::existe(carpeta.ruta(), nombre)) << nombre;
        // nombre() returns the name as given, without the extension: the first 7 characters cover
        // both "CURSOST.DBF" and "cursost.dbf".
        EXPECT_EQ(Tabla::abrir(carpeta.ruta(), nombre).nombre(), std::string(nombre).substr(0, 7)) << nombre;
    }
    // A prefix of an existing name does not count as a match.
    EXPECT_FALSE(Tabla::existe(carpeta.ruta(), "CURSOS"));
    fs::rename(carpeta / "CURSOST.DBF", carpeta / "cursost.dbf");
    EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "CURSOST"));
    // crear refuses a name that already exists in any case.
    EXPECT_THROW(Tabla::crear(carpeta.ruta(), "CURSOST", {CampoCaracter("CLAVE", 10)}), Error);
    // A name that leads out of the folder is refused.
    EXPECT_THROW(Tabla::abrir(carpeta.ruta(), "../CURSOST"), Error);
}

TEST(Tabla, BorrarQuitaTablaEIndiceConCualquierMayuscula)
{
    CarpetaTemporal carpeta;
    // These files hold "x" instead of a table; borrar removes them without reading them.
    EscribirFichero(carpeta / "ASIGT.DBF", "x");
    EscribirFichero(carpeta / "asigt.mdx", "x");
    EscribirFichero(carpeta / "ASIGT2.DBF", "x");
    // The name matches ASIGT.DBF and asigt.mdx whatever their case, but not ASIGT2.DBF, which only
    // shares a prefix.
    Tabla::borrar(carpeta.ruta(), "AsigT.dbf");
    EXPECT_FALSE(fs::exists(carpeta / "ASIGT.DBF"));
    EXPECT_FALSE(fs::exists(carpeta / "asigt.mdx"));
    EXPECT_TRUE(fs::exists(carpeta / "ASIGT2.DBF"));
    // Deleting a table that no longer exists is not an error.
    EXPECT_NO_THROW(Tabla::borrar(carpeta.ruta(), "ASIGT"));

    // While this Tabla holds the file, borrar throws and the file stays.
    Tabla abierta = Tabla::crear(carpeta.ruta(), "ASIGT", {CampoCaracter("C", 1)});
    EXPECT_THROW(Tabla::borrar(carpeta.ruta(), "ASIGT"), Error);
    EXPECT_TRUE(fs::exists(carpeta / "ASIGT.DBF"));
}

TEST(Tabla, LosBloqueosDejanFueraAOtrosUsuarios)
{
    struct Caso {
        Acceso primero;
        Acceso segundo;
        bool admitido;
    };
    // Only two shared opens can coexist; exclusive access on either side shuts out the other.
    const Caso casos[] = {{Acceso::Compartido, Acceso::Compartido, true},
                          {Acceso::Compartido, Acceso::Exclusivo, false},
                          {Acceso::Exclusivo, Acceso::Compartido, false},
                          {Acceso::Exclusivo, Acceso::Exclusivo, false}};
    CarpetaTemporal carpeta;
    Tabla::crear(carpeta.ruta(), "AULAT", {CampoCaracter("C", 1)}).cerrar();
    for (const Caso& c : casos) {
        // primera lives for one loop pass, so its lock is released before the next case opens the
        // table.
        Tabla primera = Tabla::abrir(carpeta.ruta(), "AULAT", c.primero);
        if (c.admitido)
            EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "AULAT", c.segundo));
        else
            EXPECT_THROW(Tabla::abrir(carpeta.ruta(), "AULAT", c.segundo), Error);
    }
}

// A run that reads a field of a table another program made refuses a kind of field that does not hold
// what it reads, rather than reading its raw bytes.
TEST(Tabla, ComprobarTiposNombraCampoTipoHalladoYTiposAdmitidos)
{
    struct Caso {
        unsigned char version;
        char tipo;
        int ancho;
        const char* descripcion;
        bool texto, numero, fecha; // admitted when read as each
    };
    // Each case gives the version byte, type letter and width, the description the message must
    // use, and which readings are admitted. A character field may be read any way, numeric types
    // only as numbers, 'D' only as a date. The same letter can be described differently by width
    // or version: 'B' 8 wide in 0x30 is a double, 10 wide in 0x04 is binary.
    const Caso casos[] = {
        {0x03, 'C', 10, "carácter", true, true, true},
        {0x03, 'N', 5, "numérico", false, true, false},
        {0x03, 'F', 20, "flotante", false, true, false},
        {0x30, 'I', 4, "entero", false, true, false},
        {0x04, 'I', 4, "entero", false, true, false},
        {0x04, '+', 4, "autoincremento", false, true, false},
        {0x04, 'O', 8, "doble", false, true, false},
        {0x30, 'B', 8, "doble", false, true, false},
        {0x30, 'Y', 8, "moneda", false, true, false},
        {0x03, 'D', 8, "fecha", false, false, true},
        {0x30, 'T', 8, "fecha y hora", false, false, false},
        {0x03, 'L', 1, "lógico", false, false, false},
        {0x83, 'M', 10, "memo", false, false, false},
        {0x04, 'B', 10, "binario", false, false, false},
        {0xF5, 'G', 10, "general", false, false, false},
        {0x04, '@', 8, "fecha y hora", false, false, false},
        {0x03, 'I', 2, "entero de ancho 2", false, false, false},
        {0x03, 'X', 3, "desconocido ('X')", false, false, false},
    };
    CarpetaTemporal carpeta;
    const std::string ruta = (carpeta / "SOLUC.DBF").string();
    for (const Caso& c : casos) {
        // Before each case the table is rewritten with no rows, since only its header matters
        // here.
        EscribirFichero(carpeta / "SOLUC.DBF",
                        BytesDbf(c.version, {{"PROF", 'C', 3}, {"DIA", c.tipo, c.ancho}}, {}));
        const Tabla t = Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido);
        // Each reading is paired with the list of types its refusal message names.
        const std::pair<Lectura, std::string> lecturas[] = {{Lectura::Texto, "carácter"},
                                                            {Lectura::Numero, "carácter o numérico"},
                                                            {Lectura::Fecha, "carácter o fecha"}};
        const bool admitida[] = {c.texto, c.numero, c.fecha};
        for (std::size_t i = 0; i < std::size(lecturas); ++i) {
            const auto& [lectura, tipos] = lecturas[i];
            EXPECT_EQ(MensajeDe([&] {
                          // The field name in the request matches in any case ("dia" finds DIA).
                          t.comprobarTipos({{"PROF", Lectura::Texto}, {"dia", lectura}});
                      }),
                      admitida[i] ? "(sin error)"
                                  : "El campo DIA de la tabla SOLUC (" + ruta + ") es de tipo " + c.descripcion +
                                        " y debe ser de tipo " + tipos + ".")
                << c.tipo << c.ancho << " leído como " << tipos;
        }
        EXPECT_NO_THROW(t.comprobarTipos({{"HORA", Lectura::Numero}})); // left to whoever reads it
    }
}

// The rows of an open table are held in memory: a file larger than any school's table is refused before
// it is read, naming the table and the limit.
TEST(Tabla, UnaTablaDemasiadoGrandeSeRechazaSinLeerla)
{
    CarpetaTemporal carpeta;
    CrearTablaPrueba(carpeta.ruta(), "SOLUC", {CampoCaracter("PROF", 10)}, {{"AAA"}});
    // 256u << 20 is 268435456 bytes, exactly 256 MB. One byte more is refused, and the message
    // reports 257 MB, so the size is rounded up.
    fs::resize_file(carpeta / "SOLUC.DBF", (256u << 20) + 1); // sparse: no disk is used
    EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido); }),
              "La tabla SOLUC (" + (carpeta / "SOLUC.DBF").string() +
                  ") es demasiado grande para una tabla de trabajo (257 MB; como mucho 256 MB)");
}

// Opens the table and reads every field of every row; only Error may come out.
void LeerEntera(const fs::path& carpeta, const std::string& nombre)
{
    Tabla t = Tabla::abrir(carpeta, nombre, Acceso::Compartido);
    // A table opens on its first row, so this walk covers every visible row.
    for (; !t.fin(); t.siguiente())
        for (const Campo& campo : t.campos())
            (void)t.texto(campo.nombre);
}

TEST(Tabla, LasTablasRarasPeroSanasSeLeenSinRiesgo)
{
    CarpetaTemporal carpeta;
    // A field width is stored in one byte, so 255 is the widest a field can be.
    const std::string ancho(255, 'w');
    EscribirFichero(carpeta / "ANCHA.DBF",
                    BytesDbf(0x03, {{"TEXTO", 'C', 255}, {"RARO", 'X', 3}}, {" " + ancho + "abc"}));
    Tabla ancha = Tabla::abrir(carpeta.ruta(), "ANCHA", Acceso::Compartido);
    EXPECT_EQ(ancha.texto("TEXTO"), ancho);
    EXPECT_EQ(ancha.texto("RARO"), "abc"); // an unknown type reads as its bytes
    // entero refuses a field of an unknown type.
    EXPECT_THROW(ancha.entero("RARO"), Error);

    EscribirFichero(carpeta / "SOLUC.DBF", BytesDbf(0x03, {{"PROF", 'C', 10}, {"DIA", 'N', 1}}, {}));
    // A table with no rows starts at its end, counts 0 rows and finds nothing; filtering it does
    // not throw.
    Tabla vacia = Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido);
    EXPECT_TRUE(vacia.fin());
    EXPECT_EQ(vacia.numRegistros(), 0u);
    EXPECT_FALSE(vacia.localizar("PROF", {"AAA"}));
    vacia.filtrar("PROF", "AAA");
    EXPECT_TRUE(vacia.fin());
}

TEST(Tabla, LasCabecerasDanadasOCortadasSeAvisanSinLeerse)
{
    CarpetaTemporal carpeta;
    // BUENA is created, closed and reopened to append two rows, so it holds two 8-byte records.
    Tabla::crear(carpeta.ruta(), "BUENA", {CampoCaracter("C", 3), CampoEntero("N")}).cerrar();
    {
        Tabla t = Tabla::abrir(carpeta.ruta(), "BUENA");
        Agregar(t, {{"C", "abc"}, {"N", "1"}});
        Agregar(t, {{"C", "de"}, {"N", "2"}});
    }
    const std::string buena = LeerFichero(carpeta / "BUENA.DBF");
    // 68 + 2 × 48 + 1 = 165 header bytes. Each record is 1 + 3 + 4 = 8 bytes.
    const std::size_t cabecera = 68 + 2 * 48 + 1;
    struct Caso {
        const char* que;
        std::function<std::string(std::string)> cambio;
    };
    // Builds a change that overwrites bytes.size() bytes of the file starting at offset i.
    const auto poner = [](std::size_t i, std::string bytes) {
        return [i, bytes](std::string b) { return b.replace(i, bytes.size(), bytes); };
    };
    // The offsets follow the first test: 4 is the record count, 8 the header length, 10 the record
    // length and 68 the first descriptor. 68 + 48 + 33 is the second field's width, cabecera is
    // the first record's deletion flag, and cabecera + 8 is the second record's.
    const Caso casos[] = {
        {"fichero vacío", [](std::string) { return std::string(); }},
        {"10 bytes", [](std::string b) { return b.substr(0, 10); }},
        {"cabecera del nivel 7 cortada", [](std::string b) { return b.substr(0, 50); }},
        {"descripción de campos cortada", [](std::string b) { return b.substr(0, 100); }},
        {"versión desconocida", poner(0, std::string(1, '\0'))},
        {"longitud de cabecera 0", poner(8, BytesLe(0, 2))},
        {"longitud de cabecera más allá del final", poner(8, BytesLe(0xFFFF, 2))},
        {"longitud de cabecera dentro de la descripción de campos", poner(8, BytesLe(100, 2))},
        {"sin marca de fin", poner(cabecera - 1, "X")},
        {"registro más corto que sus campos", poner(10, BytesLe(5, 2))},
        {"longitud de registro 0", poner(10, BytesLe(0, 2))},
        {"más registros que datos", poner(4, BytesLe(3, 4))},
        {"número de registros enorme", poner(4, BytesLe(0xFFFFFFFF, 4))},
        {"último registro cortado", [](std::string b) { return b.substr(0, b.size() - 3); }},
        {"campo sin nombre", poner(68, std::string(1, '\0'))},
        {"campo de ancho 0", poner(68 + 48 + 33, std::string(1, '\0'))},
        {"ningún campo", poner(68, "\x0D")},
        {"marca de borrado que no es blanco ni *", poner(cabecera, "X")},
        {"segundo registro desplazado", poner(cabecera + 1 + 3 + 4, "Z")},
    };
    for (const Caso& c : casos) {
        EscribirFichero(carpeta / "MALA.DBF", c.cambio(buena));
        const std::string mensaje = MensajeDe([&] { LeerEntera(carpeta.ruta(), "MALA"); });
        // Each damage only has to produce a message that names the table MALA; the rest of the
        // wording may vary.
        EXPECT_NE(mensaje.find("La tabla MALA"), std::string::npos) << c.que << ": " << mensaje;
    }
    // Any single damaged header byte gives a table that opens and reads whole, or the error that names the
    // damaged file. Each is read in a child process, so that a crash is reported as one.
    const std::string danada = "La tabla MALA (" + (carpeta / "MALA.DBF").string() + ") está dañada: ";
    // 165 header bytes times four values gives 660 child runs.
    for (std::size_t i = 0; i < cabecera; ++i)
        for (const char valor : {'\0', '\x0D', '\x7F', '\xFF'}) {
            std::string mala = buena;
            mala[i] = valor;
            EscribirFichero(carpeta / "MALA.DBF", mala);
            const std::string salida = EnProcesoHijo([&] {
                std::cout << MensajeDe([&] { LeerEntera(carpeta.ruta(), "MALA"); });
                return 0;
            });
            // The child's output ends with "|salida=" and its exit code. It is accepted only as
            // "(sin error)" or the damaged-table message, and only with exit code 0.
            EXPECT_TRUE(salida == "(sin error)|salida=0" ||
                        (salida.starts_with(danada) && salida.ends_with("|salida=0")))
                << "byte " << i << " = " << static_cast<int>(static_cast<unsigned char>(valor)) << ": " << salida;
        }
}

} // namespace
