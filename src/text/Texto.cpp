/*
 * Text helpers for the space-padded Windows-1252 strings of the working tables and the UTF-8 text
 * of the reports. Trimming removes only spaces, not tabs or line breaks. AnsiAUtf8 maps each byte
 * to a code point through PuntoDeCodigo and encodes it. Utf8AAnsi decodes with LeerUtf8 and maps
 * each point back with ByteAnsi, writing '?' for malformed bytes or points that have no byte.
 */
#include "text/Texto.h"

#include "base/Error.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char kBlanco = ' ';

// Unicode code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined map to
// the C1 control of the same value so that every byte survives a round trip.
constexpr std::array<std::uint16_t, 32> kZona80 = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint32_t PuntoDeCodigo(unsigned char byte)
{
    // Bytes below 0x80 and from 0xA0 to 0xFF keep their value as their code point; only the 32
    // bytes in between go through the table.
    return (byte >= 0x80 && byte <= 0x9F) ? kZona80[byte - 0x80] : byte;
}

int ByteAnsi(std::uint32_t punto)
{
    if (punto < 0x80 || (punto >= 0xA0 && punto <= 0xFF)) return static_cast<int>(punto);
    // A linear search of the 32 entries; a point found nowhere gives -1.
    for (std::size_t i = 0; i < kZona80.size(); ++i)
        if (kZona80[i] == punto) return static_cast<int>(0x80 + i);
    return -1;
}

void AnadirUtf8(std::string& salida, std::uint32_t punto)
{
    // Points reaching this function come from PuntoDeCodigo and are at most 0xFFFF, so three bytes
    // always suffice. For example, 0xE9 becomes C3 A9.
    if (punto < 0x80) {
        salida += static_cast<char>(punto);
    } else if (punto < 0x800) {
        salida += static_cast<char>(0xC0 | (punto >> 6));
        salida += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        salida += static_cast<char>(0xE0 | (punto >> 12));
        salida += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (punto & 0x3F));
    }
}

// The character that starts at byte i: its length in bytes, or 0 when the bytes there are not
// well-formed UTF-8 (cut short, overlong, a surrogate or past U+10FFFF).
std::size_t LeerUtf8(std::string_view utf8, std::size_t i, std::uint32_t& punto)
{
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    // The lead byte sets the length: 0xxxxxxx gives one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. A continuation byte or a lead of 0xF8 or above gives 0.
    const std::size_t largo = b0 < 0x80           ? 1
                              : (b0 >> 5) == 0x6  ? 2
                              : (b0 >> 4) == 0xE  ? 3
                              : (b0 >> 3) == 0x1E ? 4
                                                  : 0;
    if (largo == 0 || i + largo > utf8.size()) return 0;
    // The mask keeps the lead byte's payload: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    punto = largo == 1 ? b0 : (b0 & (0x7F >> largo));
    for (std::size_t k = 1; k < largo; ++k) {
        const auto b = static_cast<unsigned char>(utf8[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        punto = (punto << 6) | (b & 0x3F);
    }
    static constexpr std::uint32_t kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimo rejects overlong forms; for example, C0 80 decodes to 0, which is below 0x80.
    if (punto < kMinimo[largo] || (punto >= 0xD800 && punto <= 0xDFFF) || punto > 0x10FFFF) return 0;
    return largo;
}

} // namespace

std::string QuitaBlancosDer(std::string texto)
{
    while (!texto.empty() && texto.back() == kBlanco)
        texto.pop_back();
    return texto;
}

std::string QuitaBlancosIzq(std::string texto)
{
    std::size_t inicio = 0;
    while (inicio < texto.size() && texto[inicio] == kBlanco)
        ++inicio;
    return texto.substr(inicio);
}

std::string QuitaBlancos(std::string texto)
{
    return QuitaBlancosIzq(QuitaBlancosDer(std::move(texto)));
}

std::string Izquierda(std::string texto, int n)
{
    // A negative n counts as 0, and an n beyond the length leaves the text whole; Izquierda("J1",
    // 1) gives "J".
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) < texto.size()) texto.resize(static_cast<std::size_t>(n));
    return texto;
}

