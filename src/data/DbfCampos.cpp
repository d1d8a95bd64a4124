/*
 * Converts a dBase record's field bytes to text and numbers and back, choosing the conversion by
 * the field's ClaseCampo. TextoCampo and NumeroCampo read a field. CampoVacio and VaciarCampo test
 * for and write the empty value. CodificarCampo writes text given in the table's encoding, and
 * DescribirTipo names the type for messages. Values stay as the table's bytes; AnsiAUtf8 converts
 * them only for the messages of the Errors that ValorNoValido and the coders throw, each naming
 * the field and the table.
 */
#include "base/Error.h"
#include "data/DbfFormato.h"
#include "data/Octetos.h"
#include "text/Texto.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The value of each kind of dBase field, read from its bytes and written into them.

namespace {

// The bound is checked on the absolute value, so the accepted range is -2147483647 to 2147483647.
constexpr std::int64_t kMaxEntero = 2147483647; // the lowest 32-bit value would read back as empty

bool TodoCeros(std::string_view bytes)
{
    for (char c : bytes)
        if (c != 0) return false;
    return true;
}

bool TodoBlancos(std::string_view bytes)
{
    for (char c : bytes)
        if (c != ' ') return false;
    return true;
}

std::string SinBlancos(std::string_view bytes)
{
    return QuitaBlancos(std::string(bytes));
}

std::string Decimal(double valor)
{
    // to_chars in fixed notation without a precision writes the shortest digits that read back as
    // the same double, so 2.5 gives "2.5"; 512 bytes hold any finite double written this way.
    if (valor == 0) return "0"; // also for -0
    char buffer[512];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

// Numeric text as written, without the trailing zero decimals ("4.0000" gives "4").
std::string SinCerosDecimales(std::string texto)
{
    // Only text with a point loses zeros: "0.50" gives "0.5" and "400" stays. "-0.00" shrinks to
    // "-0" and becomes "0".
    if (texto.find('.') == std::string::npos) return texto;
    while (texto.back() == '0')
        texto.pop_back();
    if (texto.back() == '.') texto.pop_back();
    if (texto.empty() || texto == "-" || texto == "+" || texto == "-0" || texto == "+0") return "0";
    return texto;
}

bool LeerDoble(std::string_view texto, double& valor)
{
    // from_chars takes no leading '+'. The rest must be read whole and give a finite value, so
    // "12a" and "inf" fail.
    if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
    if (texto.empty()) return false;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return r.ec == std::errc() && r.ptr == texto.data() + texto.size() && std::isfinite(valor);
}

std::string Fecha(std::string_view bytes)
{
    // Any non-digit, blanks included, returns the stored text trimmed. Eight digits in year,
    // month, day order are rewritten as day/month/year, and all zeros mean no date.
    for (char c : bytes)
        if (c < '0' || c > '9') return SinBlancos(bytes);
    if (bytes == "00000000") return "";
    return std::string(bytes.substr(6, 2)) + "/" + std::string(bytes.substr(4, 2)) + "/" +
           std::string(bytes.substr(0, 4));
}

std::string FechaHora(std::string_view bytes)
{
    // Bytes 0–3 hold a little-endian signed day number, and bytes 4–7 the milliseconds since
    // midnight; both zero is the empty value.
    const long long dia = static_cast<std::int32_t>(Le32(bytes.data()));
    const long long ms = Le32(bytes.data() + 4);
    if (dia == 0 && ms == 0) return "";
    // Julian day number to the Gregorian calendar.
    const long long a = dia + 32044;
    const long long b = (4 * a + 3) / 146097;
    const long long c = a - 146097 * b / 4;
    const long long d = (4 * c + 3) / 1461;
    const long long e = c - 1461 * d / 4;
    // m counts months from March, so m / 10 is 1 for January and February. That moves them to the
    // next year in the year term and back 12 in the month term.
    const long long m = (5 * e + 2) / 153;
    // Milliseconds are cut to whole seconds: 3723000 gives 01:02:03.
    const long long segundos = ms / 1000;
    char texto[96];
    std::snprintf(texto, sizeof texto, "%02lld/%02lld/%04lld %02lld:%02lld:%02lld", e - (153 * m + 2) / 5 + 1,
                  m + 3 - 12 * (m / 10), 100 * b + d - 4800 + m / 10, segundos / 3600, segundos / 60 % 60,
                  segundos % 60);
    return texto;
}

std::string Moneda(std::string_view bytes)
{
    // A signed 64-bit little-endian count of ten-thousandths. The absolute value is taken in
    // unsigned arithmetic so that the most negative value has one too. Traced: -12345 gives "-1"
    // and ".2345", so "-1.2345"; 25000 gives "2.5000", trimmed to "2.5".
    const auto valor = static_cast<std::int64_t>(Le64(bytes.data()));
    const std::uint64_t absoluto =
        valor < 0 ? 0 - static_cast<std::uint64_t>(valor) : static_cast<std::uint64_t>(valor);
    std::string texto = (valor < 0 ? "-" : "") + std::to_string(absoluto / 10000);
    if (const auto fraccion = absoluto % 10000; fraccion != 0) {
        char decimales[8];
        std::snprintf(decimales, sizeof decimales, ".%04u", static_cast<unsigned>(fraccion));
        texto = SinCerosDecimales(texto + decimales);
    }
    return texto;
}

double DobleBE(std::string_view bytes)
{
    constexpr std::uint64_t kSigno = 1ULL << 63;
    std::uint64_t bits = Be64(bytes.data());
    // Undoes the sortable form CodificarCampo writes. A stored value with the sign bit set is
    // non-negative, and that bit is cleared; otherwise every bit was inverted. 1.0 (0x3FF0…) is
    // stored as 0xBFF0… and reads back as 1.0.
    bits = (bits & kSigno) ? bits ^ kSigno : ~bits;
    return std::bit_cast<double>(bits);
}

void CodificarEntero(const CampoDbf& campo, std::string_view valor, char* bytes, const std::string& tabla)
{
    // A blank value writes four zero bytes, which NumeroCampo reports as no value for EnteroBE.
    if (SinBlancos(valor).empty()) {
        std::memset(bytes, 0, 4);
        return;
    }
    double numero = 0;
    // Fractions such as "2.5" and magnitudes beyond kMaxEntero are refused. ValorNoValido throws,
    // so the cast below sees only whole numbers in range.
    if (!LeerNumero(valor, numero) || numero != std::trunc(numero) || std::fabs(numero) > kMaxEntero)
        ValorNoValido(campo, valor, "entero", tabla);
    const auto entero = static_cast<std::uint32_t>(static_cast<std::int32_t>(numero));
    // Big-endian integers flip the sign bit, so 5 is stored as 0x80000005 and -1 as 0x7FFFFFFF,
    // and the bytes sort in numeric order.
    if (campo.clase == ClaseCampo::EnteroBE)
        PonerBe(bytes, entero ^ 0x80000000U, 4);
    else
        PonerLe(bytes, entero, 4);
}

void CodificarNumeroTexto(const CampoDbf& campo, std::string_view valor, char* bytes, const std::string& tabla)
{
    const auto ancho = static_cast<std::size_t>(campo.campo.ancho);
    // The field starts as all spaces, so a blank value leaves it empty and a number ends up
    // right-aligned: with width 6 and 2 decimals, "3,5" becomes "  3.50".
    std::memset(bytes, ' ', ancho);
    if (SinBlancos(valor).empty()) return;
    double numero = 0;
    if (!LeerNumero(valor, numero)) ValorNoValido(campo, valor, "numérico", tabla);
    // dBase always writes a decimal point; printf would follow the desktop's locale and write a comma.
    char texto[512];
    const auto r =
        std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed, campo.campo.decimales);
    const auto largo = static_cast<std::size_t>(r.ptr - texto);
    // A number wider than the field is refused rather than cut.
    if (r.ec != std::errc() || largo > ancho)
        throw Error("'" + AnsiAUtf8(valor) + "' no cabe en el campo " + AnsiAUtf8(campo.campo.nombre) + " de " +
                    tabla);
    std::memcpy(bytes + ancho - largo, texto, largo);
}

// A field the layer passes over as bytes, by its type letter.
std::string DescribirOpaco(const CampoDbf& campo)
{
    const char tipo = campo.campo.tipo;
    const std::string ancho = " de ancho " + std::to_string(campo.campo.ancho);
    switch (tipo) {
    case 'M':
        return "memo";
    case 'B':
        return "binario";
    case 'G':
        return "general";
    case 'P':
        return "imagen";
    case 'W':
        return "blob";
    case 'Q':
        return "binario variable";
    case 'V':
        return "carácter variable";
    case '@':
        return "fecha y hora";
    case '0':
        return "indicadores de nulo";
    // Kinds the layer reads, in a width it cannot read them in.
    case 'L':
        return "lógico" + ancho;
    case 'I':
        return "entero" + ancho;
    case '+':
        return "autoincremento" + ancho;
    case 'O':
        return "doble" + ancho;
    case 'Y':
        return "moneda" + ancho;
    case 'D':
        return "fecha" + ancho;
    case 'T':
        return "fecha y hora" + ancho;
    default:
        break;
    }
    char codigo[32];
    // A printable type letter is shown as it is; any other byte is shown in hexadecimal.
    if (tipo > ' ' && tipo < 0x7F)
        std::snprintf(codigo, sizeof codigo, "desconocido ('%c')", tipo);
    else
        std::snprintf(codigo, sizeof codigo, "desconocido (0x%02X)", static_cast<unsigned char>(tipo));
    return codigo;
}

} // namespace

