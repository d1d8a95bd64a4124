/*
 * Checks the byte-level rules of the text helpers: trimming only spaces, left and right cuts
 * clamped to the length, extraction of capitals, initials, digit sums, and ASCII versus
 * Windows-1252 uppercasing. It also checks round trips between Windows-1252 and UTF-8, '?' for
 * anything unconvertible, strict integer reading, name comparison that ignores case only for A to
 * Z, and UTF-8 validity.
 */
#include "apoyo/Apoyo.h"
#include "text/Texto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::HasSubstr;

namespace {

struct Caso {
    std::function<std::string(std::string)> funcion;
    std::string entrada;
    std::string esperado;
};

TEST(Texto, CadaAyudaSigueSuReglaSobreLosBytes)
{
    // izq and der fix n in advance, so each helper fits the one-argument funcion of Caso.
    const auto izq = [](int n) { return [n](std::string t) { return Izquierda(t, n); }; };
    const auto der = [](int n) { return [n](std::string t) { return Derecha(t, n); }; };
    const Caso casos[] = {
        {QuitaBlancos, "", ""},
        {QuitaBlancos, "   ", ""},
        {QuitaBlancos, "  a  b  ", "a  b"},
        {QuitaBlancos, "a\t", "a\t"},
        {QuitaBlancos, "\xA0x\xA0", "\xA0x\xA0"},
        {QuitaBlancosDer, "  a  ", "  a"},
        {QuitaBlancosIzq, "  a  ", "a  "},
        {izq(3), "abc", "abc"},
        {izq(5), "abc", "abc"},
        {izq(2), "abc", "ab"},
        {izq(0), "abc", ""},
        {izq(-1), "abc", ""},
        {der(2), "ABCDE", "DE"},
        {der(5), "ABCDE", "ABCDE"},
        {der(9), "ABCDE", "ABCDE"},
        {der(0), "ABCDE", ""},
        {SoloMayusculas, Ansi("Educación Física 2º ESO"), "EFESO"},
        {SoloMayusculas, Ansi("ÑÉx"), ""},
        {Iniciales, "Lengua Castellana y Literatura", "CyL"},
        {Iniciales, "Palabra", ""},
        {Iniciales, "A  B", " B"},
        {Iniciales, "A ", ""},
        {SumaDigitos, "2017", "10"},
        {SumaDigitos, "", "0"},
        {SumaDigitos, "0007", "7"},
        {MayusculasAscii, Ansi("educación ñ"), Ansi("EDUCACIóN ñ")},
        {MayusculasWindows1252, "abc xyz", "ABC XYZ"},
        {MayusculasWindows1252, Ansi("educación ñ"), Ansi("EDUCACIÓN Ñ")},
        {MayusculasWindows1252, Ansi("àéþ÷"), Ansi("ÀÉÞ÷")},
        {MayusculasWindows1252, Ansi("šœžÿ"), Ansi("ŠŒŽŸ")},
        {MayusculasWindows1252, Ansi("ßµ ÀZ 1{}`@"), Ansi("ßµ ÀZ 1{}`@")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.funcion(c.entrada), c.esperado) << "entrada: " << c.entrada;
}

// 26 letters a-z, 30 of à-þ (all but ÷), š, œ, ž and ÿ: every other byte stays as it is.
TEST(Texto, MayusculasWindows1252CambiaSoloLasSesentaMinusculas)
{
    int cambiados = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (MayusculasWindows1252(byte) != byte) ++cambiados;
        // Uppercasing twice gives the same as once, for every byte.
        EXPECT_EQ(MayusculasWindows1252(MayusculasWindows1252(byte)), MayusculasWindows1252(byte)) << b;
    }
    // 26 + 30 + 4 = 60 changed bytes.
    EXPECT_EQ(cambiados, 60);
}

TEST(Texto, SumaDigitosNombraElTextoQueNoPuedeConvertir)
{
    for (const char* malo : {"1 2", "-1", "1a", "+3"}) {
        // A sign, a space or a letter is refused, and the message quotes the input between single
        // quotes.
        EXPECT_THAT(MensajeDe([&] { SumaDigitos(malo); }), HasSubstr(std::string("'") + malo + "'"));
    }
}

TEST(Texto, LasConversionesDeWindows1252ConservanCadaByte)
{
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos += static_cast<char>(b);
    // All 256 bytes survive the round trip, including bytes such as 0x81, which maps to U+0081.
    EXPECT_EQ(Utf8AAnsi(AnsiAUtf8(todos)), todos);

    // 0x80 is the euro sign in Windows-1252.
    EXPECT_EQ(AnsiAUtf8("\x80"), "\u20AC");
    EXPECT_EQ(AnsiAUtf8("\x81"), "\u0081");
    EXPECT_EQ(Utf8AAnsi("Ética €"), "\xC9tica \x80");
}

TEST(Texto, CadaCaracterFueraDeWindows1252DaUnaInterrogacion)
{
    const struct {
        std::string utf8, ansi;
    } casos[] = {
        {"a\u4E2Db", "a?b"},     // CJK
        {"\U0001F600", "?"},     // 4-byte sequence
        {"x\xC3", "x?"},         // truncated sequence
        {"\xC0\xAF", "??"},      // overlong form
        {"\xED\xA0\x80", "???"}, // surrogate
        {"\xFF", "?"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Utf8AAnsi(c.utf8), c.ansi);
}

TEST(Texto, LecturaEstrictaDeEnteros)
{
    long long v = 0;
    EXPECT_TRUE(LeerEnteroEstricto("-12", v));
    EXPECT_EQ(v, -12);
    // Refused: empty text, surrounding spaces, a comma, a bare sign, trailing letters, and
    // nineteen nines, which exceed long long's maximum of 9223372036854775807.
    for (const char* malo : {"", " 1", "1 ", "1,0", "+", "12a", "9999999999999999999"})
        EXPECT_FALSE(LeerEnteroEstricto(malo, v)) << malo;
}

TEST(Texto, LosNombresSeComparanSinDistinguirMayusculasSoloDeAaZ)
{
    EXPECT_TRUE(IgualesSinMayusculas("Transformadores", "TRANSFORMADORES"));
    EXPECT_TRUE(IgualesSinMayusculas("", ""));
    EXPECT_FALSE(IgualesSinMayusculas("ABREV", "ABREV2"));
    // ñ and Ñ count as different, since only A to Z are folded.
    EXPECT_FALSE(IgualesSinMayusculas(Ansi("año"), Ansi("AÑO")));
}

} // namespace

TEST(Texto, EsUtf8SoloConSecuenciasBienFormadas)
{
    // Overlong forms, surrogates, truncated sequences and a lone Latin-1 byte such as 0xED fail; a
    // well-formed four-byte sequence passes.
    const struct {
        std::string texto;
        bool utf8;
    } casos[] = {
        {"", true},
        {"ASCII", true},
        {"María", true},
        {"\xE2\x82\xAC", true},
        {"Mar\xED"
         "a",
         false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF0\x9F\x98\x80", true},
        {"\xE2\x82", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EsUtf8(c.texto), c.utf8) << AnsiAUtf8(c.texto);
}
