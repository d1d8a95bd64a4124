/*
 * Sets up libxml2 once per process and adapts it to Windows-1252 text. It registers that code
 * page's conversions and aliases when the library lacks them, converts library strings back to the
 * code page, and turns parser errors into Spanish messages. CapturaErrores collects the first real
 * error with its position through alError, and the library's other messages through alMensaje.
 * mensaje prefers the error. NombreXml and TextoXml prepare dBase names and values for writing.
 */
#include "data/Libxml.h"

#include "base/Error.h"
#include "text/Texto.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

// The five bytes Windows-1252 leaves undefined, refused both ways as iconv refuses them.
bool IndefinidoEn1252(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// libxml2's conversion from Windows-1252 to UTF-8: the bytes written, or -2 at an undefined byte.
int Desde1252(unsigned char* salida, int* largoSalida, const unsigned char* entrada, int* largoEntrada)
{
    int leidos = 0, escritos = 0;
    // Converts one byte at a time through AnsiAUtf8.
    for (; leidos < *largoEntrada; ++leidos) {
        // The counts stop at the undefined byte, so libxml2 knows how much input was good.
        if (IndefinidoEn1252(entrada[leidos])) {
            *largoEntrada = leidos;
            *largoSalida = escritos;
            return -2;
        }
        const std::string utf8 = AnsiAUtf8(std::string_view(reinterpret_cast<const char*>(entrada + leidos), 1));
        // Stops before a character whose UTF-8 form does not fit. E.g. with one byte of room left,
        // 'é' needs two and waits for the next call, and the counts tell libxml2 how far it got.
        if (escritos + static_cast<int>(utf8.size()) > *largoSalida) break;
        std::copy(utf8.begin(), utf8.end(), salida + escritos);
        escritos += static_cast<int>(utf8.size());
    }
    *largoEntrada = leidos;
    *largoSalida = escritos;
    return escritos;
}

// libxml2's conversion from UTF-8 to Windows-1252: the bytes written, or -2 at a character the code page
// cannot hold (libxml2 then writes it as a character reference). A character cut at the end of the
// input waits for the rest.
int Hacia1252(unsigned char* salida, int* largoSalida, const unsigned char* entrada, int* largoEntrada)
{
    int leidos = 0, escritos = 0;
    while (leidos < *largoEntrada && escritos < *largoSalida) {
        const unsigned char inicio = entrada[leidos];
        // The sequence length comes from the lead byte: below 0x80 one byte, from 0xE0 three, from
        // 0xF0 four, otherwise two.
        const int largo = inicio < 0x80 ? 1 : inicio >= 0xF0 ? 4 : inicio >= 0xE0 ? 3 : 2;
        if (leidos + largo > *largoEntrada) break;
        const std::string_view caracter(reinterpret_cast<const char*>(entrada + leidos),
                                        static_cast<std::size_t>(largo));
        const std::string ansi = Utf8AAnsi(caracter);
        const auto byte = static_cast<unsigned char>(ansi.front());
        // A result that is not one byte counts as unrepresentable, as does a '?' made from
        // anything other than '?' itself, or a byte the code page leaves undefined.
        if (ansi.size() != 1 || (byte == '?' && caracter != "?") || IndefinidoEn1252(byte)) {
            *largoEntrada = leidos;
            *largoSalida = escritos;
            return -2;
        }
        salida[escritos++] = byte;
        leidos += largo;
    }
    *largoEntrada = leidos;
    *largoSalida = escritos;
    return escritos;
}

// libxml2 built without iconv (so for Windows) knows neither Windows-1252 nor the name "latin1": they are
// given to it here; where it has them, its own stay.
void CompletarCodificaciones()
{
    // Closes the handler the lookup returned, so a probe keeps nothing open.
    const auto conocida = [](const char* nombre) {
        xmlCharEncodingHandler* manejador = xmlFindCharEncodingHandler(nombre);
        if (manejador != nullptr) xmlCharEncCloseFunc(manejador);
        return manejador != nullptr;
    };
    // The own conversions are registered only when the library has none for the name.
    if (!conocida("WINDOWS-1252")) xmlNewCharEncodingHandler("WINDOWS-1252", &Desde1252, &Hacia1252);
    // Each alias is added only when the library does not already know that name.
    for (const auto& [alias, nombre] : {std::pair{"CP1252", "WINDOWS-1252"}, std::pair{"LATIN1", "ISO-8859-1"},
                                        std::pair{"ISO8859-1", "ISO-8859-1"}, std::pair{"ISO_8859-1", "ISO-8859-1"}})
        if (!conocida(alias)) xmlAddEncodingAlias(nombre, alias);
}

} // namespace