void ValorNoValido(const CampoDbf& campo, std::string_view valor, const char* clase, const std::string& tabla)
{
    throw Error("'" + AnsiAUtf8(valor) + "' no es un valor " + clase + " válido para el campo " +
                AnsiAUtf8(campo.campo.nombre) + " de " + tabla);
}

// The binary kinds are emptied to zero bytes, which the big-endian kinds read back as no value.
// The kinds stored as text are emptied to spaces.
void VaciarCampo(const CampoDbf& campo, char* bytes)
{
    switch (campo.clase) {
    case ClaseCampo::EnteroBE:
    case ClaseCampo::EnteroLE:
    case ClaseCampo::DobleBE:
    case ClaseCampo::DobleLE:
    case ClaseCampo::Moneda:
    case ClaseCampo::FechaHora:
        std::memset(bytes, 0, static_cast<std::size_t>(campo.campo.ancho));
        break;
    default:
        std::memset(bytes, ' ', static_cast<std::size_t>(campo.campo.ancho));
        break;
    }
}

bool EsNumerico(ClaseCampo clase)
{
    switch (clase) {
    case ClaseCampo::EnteroBE:
    case ClaseCampo::EnteroLE:
    case ClaseCampo::NumeroTexto:
    case ClaseCampo::DobleBE:
    case ClaseCampo::DobleLE:
    case ClaseCampo::Moneda:
        return true;
    default:
        return false;
    }
}