std::string Derecha(std::string texto, int n)
{
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) < texto.size())
        return texto.substr(texto.size() - static_cast<std::size_t>(n));
    return texto;
}

std::string SoloMayusculas(std::string texto)
{
    // Removes every byte outside ASCII A to Z, including digits and accented capitals.
    std::erase_if(texto, [](char c) { return c < 'A' || c > 'Z'; });
    return texto;
}

// The text helpers take their text by value, even where a reference would do (here and in SumaDigitos).
std::string Iniciales(std::string texto) // NOLINT(performance-unnecessary-value-param)
{
    std::string resultado;
    // Takes the character after each space, so the first word counts only after a leading space: "
    // Ana Gil" gives "AG" and "Ana Gil" gives "G".
    for (std::size_t p = 0; p + 1 < texto.size(); ++p)
        if (texto[p] == kBlanco) resultado += texto[p + 1];
    return resultado;
}

std::string SumaDigitos(std::string texto) // NOLINT(performance-unnecessary-value-param)
{
    long long suma = 0;
    for (char c : texto) {
        // An empty text sums to "0", and "123" gives "6". Any other character, a sign included,
        // throws with the text shown in UTF-8.
        if (c < '0' || c > '9')
            throw Error("'" + AnsiAUtf8(texto) + "' no es un valor entero válido: el carácter '" +
                        AnsiAUtf8(std::string(1, c)) + "' no es una cifra");
        suma += c - '0';
    }
    return std::to_string(suma);
}

std::string MayusculasAscii(std::string texto)
{
    for (char& c : texto)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return texto;
}

std::string MayusculasWindows1252(std::string texto)
{
    for (char& c : texto) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters a to z and bytes 0xE0 to 0xFE, skipping 0xF7, move down 0x20 to their capitals.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) // š œ ž
            c = static_cast<char>(byte - 0x10);
        else if (byte == 0xFF) // ÿ
            c = static_cast<char>(0x9F);
    }
    return texto;
}

bool IgualesSinMayusculas(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold. The four-iterator std::equal also makes texts of different lengths
    // unequal.
    const auto mayuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return mayuscula(x) == mayuscula(y); });
}

bool LeerEnteroEstricto(std::string_view texto, long long& valor)
{
    std::size_t i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) negativo = texto[i++] == '-';
    // At most 18 digits keeps the total below 10^18, under the long long limit. An empty text or a
    // lone sign fails, and valor is left unchanged on every failure.
    if (i == texto.size() || texto.size() - i > 18) return false;
    long long total = 0;
    for (; i < texto.size(); ++i) {
        if (texto[i] < '0' || texto[i] > '9') return false;
        total = total * 10 + (texto[i] - '0');
    }
    valor = negativo ? -total : total;
    return true;
}

std::string Utf8AAnsi(std::string_view utf8)
{
    std::string salida;
    salida.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t punto = 0;
        const std::size_t largo = LeerUtf8(utf8, i, punto);
        // A malformed byte becomes one '?' and is skipped alone, so decoding resumes at the next
        // byte.
        if (largo == 0) {
            salida += '?';
            ++i;
            continue;
        }
        const int byte = ByteAnsi(punto);
        salida += byte < 0 ? '?' : static_cast<char>(byte);
        i += largo;
    }
    return salida;
}

bool EsUtf8(std::string_view texto)
{
    std::uint32_t punto = 0;
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t largo = LeerUtf8(texto, i, punto);
        if (largo == 0) return false;
        i += largo;
    }
    return true;
}

std::string AnsiAUtf8(std::string_view ansi)
{
    std::string salida;
    salida.reserve(ansi.size() + ansi.size() / 4);
    for (char c : ansi)
        AnadirUtf8(salida, PuntoDeCodigo(static_cast<unsigned char>(c)));
    return salida;
}