void IniciarLibxml()
{
    // call_once makes concurrent first callers wait for the single initialisation.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] {
        xmlInitParser();
        CompletarCodificaciones();
    });
}

std::string TextoAnsi(xmlChar* utf8)
{
    const PunteroXml<xmlChar> texto(utf8);
    // A null string gives empty text.
    return texto ? Utf8AAnsi(reinterpret_cast<const char*>(texto.get())) : std::string();
}

namespace {

std::string SinSaltoFinal(std::string mensaje)
{
    // Strips trailing newlines, carriage returns and spaces from libxml2's messages.
    while (!mensaje.empty() && (mensaje.back() == '\n' || mensaje.back() == '\r' || mensaje.back() == ' '))
        mensaje.pop_back();
    return mensaje;
}

// What libxml2's commonest parse errors mean, in the user's language; the rest keep libxml2's own words
// after a Spanish lead.
std::string MotivoXml(int codigo, const std::string& mensajeOriginal)
{
    switch (codigo) {
    case XML_ERR_DOCUMENT_EMPTY:
        return "el fichero está vacío o no contiene XML";
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        return "hay contenido después del final del documento";
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
        return "el fichero termina antes de cerrar un elemento (¿está cortado o incompleto?)";
    case XML_ERR_TAG_NAME_MISMATCH:
        return "una etiqueta de cierre no corresponde a la etiqueta abierta";
    case XML_ERR_GT_REQUIRED:
        return "falta el signo «>» que cierra una etiqueta";
    case XML_ERR_NAME_REQUIRED:
        return "falta el nombre de un elemento o de un atributo";
    case XML_ERR_EQUAL_REQUIRED:
        return "falta el signo «=» tras el nombre de un atributo";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
        return "el valor de un atributo no está bien entrecomillado";
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
        return "un atributo no tiene valor";
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return "un atributo está repetido en el mismo elemento";
    case XML_ERR_LT_IN_ATTRIBUTE:
        return "el valor de un atributo contiene el signo «<»";
    case XML_ERR_LT_REQUIRED:
        return "el fichero no empieza con un elemento XML";
    case XML_ERR_COMMENT_NOT_FINISHED:
        return "un comentario no está cerrado";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
        return "contiene un carácter que no puede estar en un XML";
    case XML_ERR_INVALID_ENCODING:
        return "contiene bytes que no son válidos en la codificación que declara";
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
        return "declara una codificación de caracteres desconocida";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return "usa una entidad («&…;») no declarada o mal escrita";
    case XML_ERR_RESERVED_XML_NAME:
        return "la declaración «<?xml» no está al principio del fichero";
    case XML_ERR_SPACE_REQUIRED:
        return "falta un espacio entre dos partes de una etiqueta";
    default:
        return "error de formato XML (" + mensajeOriginal + ")";
    }
}

} // namespace

std::string CapturaErrores::mensaje() const
{
    return SinSaltoFinal(hayError_ ? mensaje_ : otros_);
}

void CapturaErrores::alError(void* propio, xmlErrorPtr error)
{
    auto* captura = static_cast<CapturaErrores*>(propio);
    // Warnings and every error after the first are ignored, so the line, column and message all
    // describe the first error.
    if (error == nullptr || error->level < XML_ERR_ERROR || captura->hayError_) return;
    captura->hayError_ = true;
    captura->linea_ = error->line;
    // libxml2 puts the column of the error in int2.
    captura->columna_ = error->int2;
    captura->mensaje_ = MotivoXml(error->code, SinSaltoFinal(error->message != nullptr ? error->message : ""));
}

void CapturaErrores::alMensaje(void* propio, const char* formato, ...)
{
    auto* captura = static_cast<CapturaErrores*>(propio);
    // Each message is cut to 511 bytes; successive calls append to otros_.
    char texto[512];
    va_list argumentos;
    va_start(argumentos, formato);
    std::vsnprintf(texto, sizeof texto, formato, argumentos);
    va_end(argumentos);
    captura->otros_ += texto;
}

std::string NombreXml(std::string_view nombre)
{
    std::string utf8 = AnsiAUtf8(nombre);
    // Validates the UTF-8 form; with 0, surrounding blanks are not allowed. The message quotes the
    // name in UTF-8.
    if (xmlValidateName(Xml(utf8), 0) != 0) throw Error("\"" + utf8 + "\" no es un nombre XML válido");
    return utf8;
}

// Values come from dBase text: control characters that XML 1.0 cannot hold become '?', as
// unrepresentable characters do when reading.
std::string TextoXml(std::string_view ansi)
{
    std::string utf8 = AnsiAUtf8(ansi);
    // E.g. a 0x07 byte becomes '?', while tab, newline and carriage return stay. The bytes of
    // multi-byte UTF-8 are all 0x80 or above, so they are untouched.
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return utf8;
}
