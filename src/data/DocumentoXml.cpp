#include "data/DocumentoXml.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/EscrituraSegura.h"
#include "text/Texto.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

const xmlChar* Xml(const std::string& utf8)
{
    return reinterpret_cast<const xmlChar*>(utf8.c_str());
}

struct LiberarXml {
    void operator()(xmlChar* texto) const { xmlFree(texto); }
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlParserCtxt* contexto) const { xmlFreeParserCtxt(contexto); }
    void operator()(xmlXPathContext* contexto) const { xmlXPathFreeContext(contexto); }
    void operator()(xmlXPathObject* objeto) const { xmlXPathFreeObject(objeto); }
    void operator()(xmlOutputBuffer* salida) const { xmlOutputBufferClose(salida); }
};
template <typename T> using PunteroXml = std::unique_ptr<T, LiberarXml>;

// The five bytes Windows-1252 leaves undefined, refused both ways as iconv refuses them.
bool IndefinidoEn1252(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// libxml2's conversion from Windows-1252 to UTF-8: the bytes written, or -2 at an undefined byte.
int Desde1252(unsigned char* salida, int* largoSalida, const unsigned char* entrada, int* largoEntrada)
{
    int leidos = 0, escritos = 0;
    for (; leidos < *largoEntrada; ++leidos) {
        if (IndefinidoEn1252(entrada[leidos])) {
            *largoEntrada = leidos;
            *largoSalida = escritos;
            return -2;
        }
        const std::string utf8 = AnsiAUtf8(std::string_view(reinterpret_cast<const char*>(entrada + leidos), 1));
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
        const int largo = inicio < 0x80 ? 1 : inicio >= 0xF0 ? 4 : inicio >= 0xE0 ? 3 : 2;
        if (leidos + largo > *largoEntrada) break;
        const std::string_view caracter(reinterpret_cast<const char*>(entrada + leidos),
                                        static_cast<std::size_t>(largo));
        const std::string ansi = Utf8AAnsi(caracter);
        const auto byte = static_cast<unsigned char>(ansi.front());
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
    const auto conocida = [](const char* nombre) {
        xmlCharEncodingHandler* manejador = xmlFindCharEncodingHandler(nombre);
        if (manejador != nullptr) xmlCharEncCloseFunc(manejador);
        return manejador != nullptr;
    };
    if (!conocida("WINDOWS-1252")) xmlNewCharEncodingHandler("WINDOWS-1252", &Desde1252, &Hacia1252);
    for (const auto& [alias, nombre] : {std::pair{"CP1252", "WINDOWS-1252"}, std::pair{"LATIN1", "ISO-8859-1"},
                                        std::pair{"ISO8859-1", "ISO-8859-1"}, std::pair{"ISO_8859-1", "ISO-8859-1"}})
        if (!conocida(alias)) xmlAddEncodingAlias(nombre, alias);
}

void IniciarLibxml()
{
    static std::once_flag iniciado;
    std::call_once(iniciado, [] {
        xmlInitParser();
        CompletarCodificaciones();
    });
}

// Text owned by libxml2, as Windows-1252.
std::string TextoAnsi(xmlChar* utf8)
{
    const PunteroXml<xmlChar> texto(utf8);
    return texto ? Utf8AAnsi(reinterpret_cast<const char*>(texto.get())) : std::string();
}

std::string SinSaltoFinal(std::string mensaje)
{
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

// Keeps libxml2's messages while it works, so that they reach the user in our error instead of stderr.
class CapturaErrores {
public:
    CapturaErrores()
        : estructuradoAnterior_(xmlStructuredError), contextoEstructuradoAnterior_(xmlStructuredErrorContext),
          genericoAnterior_(xmlGenericError), contextoGenericoAnterior_(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(this, &CapturaErrores::alError);
        xmlSetGenericErrorFunc(this, &CapturaErrores::alMensaje);
    }
    ~CapturaErrores()
    {
        xmlSetStructuredErrorFunc(contextoEstructuradoAnterior_, estructuradoAnterior_);
        xmlSetGenericErrorFunc(contextoGenericoAnterior_, genericoAnterior_);
    }
    CapturaErrores(const CapturaErrores&) = delete;
    CapturaErrores& operator=(const CapturaErrores&) = delete;

    bool hayError() const { return hayError_; }
    int linea() const { return linea_; }
    int columna() const { return columna_; }
    // The first error's message, or whatever else libxml2 said.
    std::string mensaje() const { return SinSaltoFinal(hayError_ ? mensaje_ : otros_); }

private:
    static void alError(void* propio, xmlErrorPtr error)
    {
        auto* captura = static_cast<CapturaErrores*>(propio);
        if (error == nullptr || error->level < XML_ERR_ERROR || captura->hayError_) return;
        captura->hayError_ = true;
        captura->linea_ = error->line;
        captura->columna_ = error->int2;
        captura->mensaje_ = MotivoXml(error->code, SinSaltoFinal(error->message != nullptr ? error->message : ""));
    }
    static void alMensaje(void* propio, const char* formato, ...)
    {
        auto* captura = static_cast<CapturaErrores*>(propio);
        char texto[512];
        va_list argumentos;
        va_start(argumentos, formato);
        std::vsnprintf(texto, sizeof texto, formato, argumentos);
        va_end(argumentos);
        captura->otros_ += texto;
    }

    xmlStructuredErrorFunc estructuradoAnterior_;
    void* contextoEstructuradoAnterior_;
    xmlGenericErrorFunc genericoAnterior_;
    void* contextoGenericoAnterior_;
    bool hayError_ = false;
    int linea_ = 0;
    int columna_ = 0;
    std::string mensaje_;
    std::string otros_;
};

// Exchange files never declare entities; refusing the first declaration stops the parser before any
// entity is fetched or expanded (external entities, "billion laughs").
struct EstadoCarga {
    std::string entidad;
};

void RechazarEntidad(void* contexto, const xmlChar* nombre)
{
    auto* parser = static_cast<xmlParserCtxt*>(contexto);
    auto* estado = static_cast<EstadoCarga*>(parser->_private);
    if (estado->entidad.empty()) estado->entidad = nombre != nullptr ? reinterpret_cast<const char*>(nombre) : "?";
    xmlStopParser(parser);
}

void AlDeclararEntidad(void* contexto, const xmlChar* nombre, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    RechazarEntidad(contexto, nombre);
}

void AlDeclararEntidadNoAnalizada(void* contexto, const xmlChar* nombre, const xmlChar*, const xmlChar*,
                                  const xmlChar*)
{
    RechazarEntidad(contexto, nombre);
}

// Whether the bytes open with "<?xml" and a blank, after an optional byte order mark, in UTF-8 or UTF-16.
bool EmpiezaConDeclaracion(const std::string& inicio)
{
    std::string texto = inicio;
    auto quitarPrefijo = [&texto](std::string_view prefijo) {
        if (texto.compare(0, prefijo.size(), prefijo) != 0) return false;
        texto.erase(0, prefijo.size());
        return true;
    };
    const bool bomBe = quitarPrefijo("\xFE\xFF");
    const bool bomLe = !bomBe && quitarPrefijo("\xFF\xFE");
    if (!bomBe && !bomLe) quitarPrefijo("\xEF\xBB\xBF");
    const bool utf16Be = bomBe || (texto.size() > 1 && texto[0] == '\0' && texto[1] == '<');
    const bool utf16Le = bomLe || (texto.size() > 1 && texto[0] == '<' && texto[1] == '\0');
    if (utf16Be || utf16Le) {
        std::string estrecho;
        for (std::size_t i = 0; i + 1 < texto.size(); i += 2)
            estrecho += utf16Be ? texto[i + 1] : texto[i];
        texto = estrecho;
    }
    return texto.size() > 5 && texto.compare(0, 5, "<?xml") == 0 &&
           (texto[5] == ' ' || texto[5] == '\t' || texto[5] == '\r' || texto[5] == '\n');
}

// A fingerprint of a file's bytes (64-bit FNV-1a), to tell whether a file still holds what was read.
struct Huella {
    std::uint64_t valor = 14695981039346656037ULL;
    std::uintmax_t tamano = 0;

    void anadir(const char* bytes, std::size_t longitud)
    {
        for (std::size_t i = 0; i < longitud; ++i)
            valor = (valor ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
        tamano += longitud;
    }
    bool operator==(const Huella&) const = default;
};

// The whole file, read here rather than by libxml2, which would also fetch URLs and silently
// decompress gzip files (a few megabytes can expand to gigabytes).
std::string LeerContenido(const fs::path& ruta)
{
    std::error_code fallo;
    if (!fs::exists(ruta, fallo)) throw Error("No existe el fichero " + RutaTexto(ruta));
    if (fs::is_directory(ruta, fallo)) throw Error(RutaTexto(ruta) + " es una carpeta, no un fichero XML");
    const std::uintmax_t tamano = fs::file_size(ruta, fallo);
    if (fallo) throw Error("No se puede leer el fichero " + RutaTexto(ruta) + ": " + MotivoSistema(fallo));
    // A school's exchange files measure a few megabytes; loading costs several times the file's size.
    constexpr std::uintmax_t kMaximo = 64u << 20;
    if (tamano > kMaximo)
        throw Error("El fichero " + RutaTexto(ruta) + " es demasiado grande para un fichero de intercambio (" +
                    std::to_string(tamano >> 20) + " MB; como mucho 64 MB)");
    std::string contenido(static_cast<std::size_t>(tamano), '\0');
    errno = 0;
    std::ifstream entrada(ruta, std::ios::binary);
    if (!entrada || !entrada.read(contenido.data(), static_cast<std::streamsize>(contenido.size())))
        throw Error("No se puede leer el fichero " + RutaTexto(ruta) + ": " +
                    (errno != 0 ? MotivoSistema(errno) : "ha cambiado mientras se leía"));
    return contenido;
}

// libxml2 spends on each attribute of an element time in proportion to the attributes before it (it checks
// each name against theirs, and walks their list to append it), so one element with a hundred thousand
// attributes takes minutes to load. An exchange file gives each element a few; an element with more than
// this many is refused before parsing, which keeps loading in proportion to the file's size.
constexpr std::size_t kMaximoAtributos = 100;

// The file's characters as far as markup goes: its bytes in UTF-8 and the 8-bit encodings, where the
// markup characters are ASCII bytes; in UTF-16 one byte per character, 0x80 for any beyond ASCII.
std::string_view CaracteresDeMarcado(const std::string& contenido, std::string& estrecho)
{
    const bool bomBe = contenido.starts_with("\xFE\xFF"), bomLe = contenido.starts_with("\xFF\xFE");
    const bool utf16Be = bomBe || contenido.starts_with(std::string_view("\0<", 2));
    const bool utf16Le = bomLe || contenido.starts_with(std::string_view("<\0", 2));
    if (!utf16Be && !utf16Le) return contenido;
    estrecho.reserve(contenido.size() / 2);
    for (std::size_t i = 0; i + 1 < contenido.size(); i += 2) {
        const char alto = contenido[utf16Be ? i : i + 1], bajo = contenido[utf16Be ? i + 1 : i];
        estrecho += alto == '\0' && (bajo & 0x80) == 0 ? bajo : '\x80';
    }
    return estrecho;
}

// An element with too many attributes: where its start tag begins, and how many it has.
struct ElementoExcesivo {
    std::size_t posicion = 0;
    std::size_t atributos = 0;
};

// Finds the first start tag with more than kMaximoAtributos attributes (one quoted value each), passing
// over comments, CDATA sections, processing instructions, end tags and the document type; one pass.
std::optional<ElementoExcesivo> BuscarElementoExcesivo(std::string_view texto)
{
    std::size_t i = 0;
    const auto saltarHasta = [&texto, &i](std::string_view fin) {
        const std::size_t encontrado = texto.find(fin, i);
        i = encontrado == std::string_view::npos ? texto.size() : encontrado + fin.size();
    };
    const auto saltarComillas = [&texto, &i] {
        const std::size_t cierre = texto.find(texto[i], i + 1);
        i = cierre == std::string_view::npos ? texto.size() : cierre + 1;
    };
    while ((i = texto.find('<', i)) != std::string_view::npos) {
        const std::size_t inicio = i++;
        if (texto.substr(i, 3) == "!--") {
            saltarHasta("-->");
        } else if (texto.substr(i, 8) == "![CDATA[") {
            saltarHasta("]]>");
        } else if (texto.substr(i, 1) == "?" || texto.substr(i, 1) == "/") {
            saltarHasta(texto[i] == '?' ? "?>" : ">");
        } else if (texto.substr(i, 1) == "!") {
            // The document type, whose internal subset holds declarations of its own.
            for (int corchetes = 0; i < texto.size();) {
                if (texto[i] == '"' || texto[i] == '\'') {
                    saltarComillas();
                } else if (texto.substr(i, 4) == "<!--") {
                    saltarHasta("-->");
                } else if (texto.substr(i, 2) == "<?") {
                    saltarHasta("?>");
                } else {
                    const char c = texto[i++];
                    if (c == '[') ++corchetes;
                    if (c == ']') --corchetes;
                    if (c == '>' && corchetes <= 0) break;
                }
            }
        } else {
            std::size_t atributos = 0;
            while (i < texto.size() && texto[i] != '>') {
                if (texto[i] == '"' || texto[i] == '\'') {
                    ++atributos;
                    saltarComillas();
                } else {
                    ++i;
                }
            }
            if (atributos > kMaximoAtributos) return ElementoExcesivo{inicio, atributos};
        }
    }
    return std::nullopt;
}

void ComprobarAtributos(const std::string& contenido, const fs::path& ruta)
{
    std::string estrecho;
    const std::string_view texto = CaracteresDeMarcado(contenido, estrecho);
    const std::optional<ElementoExcesivo> excesivo = BuscarElementoExcesivo(texto);
    if (!excesivo) return;
    const auto linea = std::count(texto.begin(), texto.begin() + static_cast<long>(excesivo->posicion), '\n') + 1;
    throw Error("El fichero " + RutaTexto(ruta) + " no es un fichero de intercambio: un elemento de la línea " +
                std::to_string(linea) + " tiene " + std::to_string(excesivo->atributos) +
                " atributos, y un fichero de intercambio lleva unos pocos en cada elemento (como mucho " +
                std::to_string(kMaximoAtributos) + ")");
}

// Whether the declaration names an 8-bit encoding (ISO-8859-n, Latin-n, Windows-125n).
bool CodificacionDe8Bits(std::string_view nombre)
{
    for (std::string_view prefijo : {"ISO-8859", "ISO8859", "ISO_8859", "LATIN", "WINDOWS-125", "CP125"})
        if (nombre.size() >= prefijo.size() && IgualesSinMayusculas(nombre.substr(0, prefijo.size()), prefijo))
            return true;
    return false;
}

// An editor that saves a file again in UTF-8 keeps its declaration: every accented letter then becomes
// two bytes that, read as declared, give two wrong letters ("MarÃ­a"). Such a file is refused, showing the
// first word it would garble.
void ComprobarCodificacionDeclarada(const std::string& contenido, const xmlDoc* doc, const fs::path& ruta)
{
    if (doc->encoding == nullptr) return;
    const std::string declarada = reinterpret_cast<const char*>(doc->encoding);
    const auto desde = contenido.begin() + (contenido.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    const auto acentuada = std::find_if(desde, contenido.end(), [](char c) { return (c & 0x80) != 0; });
    if (!CodificacionDe8Bits(declarada) || acentuada == contenido.end() || !EsUtf8(contenido)) return;
    constexpr std::string_view kFinDePalabra = " \t\r\n<>\"'";
    const std::size_t posicion = static_cast<std::size_t>(acentuada - contenido.begin());
    const std::size_t antes = contenido.find_last_of(kFinDePalabra, posicion);
    const std::size_t inicio = antes == std::string::npos ? 0 : antes + 1;
    const std::size_t fin = std::min(contenido.find_first_of(kFinDePalabra, posicion), contenido.size());
    const std::string palabra = contenido.substr(inicio, fin - inicio);
    const auto linea = std::count(contenido.begin(), acentuada, '\n') + 1;
    throw Error("El fichero " + RutaTexto(ruta) + " está dañado: declara la codificación " + declarada +
                " pero su texto está guardado en UTF-8, como lo deja un editor de textos al guardarlo de nuevo; "
                "así cada letra acentuada se leería mal («" +
                palabra + "», en la línea " + std::to_string(linea) + ", se leería «" + AnsiAUtf8(palabra) +
                "»). Use el fichero tal como se exportó, sin abrirlo ni guardarlo con otro programa, o cambie su "
                "declaración a encoding=\"UTF-8\".");
}

// An element of that name without namespace, as a name step of an XPath expression selects it.
bool EsElemento(const xmlNode* nodo, const char* nombre)
{
    return nodo->type == XML_ELEMENT_NODE && nodo->ns == nullptr && xmlStrEqual(nodo->name, BAD_CAST nombre);
}

bool EsDato(const xmlNode* nodo)
{
    return EsElemento(nodo, "dato");
}

// The n-th own dato of an element, or nullptr.
xmlNode* Dato(xmlNode* elemento, std::size_t posicion)
{
    if (elemento == nullptr || posicion == 0) return nullptr;
    for (xmlNode* hijo = elemento->children; hijo != nullptr; hijo = hijo->next)
        if (EsDato(hijo) && --posicion == 0) return hijo;
    return nullptr;
}

// A character that markup shows as it is, in an attribute value and in the names compared below.
bool SinEscapar(unsigned char c)
{
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

// Whether the dato's markup, <dato nombre_dato="...">, shows the prefix at the start of that value,
// read from the element itself instead of serialising it; nothing when the markup could differ from
// the attribute's plain text (other attributes first, namespaces, characters that would be escaped).
std::optional<bool> NombreDatoEmpieza(const xmlNode* dato, std::string_view prefijo)
{
    const xmlAttr* atributo = dato->properties;
    if (dato->nsDef != nullptr || atributo == nullptr || atributo->ns != nullptr ||
        !xmlStrEqual(atributo->name, BAD_CAST "nombre_dato") || atributo->children == nullptr ||
        atributo->children->type != XML_TEXT_NODE || atributo->children->next != nullptr)
        return std::nullopt;
    const auto* valor = reinterpret_cast<const char*>(atributo->children->content);
    for (std::size_t i = 0; i < prefijo.size(); ++i) {
        if (!SinEscapar(static_cast<unsigned char>(prefijo[i]))) return std::nullopt;
        if (valor == nullptr || valor[i] == '\0') return false; // the closing quote follows
        if (!SinEscapar(static_cast<unsigned char>(valor[i]))) return std::nullopt;
        if (valor[i] != prefijo[i]) return false;
    }
    return true;
}

// Markup of a node as UTF-8, characters kept as they are (not as numeric references).
std::string MarcadoUtf8(xmlNode* nodo)
{
    const PunteroXml<xmlOutputBuffer> salida(xmlAllocOutputBuffer(nullptr));
    if (!salida) throw Error("No queda memoria para serializar un elemento XML");
    xmlNodeDumpOutput(salida.get(), nodo->doc, nodo, 0, 0, "UTF-8");
    xmlOutputBufferFlush(salida.get());
    const auto* contenido = reinterpret_cast<const char*>(xmlOutputBufferGetContent(salida.get()));
    return contenido != nullptr ? std::string(contenido, xmlOutputBufferGetSize(salida.get())) : std::string();
}

std::vector<NodoXml> Seleccionar(xmlDoc* doc, xmlNode* desde, std::string_view expresion)
{
    std::vector<NodoXml> nodos;
    if (doc == nullptr) return nodos;
    const std::string utf8 = AnsiAUtf8(expresion);
    CapturaErrores captura;
    const PunteroXml<xmlXPathContext> contexto(xmlXPathNewContext(doc));
    if (!contexto) throw Error("No queda memoria para buscar en el documento XML");
    if (desde != nullptr) contexto->node = desde;
    const PunteroXml<xmlXPathObject> resultado(xmlXPathEval(Xml(utf8), contexto.get()));
    if (!resultado) throw Error("La expresión XPath \"" + utf8 + "\" no es válida: " + captura.mensaje());
    if (resultado->type != XPATH_NODESET || resultado->nodesetval == nullptr) return nodos;
    const xmlNodeSet* conjunto = resultado->nodesetval;
    for (int i = 0; i < conjunto->nodeNr; ++i)
        if (conjunto->nodeTab[i]->type == XML_ELEMENT_NODE) nodos.emplace_back(conjunto->nodeTab[i]);
    return nodos;
}

xmlNode* Escribible(xmlNode* nodo)
{
    if (nodo == nullptr) throw Error("No se puede escribir en un elemento XML inexistente");
    return nodo;
}

std::string NombreXml(std::string_view nombre)
{
    std::string utf8 = AnsiAUtf8(nombre);
    if (xmlValidateName(Xml(utf8), 0) != 0) throw Error("\"" + utf8 + "\" no es un nombre XML válido");
    return utf8;
}

// Values come from dBase text: control characters that XML 1.0 cannot hold become '?', as
// unrepresentable characters do when reading.
std::string TextoXml(std::string_view ansi)
{
    std::string utf8 = AnsiAUtf8(ansi);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    return utf8;
}

template <typename T> T Comprobado(T creado)
{
    if (creado == nullptr) throw Error("No queda memoria para construir el documento XML");
    return creado;
}

} // namespace

// ---------------------------------------------------------------------------------------------- NodoXml

std::string NodoXml::nombre() const
{
    return nodo_ != nullptr ? Utf8AAnsi(reinterpret_cast<const char*>(nodo_->name)) : std::string();
}

std::string NodoXml::atributo(std::string_view nombre) const
{
    if (nodo_ == nullptr) return {};
    return TextoAnsi(xmlGetNoNsProp(nodo_, Xml(AnsiAUtf8(nombre))));
}

std::vector<NodoXml> NodoXml::datos() const
{
    std::vector<NodoXml> lista;
    for (xmlNode* hijo = nodo_ != nullptr ? nodo_->children : nullptr; hijo != nullptr; hijo = hijo->next)
        if (EsDato(hijo)) lista.emplace_back(hijo);
    return lista;
}

std::size_t NodoXml::numDatos() const
{
    std::size_t cuenta = 0;
    for (const xmlNode* hijo = nodo_ != nullptr ? nodo_->children : nullptr; hijo != nullptr; hijo = hijo->next)
        if (EsDato(hijo)) ++cuenta;
    return cuenta;
}

std::string NodoXml::valor(std::size_t posicion) const
{
    return QuitaBlancos(valorSinQuitar(posicion));
}

std::string NodoXml::valorSinQuitar(std::size_t posicion) const
{
    return NodoXml(Dato(nodo_, posicion)).texto();
}

bool NodoXml::datoLlamado(std::size_t posicion, std::string_view prefijo) const
{
    // The start tag reads <dato nombre_dato=" so the name begins at the 20th character.
    constexpr std::size_t kInicioNombre = 19;
    const NodoXml dato(Dato(nodo_, posicion));
    if (!dato.valido()) return false;
    if (const std::optional<bool> llamado = NombreDatoEmpieza(dato.nodo_, prefijo)) return *llamado;
    const std::string marcado = QuitaBlancos(dato.marcado());
    return marcado.size() >= kInicioNombre + prefijo.size() &&
           std::string_view(marcado).substr(kInicioNombre, prefijo.size()) == prefijo;
}

std::string NodoXml::texto() const
{
    return nodo_ != nullptr ? TextoAnsi(xmlNodeGetContent(nodo_)) : std::string();
}

std::string NodoXml::marcado() const
{
    return nodo_ != nullptr ? Utf8AAnsi(MarcadoUtf8(nodo_)) : std::string();
}

NodoXml NodoXml::primerHijo() const
{
    return NodoXml(nodo_ != nullptr ? xmlFirstElementChild(nodo_) : nullptr);
}

std::vector<NodoXml> NodoXml::seleccionar(std::string_view expresion) const
{
    if (nodo_ == nullptr) return {};
    return Seleccionar(nodo_->doc, nodo_, expresion);
}

void NodoXml::fijarAtributo(std::string_view nombre, std::string_view valor)
{
    Comprobado(xmlSetProp(Escribible(nodo_), Xml(NombreXml(nombre)), Xml(TextoXml(valor))));
}

NodoXml NodoXml::agregarElemento(std::string_view nombre)
{
    return NodoXml(Comprobado(xmlNewChild(Escribible(nodo_), nullptr, Xml(NombreXml(nombre)), nullptr)));
}

NodoXml NodoXml::agregarGrupo(std::string_view seq)
{
    NodoXml grupo = agregarElemento("grupo_datos");
    grupo.fijarAtributo("seq", seq);
    return grupo;
}

void NodoXml::agregarDato(std::string_view nombreDato, std::string_view valor)
{
    // A text child, so that '&' and '<' in the value are escaped on saving.
    NodoXml dato(Comprobado(xmlNewTextChild(Escribible(nodo_), nullptr, BAD_CAST "dato", Xml(TextoXml(valor)))));
    dato.fijarAtributo("nombre_dato", nombreDato);
}

// ------------------------------------------------------------------------------------------ DocumentoXml

namespace {

// The elements /SERVICIO/BLOQUE_DATOS, each with its last child, in document order.
std::vector<std::pair<xmlNode*, xmlNode*>> BloquesDatos(xmlNode* raiz)
{
    std::vector<std::pair<xmlNode*, xmlNode*>> bloques;
    if (raiz == nullptr || !EsElemento(raiz, "SERVICIO")) return bloques;
    for (xmlNode* hijo = raiz->children; hijo != nullptr; hijo = hijo->next)
        if (EsElemento(hijo, "BLOQUE_DATOS")) bloques.emplace_back(hijo, hijo->last);
    return bloques;
}

// The value of the element's seq attribute (no namespace), as UTF-8; nothing when absent.
std::optional<std::string> Seq(xmlNode* seccion)
{
    for (xmlAttr* atributo = seccion->properties; atributo != nullptr; atributo = atributo->next)
        if (atributo->ns == nullptr && xmlStrEqual(atributo->name, BAD_CAST "seq")) {
            const PunteroXml<xmlChar> valor(xmlNodeGetContent(reinterpret_cast<xmlNode*>(atributo)));
            return std::string(valor ? reinterpret_cast<const char*>(valor.get()) : "");
        }
    return std::nullopt;
}

} // namespace

struct DocumentoXml::Impl {
    fs::path ruta;
    PunteroXml<xmlDoc> doc;
    bool conDeclaracion = true;
    Huella huella; // of the bytes the document was parsed from

    // The sections by seq, in document order, so that reading every teacher's section of a large file
    // does not search all sections each time. Built on first use; built again when the root or the
    // children of a BLOQUE_DATOS changed (sections are only ever appended, never renamed).
    struct Secciones {
        xmlNode* raiz = nullptr;
        std::vector<std::pair<xmlNode*, xmlNode*>> bloques;
        std::unordered_map<std::string, std::vector<xmlNode*>> porSeq;
    };
    mutable std::optional<Secciones> secciones;

    const Secciones& seccionesVigentes() const
    {
        xmlNode* raiz = xmlDocGetRootElement(doc.get());
        if (secciones && secciones->raiz == raiz && secciones->bloques == BloquesDatos(raiz)) return *secciones;
        Secciones nuevas;
        nuevas.raiz = raiz;
        nuevas.bloques = BloquesDatos(raiz);
        for (const auto& [bloque, ultimo] : nuevas.bloques)
            for (xmlNode* seccion = bloque->children; seccion != nullptr; seccion = seccion->next)
                if (EsElemento(seccion, "grupo_datos"))
                    if (const std::optional<std::string> seq = Seq(seccion))
                        nuevas.porSeq[*seq].push_back(seccion);
        return secciones.emplace(std::move(nuevas));
    }
};

DocumentoXml::DocumentoXml(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DocumentoXml::DocumentoXml(DocumentoXml&&) noexcept = default;
DocumentoXml& DocumentoXml::operator=(DocumentoXml&&) noexcept = default;
DocumentoXml::~DocumentoXml() = default;

DocumentoXml DocumentoXml::cargar(const fs::path& ruta)
{
    IniciarLibxml();
    const std::string contenido = LeerContenido(ruta);
    ComprobarAtributos(contenido, ruta);

    const PunteroXml<xmlParserCtxt> parser(xmlNewParserCtxt());
    if (!parser) throw Error("No queda memoria para leer el fichero " + RutaTexto(ruta));
    EstadoCarga estado;
    parser->_private = &estado;
    parser->sax->entityDecl = &AlDeclararEntidad;
    parser->sax->unparsedEntityDecl = &AlDeclararEntidadNoAnalizada;

    CapturaErrores captura;
    PunteroXml<xmlDoc> doc(xmlCtxtReadMemory(parser.get(), contenido.data(), static_cast<int>(contenido.size()),
                                             RutaTexto(ruta).c_str(), nullptr,
                                             XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_COMPACT));
    if (!estado.entidad.empty())
        throw Error("El fichero " + RutaTexto(ruta) + " declara la entidad \"" + estado.entidad +
                    "\"; un fichero de intercambio no usa entidades y no se carga");
    if (!doc) {
        if (captura.hayError())
            throw Error("El fichero " + RutaTexto(ruta) + " no es un XML válido (línea " +
                        std::to_string(captura.linea()) + ", columna " + std::to_string(captura.columna()) +
                        "): " + captura.mensaje());
        throw Error("No se puede leer el fichero " + RutaTexto(ruta) + ": " + captura.mensaje());
    }

    ComprobarCodificacionDeclarada(contenido, doc.get(), ruta);

    auto impl = std::make_unique<Impl>();
    impl->ruta = ruta;
    impl->doc = std::move(doc);
    impl->conDeclaracion = EmpiezaConDeclaracion(contenido.substr(0, 16));
    impl->huella.anadir(contenido.data(), contenido.size());
    return DocumentoXml(std::move(impl));
}

const fs::path& DocumentoXml::ruta() const
{
    return impl_->ruta;
}

bool DocumentoXml::mismoContenido(const fs::path& fichero) const
{
    std::ifstream entrada(fichero, std::ios::binary);
    Huella huella;
    char bloque[1 << 16];
    while (entrada && huella.tamano <= impl_->huella.tamano) {
        entrada.read(bloque, sizeof bloque);
        huella.anadir(bloque, static_cast<std::size_t>(entrada.gcount()));
    }
    return !entrada.bad() && entrada.eof() && huella == impl_->huella;
}

std::vector<NodoXml> DocumentoXml::seleccionar(std::string_view expresion) const
{
    return Seleccionar(impl_->doc.get(), nullptr, expresion);
}

NodoXml DocumentoXml::seleccionarUno(std::string_view expresion) const
{
    const std::vector<NodoXml> nodos = seleccionar(expresion);
    return nodos.empty() ? NodoXml() : nodos.front();
}

std::vector<NodoXml> DocumentoXml::secciones() const
{
    return seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos");
}

std::vector<NodoXml> DocumentoXml::registros(std::string_view seccion) const
{
    // A name with a quote cannot be written in the expression; XPath reports it as ever.
    if (seccion.find('"') == std::string_view::npos) {
        std::vector<NodoXml> nodos;
        const auto& porSeq = impl_->seccionesVigentes().porSeq;
        const auto encontradas = porSeq.find(AnsiAUtf8(seccion));
        if (encontradas == porSeq.end()) return nodos;
        for (xmlNode* grupo : encontradas->second)
            for (xmlNode* hijo = grupo->children; hijo != nullptr; hijo = hijo->next)
                if (EsElemento(hijo, "grupo_datos")) nodos.emplace_back(hijo);
        return nodos;
    }
    std::string expresion = "/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"";
    expresion.append(seccion);
    expresion += "\"]/grupo_datos";
    return seleccionar(expresion);
}

bool DocumentoXml::tieneBloqueDatos() const
{
    return seleccionarUno("/SERVICIO/BLOQUE_DATOS").valido();
}

NodoXml DocumentoXml::raiz() const
{
    return NodoXml(xmlDocGetRootElement(impl_->doc.get()));
}

void DocumentoXml::quitarRaiz()
{
    xmlDoc* doc = impl_->doc.get();
    // The document type describes the root that goes; kept, it would carry the loaded file's
    // declarations (external files, attribute defaults) into whatever root comes next.
    if (xmlDtd* tipo = xmlGetIntSubset(doc)) {
        xmlUnlinkNode(reinterpret_cast<xmlNode*>(tipo));
        xmlFreeDtd(tipo);
    }
    doc->intSubset = nullptr;
    if (doc->extSubset != nullptr) {
        xmlFreeDtd(doc->extSubset);
        doc->extSubset = nullptr;
    }
    xmlNode* raiz = xmlDocGetRootElement(doc);
    if (raiz == nullptr) return;
    impl_->secciones.reset();
    xmlUnlinkNode(raiz);
    xmlFreeNode(raiz);
}

NodoXml DocumentoXml::crearRaiz(std::string_view nombre,
                                const std::vector<std::pair<std::string, std::string>>& atributos)
{
    xmlNode* nueva = Comprobado(xmlNewDocNode(impl_->doc.get(), nullptr, Xml(NombreXml(nombre)), nullptr));
    impl_->secciones.reset();
    // A root left in place is replaced, like one removed first.
    if (xmlNode* anterior = xmlDocSetRootElement(impl_->doc.get(), nueva)) xmlFreeNode(anterior);
    NodoXml raiz(nueva);
    for (const auto& [atributo, valor] : atributos)
        raiz.fijarAtributo(atributo, valor);
    return raiz;
}

namespace {

// Where the document goes while it is saved, and the system's reason when a write failed.
struct Salida {
    const Fichero& fichero;
    int error = 0;
};

int EscribirEnFichero(void* destino, const char* bytes, int longitud)
{
    auto* salida = static_cast<Salida*>(destino);
    if (!EscribirTodo(salida->fichero, std::string_view(bytes, static_cast<std::size_t>(longitud)))) {
        salida->error = errno;
        return -1;
    }
    return longitud;
}

int NoCerrar(void*)
{
    return 0;
}

// The declaration as libxml2 writes it, naming the encoding when one is given.
std::string Declaracion(const xmlDoc* doc, const char* codificacion)
{
    std::string declaracion = "<?xml version=\"";
    declaracion += doc->version != nullptr ? reinterpret_cast<const char*>(doc->version) : "1.0";
    declaracion += "\"";
    if (codificacion != nullptr) declaracion += std::string(" encoding=\"") + codificacion + "\"";
    if (doc->standalone == 0) declaracion += " standalone=\"no\"";
    if (doc->standalone == 1) declaracion += " standalone=\"yes\"";
    return declaracion + "?>\n";
}

// The encoding the document is saved in: the one its declaration names, else UTF-8, asked for
// explicitly, since without a named encoding libxml2 would write every non-ASCII character as a
// numeric reference.
const char* CodificacionDeGuardado(const xmlDoc* doc)
{
    return doc->encoding != nullptr ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
}

// Writes the document's bytes to the file as it serialises them. False, with errno set, when a write
// failed; false, with libxml2's reason in causa, when libxml2 could not serialise the document.
bool Serializar(xmlDoc* doc, bool conDeclaracion, const Fichero& fichero, std::optional<std::string>& causa)
{
    CapturaErrores captura;
    // Without a named encoding the declaration, which would name the one asked for, is written here.
    const bool codificacionNombrada = doc->encoding != nullptr;
    if (conDeclaracion && !codificacionNombrada && !EscribirTodo(fichero, Declaracion(doc, nullptr)))
        return false;
    const char* codificacion = CodificacionDeGuardado(doc);
    const int opciones = conDeclaracion && codificacionNombrada ? 0 : XML_SAVE_NO_DECL;
    Salida salida{fichero};
    xmlSaveCtxt* guardado = xmlSaveToIO(&EscribirEnFichero, &NoCerrar, &salida, codificacion, opciones);
    bool bien = guardado != nullptr && xmlSaveDoc(guardado, doc) >= 0;
    if (guardado != nullptr && xmlSaveClose(guardado) < 0) bien = false;
    if (salida.error != 0) {
        errno = salida.error;
        return false;
    }
    if (!bien) {
        causa = captura.mensaje();
        errno = EIO;
    }
    return bien;
}

void Escribir(xmlOutputBuffer* salida, std::string_view bytes)
{
    xmlOutputBufferWrite(salida, static_cast<int>(bytes.size()), bytes.data());
}

// An attribute value as libxml2 escapes it when it saves to a named encoding.
std::string AtributoEscapado(const std::string& utf8)
{
    std::string escapado;
    escapado.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\n':
            escapado += "&#10;";
            break;
        case '\r':
            escapado += "&#13;";
            break;
        case '\t':
            escapado += "&#9;";
            break;
        case '"':
            escapado += "&quot;";
            break;
        case '<':
            escapado += "&lt;";
            break;
        case '>':
            escapado += "&gt;";
            break;
        case '&':
            escapado += "&amp;";
            break;
        default:
            escapado += c;
        }
    }
    return escapado;
}

} // namespace

void DocumentoXml::guardar(const fs::path& destino) const
{
    std::optional<std::string> causaXml;
    const std::error_code error = ReemplazarFichero(
        destino,
        [this, &causaXml](const Fichero& nuevo) {
            return Serializar(impl_->doc.get(), impl_->conDeclaracion, nuevo, causaXml);
        },
        0644);
    if (causaXml)
        throw Error("No se puede guardar el fichero " + RutaTexto(destino) +
                    (causaXml->empty() ? "" : ": " + *causaXml));
    if (error)
        throw Error("No se puede guardar el fichero " + RutaTexto(destino) + ": " + MotivoSistema(error, true));
}

void DocumentoXml::guardar(const fs::path& destino, const std::function<void(EscritorXml&)>& raiz) const
{
    const std::error_code error = ReemplazarFichero(
        destino, [this, &raiz](const Fichero& nuevo) { return escribir(nuevo, raiz); }, 0644);
    if (error)
        throw Error("No se puede guardar el fichero " + RutaTexto(destino) + ": " + MotivoSistema(error, true));
}

bool DocumentoXml::escribir(const Fichero& fichero, const std::function<void(EscritorXml&)>& raiz) const
{
    CapturaErrores captura;
    xmlDoc* doc = impl_->doc.get();
    const char* codificacion = CodificacionDeGuardado(doc);
    xmlCharEncodingHandler* conversor = xmlFindCharEncodingHandler(codificacion);
    if (conversor == nullptr)
        throw Error("No se puede escribir un documento XML en la codificación " + std::string(codificacion) +
                    ", que no se conoce");
    // One output buffer in the encoding of the save carries it all, so that a byte order mark is written once.
    Salida salida{fichero};
    PunteroXml<xmlOutputBuffer> buffer(xmlOutputBufferCreateIO(&EscribirEnFichero, &NoCerrar, &salida, conversor));
    if (!buffer) throw Error("No queda memoria para escribir el documento XML");
    if (impl_->conDeclaracion)
        Escribir(buffer.get(), Declaracion(doc, doc->encoding != nullptr ? codificacion : nullptr));
    // What stands beside the root, each node on a line, then the new root where a root appended would stand.
    for (xmlNode* nodo = doc->children; nodo != nullptr; nodo = nodo->next) {
        if (nodo->type == XML_ELEMENT_NODE) continue;
        xmlNodeDumpOutput(buffer.get(), doc, nodo, 0, 0, codificacion);
        Escribir(buffer.get(), "\n");
    }
    EscritorXml escritor(buffer.get());
    raiz(escritor);
    escritor.terminar();
    Escribir(buffer.get(), "\n");
    const int cerrado = xmlOutputBufferClose(buffer.release());
    if (salida.error != 0) {
        errno = salida.error;
        return false;
    }
    if (cerrado < 0) {
        errno = EIO;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------- EscritorXml

void EscritorXml::abrir(std::string_view nombre, const Atributos& atributos)
{
    terminarEtiqueta();
    std::string elemento = NombreXml(nombre);
    std::string etiqueta = "<" + elemento;
    for (const auto& [atributo, valor] : atributos)
        etiqueta += " " + NombreXml(atributo) + "=\"" + AtributoEscapado(TextoXml(valor)) + "\"";
    Escribir(salida_, etiqueta);
    abiertos_.push_back(std::move(elemento));
    etiquetaAbierta_ = true;
}

void EscritorXml::abrirGrupo(std::string_view seq)
{
    abrir("grupo_datos", {{"seq", std::string(seq)}});
}

void EscritorXml::abrirGrupo(std::string_view seq, std::size_t registros)
{
    abrir("grupo_datos", {{"seq", std::string(seq)}, {"registros", std::to_string(registros)}});
}

void EscritorXml::dato(std::string_view nombreDato, std::string_view valor)
{
    abrir("dato", {{"nombre_dato", std::string(nombreDato)}});
    // A text, however empty, gives <dato ...></dato>, as a text child does in the tree.
    terminarEtiqueta();
    xmlOutputBufferWriteEscape(salida_, Xml(TextoXml(valor)), nullptr);
    cerrar();
}

void EscritorXml::cerrar()
{
    if (abiertos_.empty()) throw Error("No queda ningún elemento XML abierto que cerrar");
    Escribir(salida_, etiquetaAbierta_ ? "/>" : "</" + abiertos_.back() + ">");
    etiquetaAbierta_ = false;
    abiertos_.pop_back();
}

void EscritorXml::terminarEtiqueta()
{
    if (!etiquetaAbierta_) return;
    Escribir(salida_, ">");
    etiquetaAbierta_ = false;
}

void EscritorXml::terminar()
{
    while (!abiertos_.empty())
        cerrar();
}
