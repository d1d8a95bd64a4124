#include "data/CargaXml.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/Libxml.h"
#include "text/Texto.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fstream>
#include <optional>

// Loading an exchange file: read whole by us, refused before parsing when it could not be one, parsed
// with entities refused and libxml2's errors told in Spanish, and its encoding checked against its bytes.

namespace fs = std::filesystem;

namespace {

// Exchange files never declare entities; refusing the first declaration stops the parser before any
// entity is fetched or expanded (external entities, "billion laughs").
struct EstadoCarga {
    std::string entidad;
    const AlCerrarElemento* alCerrar = nullptr;
    std::exception_ptr fallo; // what alCerrar threw, kept while libxml2 unwinds its own frames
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

// The tree builder's own end of an element, then the caller's turn with the element it closed.
void AlCerrar(void* contexto, const xmlChar* nombre, const xmlChar* prefijo, const xmlChar* uri)
{
    auto* parser = static_cast<xmlParserCtxt*>(contexto);
    auto* estado = static_cast<EstadoCarga*>(parser->_private);
    xmlNode* elemento = parser->node;
    xmlSAX2EndElementNs(contexto, nombre, prefijo, uri);
    if (elemento == nullptr || estado->fallo) return;
    try {
        (*estado->alCerrar)(elemento);
    } catch (...) {
        estado->fallo = std::current_exception();
        xmlStopParser(parser);
    }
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

} // namespace

XmlCargado CargarXml(const fs::path& ruta, const AlCerrarElemento& alCerrar)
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
    if (alCerrar) {
        estado.alCerrar = &alCerrar;
        parser->sax->endElementNs = &AlCerrar;
    }

    CapturaErrores captura;
    PunteroXml<xmlDoc> doc(xmlCtxtReadMemory(parser.get(), contenido.data(), static_cast<int>(contenido.size()),
                                             RutaTexto(ruta).c_str(), nullptr,
                                             XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_COMPACT));
    if (!estado.entidad.empty())
        throw Error("El fichero " + RutaTexto(ruta) + " declara la entidad \"" + estado.entidad +
                    "\"; un fichero de intercambio no usa entidades y no se carga");
    if (estado.fallo) std::rethrow_exception(estado.fallo);
    if (!doc) {
        if (captura.hayError())
            throw Error("El fichero " + RutaTexto(ruta) + " no es un XML válido (línea " +
                        std::to_string(captura.linea()) + ", columna " + std::to_string(captura.columna()) +
                        "): " + captura.mensaje());
        throw Error("No se puede leer el fichero " + RutaTexto(ruta) + ": " + captura.mensaje());
    }

    ComprobarCodificacionDeclarada(contenido, doc.get(), ruta);

    XmlCargado cargado;
    cargado.doc = std::move(doc);
    cargado.conDeclaracion = EmpiezaConDeclaracion(contenido.substr(0, 16));
    cargado.huella.anadir(contenido.data(), contenido.size());
    return cargado;
}

bool Huella::coincideCon(const fs::path& fichero) const
{
    std::ifstream entrada(fichero, std::ios::binary);
    Huella leida;
    char bloque[1 << 16];
    while (entrada && leida.tamano <= tamano) {
        entrada.read(bloque, sizeof bloque);
        leida.anadir(bloque, static_cast<std::size_t>(entrada.gcount()));
    }
    return !entrada.bad() && entrada.eof() && leida == *this;
}

bool EsElemento(const xmlNode* nodo, const char* nombre)
{
    return nodo != nullptr && nodo->type == XML_ELEMENT_NODE && nodo->ns == nullptr &&
           xmlStrEqual(nodo->name, BAD_CAST nombre);
}

bool EsSeccion(const xmlNode* nodo)
{
    if (!EsElemento(nodo, "grupo_datos") || !EsElemento(nodo->parent, "BLOQUE_DATOS")) return false;
    const xmlNode* raiz = nodo->parent->parent;
    return EsElemento(raiz, "SERVICIO") && raiz->parent != nullptr && raiz->parent->type == XML_DOCUMENT_NODE;
}

bool EsRegistro(const xmlNode* nodo)
{
    return EsElemento(nodo, "grupo_datos") && EsSeccion(nodo->parent);
}

std::optional<std::string> Seq(const xmlNode* seccion)
{
    for (xmlAttr* atributo = seccion->properties; atributo != nullptr; atributo = atributo->next)
        if (atributo->ns == nullptr && xmlStrEqual(atributo->name, BAD_CAST "seq")) {
            const PunteroXml<xmlChar> valor(xmlNodeGetContent(reinterpret_cast<xmlNode*>(atributo)));
            return std::string(valor ? reinterpret_cast<const char*>(valor.get()) : "");
        }
    return std::nullopt;
}

void Vaciar(xmlNode* elemento, bool conAtributos)
{
    xmlFreeNodeList(elemento->children);
    elemento->children = elemento->last = nullptr;
    if (!conAtributos) return;
    xmlFreePropList(elemento->properties);
    elemento->properties = nullptr;
}

void QuitarVaciado(xmlNode*& vaciado, xmlNode* siguiente)
{
    if (vaciado != nullptr && vaciado->next == siguiente) {
        xmlUnlinkNode(vaciado);
        xmlFreeNode(vaciado);
    }
    vaciado = siguiente;
}