std::string DescribirTipo(const CampoDbf& campo)
{
    const char tipo = campo.campo.tipo;
    switch (campo.clase) {
    case ClaseCampo::Caracter:
        return "carácter";
    case ClaseCampo::Logico:
        return "lógico";
    case ClaseCampo::EnteroBE:
        return tipo == '+' ? "autoincremento" : "entero";
    case ClaseCampo::EnteroLE:
        return "entero";
    case ClaseCampo::NumeroTexto:
        return tipo == 'F' ? "flotante" : "numérico";
    case ClaseCampo::DobleBE:
    case ClaseCampo::DobleLE:
        return "doble";
    case ClaseCampo::Moneda:
        return "moneda";
    case ClaseCampo::Fecha:
        return "fecha";
    case ClaseCampo::FechaHora:
        return "fecha y hora";
    case ClaseCampo::Opaco:
        break;
    }
    return DescribirOpaco(campo);
}

bool NumeroCampo(const CampoDbf& campo, std::string_view bytes, double& valor)
{
    switch (campo.clase) {
    case ClaseCampo::EnteroBE:
        // All-zero bytes are the big-endian kinds' empty value, which CodificarCampo never writes
        // for a number. The little-endian kinds have no empty value, so zero bytes read as 0.
        if (TodoCeros(bytes)) return false;
        valor = static_cast<std::int32_t>(Be32(bytes.data()) ^ 0x80000000U);
        return true;
    case ClaseCampo::EnteroLE:
        valor = static_cast<std::int32_t>(Le32(bytes.data()));
        return true;
    case ClaseCampo::NumeroTexto:
        return LeerDoble(SinBlancos(bytes), valor);
    case ClaseCampo::DobleBE:
        if (TodoCeros(bytes)) return false;
        valor = DobleBE(bytes);
        return true;
    case ClaseCampo::DobleLE:
        valor = std::bit_cast<double>(Le64(bytes.data()));
        return true;
    case ClaseCampo::Moneda:
        valor = static_cast<double>(static_cast<std::int64_t>(Le64(bytes.data()))) / 10000;
        return true;
    default:
        return false;
    }
}

std::string TextoCampo(const CampoDbf& campo, std::string_view bytes)
{
    double numero = 0;
    switch (campo.clase) {
    case ClaseCampo::Caracter:
        return QuitaBlancosDer(std::string(bytes));
    case ClaseCampo::Logico:
        // Only the first byte counts; '?' or a blank gives no value.
        switch (bytes[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return "T";
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return "F";
        default:
            return "";
        }
    case ClaseCampo::EnteroBE:
    case ClaseCampo::EnteroLE:
        return NumeroCampo(campo, bytes, numero) ? std::to_string(static_cast<long long>(numero)) : "";
    case ClaseCampo::NumeroTexto: {
        std::string texto = SinBlancos(bytes);
        // Text that is not a number comes back trimmed but otherwise as stored.
        return LeerDoble(texto, numero) ? SinCerosDecimales(std::move(texto)) : texto;
    }
    case ClaseCampo::DobleBE:
    case ClaseCampo::DobleLE:
        return NumeroCampo(campo, bytes, numero) ? Decimal(numero) : "";
    case ClaseCampo::Moneda:
        return Moneda(bytes);
    case ClaseCampo::Fecha:
        return Fecha(bytes);
    case ClaseCampo::FechaHora:
        return FechaHora(bytes);
    case ClaseCampo::Opaco:
        return SinBlancos(bytes);
    }
    return "";
}

bool CampoVacio(const CampoDbf& campo, std::string_view bytes)
{
    switch (campo.clase) {
    case ClaseCampo::Caracter:
    case ClaseCampo::NumeroTexto:
        return TodoBlancos(bytes);
    case ClaseCampo::EnteroBE:
    case ClaseCampo::DobleBE:
        return TodoCeros(bytes);
    default:
        // The other kinds are empty when their text is: an EnteroLE holding zero reads "0" and is
        // not empty.
        return TextoCampo(campo, bytes).empty();
    }
}

bool LeerNumero(std::string_view texto, double& valor)
{
    // Accepts an optional sign, digits, and at most one '.' or ',' taken as the decimal point.
    // "-3,25" reads as -3.25, while "1.234,5", "1e3" and a lone "-" fail.
    const std::string limpio = SinBlancos(texto);
    std::string numero;
    std::size_t i = 0;
    if (i < limpio.size() && (limpio[i] == '+' || limpio[i] == '-')) {
        if (limpio[i] == '-') numero += '-';
        ++i;
    }
    bool cifras = false;
    bool separador = false;
    for (; i < limpio.size(); ++i) {
        const char c = limpio[i];
        if (c >= '0' && c <= '9') {
            cifras = true;
            numero += c;
        } else if ((c == '.' || c == ',') && !separador) {
            separador = true;
            numero += '.';
        } else {
            return false;
        }
    }
    return cifras && LeerDoble(numero, valor);
}

bool LeerLogico(std::string_view texto, char& valor)
{
    // Compared after trimming and ASCII upper-casing, with S accepted for true along with T, Y and
    // TRUE. A blank value gives ' ', the unset logical value.
    const std::string limpio = MayusculasAscii(SinBlancos(texto));
    if (limpio.empty())
        valor = ' ';
    else if (limpio == "T" || limpio == "S" || limpio == "Y" || limpio == "TRUE")
        valor = 'T';
    else if (limpio == "F" || limpio == "N" || limpio == "FALSE")
        valor = 'F';
    else
        return false;
    return true;
}

void CodificarCampo(const CampoDbf& campo, std::string_view valor, char* bytes, const std::string& tabla)
{
    switch (campo.clase) {
    case ClaseCampo::Caracter: {
        // Bytes are copied unconverted, cut at the field width and padded with spaces.
        const auto ancho = static_cast<std::size_t>(campo.campo.ancho);
        const std::size_t largo = std::min(valor.size(), ancho);
        std::memcpy(bytes, valor.data(), largo);
        std::memset(bytes + largo, ' ', ancho - largo);
        return;
    }
    case ClaseCampo::Logico:
        if (!LeerLogico(valor, bytes[0])) ValorNoValido(campo, valor, "lógico", tabla);
        return;
    case ClaseCampo::EnteroBE:
    case ClaseCampo::EnteroLE:
        CodificarEntero(campo, valor, bytes, tabla);
        return;
    case ClaseCampo::NumeroTexto:
        CodificarNumeroTexto(campo, valor, bytes, tabla);
        return;
    case ClaseCampo::DobleBE: {
        double numero = 0;
        if (SinBlancos(valor).empty()) {
            std::memset(bytes, 0, 8);
            return;
        }
        if (!LeerNumero(valor, numero)) ValorNoValido(campo, valor, "numérico", tabla);
        constexpr std::uint64_t kSigno = 1ULL << 63;
        // -0 compares equal to 0 and is written as 0, so the two get the same bytes.
        const auto bits = std::bit_cast<std::uint64_t>(numero == 0 ? 0.0 : numero);
        PonerBe(bytes, (bits & kSigno) ? ~bits : bits ^ kSigno, 8);
        return;
    }
    // The kinds not handled above (little-endian doubles, money, dates, date-times and opaque
    // fields) cannot be written and raise Error.
    default:
        throw Error("No se puede escribir en el campo " + AnsiAUtf8(campo.campo.nombre) + " de la tabla " + tabla +
                    " (tipo '" + campo.campo.tipo + "')");
    }
}
