/*
 * Wraps a libxml2 document behind NodoXml views and the DocumentoXml that owns it, converting
 * every text between Windows-1252 and UTF-8 where it crosses into or out of libxml2. Reads walk
 * the direct `dato` and `grupo_datos` children or evaluate XPath through Seleccionar. Writes throw
 * Error on an empty view or a failed allocation instead of giving empty results as reads do. Impl
 * caches the section groups by seq; seccionesVigentes rebuilds that cache when the root or the
 * last child of a BLOQUE_DATOS has changed, and quitarRaiz and crearRaiz reset it. The filtered
 * load hands each element, as the parser closes it, to Descarte.
 */
#include "data/DocumentoXml.h"

#include "base/Error.h"
#include "data/DocumentoXmlImpl.h"
#include "data/Libxml.h"
#include "text/Texto.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <optional>

namespace fs = std::filesystem;

namespace {

bool EsDato(const xmlNode* nodo)
{
    return EsElemento(nodo, "dato");
}

// The n-th own dato of an element, or nullptr.
xmlNode* Dato(xmlNode* elemento, std::size_t posicion)
{
    // Positions count from 1, so 0 finds nothing.
    if (elemento == nullptr || posicion == 0) return nullptr;
    // Only direct children are counted, and other elements and text in between are skipped: with
    // children text, dato, grupo, dato, position 2 gives the last one.
    for (xmlNode* hijo = elemento->children; hijo != nullptr; hijo = hijo->next)
        if (EsDato(hijo) && --posicion == 0) return hijo;
    return nullptr;
}

// A character that markup shows as it is, in an attribute value and in the names compared below.
bool SinEscapar(unsigned char c)
{
    // Every byte from 0x7F up fails, including each byte of a multi-byte UTF-8 character, so any
    // non-ASCII text makes the caller fall back to serialising.
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

// Whether the dato's markup, <dato nombre_dato="...">, shows the prefix at the start of that value,
// read from the element itself instead of serialising it; nothing when the markup could differ from
// the attribute's plain text (other attributes first, namespaces, characters that would be escaped).
std::optional<bool> NombreDatoEmpieza(const xmlNode* dato, std::string_view prefijo)
{
    const xmlAttr* atributo = dato->properties;
    // The offset of the name in the markup is fixed only when nombre_dato is the first attribute,
    // carries no namespace, holds one plain text child and the element declares no namespaces.
    if (dato->nsDef != nullptr || atributo == nullptr || atributo->ns != nullptr ||
        !xmlStrEqual(atributo->name, BAD_CAST "nombre_dato") || atributo->children == nullptr ||
        atributo->children->type != XML_TEXT_NODE || atributo->children->next != nullptr)
        return std::nullopt;
    const auto* valor = reinterpret_cast<const char*>(atributo->children->content);
    for (std::size_t i = 0; i < prefijo.size(); ++i) {
        if (!SinEscapar(static_cast<unsigned char>(prefijo[i]))) return std::nullopt;
        // A value shorter than the prefix puts the closing quote where the prefix goes on, and no
        // prefix character can equal that quote.
        if (valor == nullptr || valor[i] == '\0') return false; // the closing quote follows
        if (!SinEscapar(static_cast<unsigned char>(valor[i]))) return std::nullopt;
        // Only the prefix's length is compared, so the value "ALUMNO_X" starts with the prefix
        // "ALUMNO".
        if (valor[i] != prefijo[i]) return false;
    }
    return true;
}

// Markup of a node as UTF-8, characters kept as they are (not as numeric references).
std::string MarcadoUtf8(xmlNode* nodo)
{
    // With no encoder the buffer takes the bytes exactly as xmlNodeDumpOutput produces them for
    // the encoding it is given.
    const PunteroXml<xmlOutputBuffer> salida(xmlAllocOutputBuffer(nullptr));
    if (!salida) throw Error("No queda memoria para serializar un elemento XML");
    // Level 0 and format 0 add no indentation or line breaks.
    xmlNodeDumpOutput(salida.get(), nodo->doc, nodo, 0, 0, "UTF-8");
    xmlOutputBufferFlush(salida.get());
    const auto* contenido = reinterpret_cast<const char*>(xmlOutputBufferGetContent(salida.get()));
    // The buffer's size gives the length, rather than a search for a terminating zero.
    return contenido != nullptr ? std::string(contenido, xmlOutputBufferGetSize(salida.get())) : std::string();
}

std::vector<NodoXml> Seleccionar(xmlDoc* doc, xmlNode* desde, std::string_view expresion)
{
    std::vector<NodoXml> nodos;
    if (doc == nullptr) return nodos;
    // The document's strings are UTF-8, so names in the expression must be too.
    const std::string utf8 = AnsiAUtf8(expresion);
    CapturaErrores captura;
    const PunteroXml<xmlXPathContext> contexto(xmlXPathNewContext(doc));
    if (!contexto) throw Error("No queda memoria para buscar en el documento XML");
    // Relative expressions are evaluated from `desde`; without it the context is the document.
    if (desde != nullptr) contexto->node = desde;
    const PunteroXml<xmlXPathObject> resultado(xmlXPathEval(Xml(utf8), contexto.get()));
    if (!resultado) throw Error("La expresión XPath \"" + utf8 + "\" no es válida: " + captura.mensaje());
    // A number, string or boolean result gives an empty list, not an error.
    if (resultado->type != XPATH_NODESET || resultado->nodesetval == nullptr) return nodos;
    const xmlNodeSet* conjunto = resultado->nodesetval;
    // Selected attributes, text and other non-element nodes are dropped.
    for (int i = 0; i < conjunto->nodeNr; ++i)
        if (conjunto->nodeTab[i]->type == XML_ELEMENT_NODE) nodos.emplace_back(conjunto->nodeTab[i]);
    return nodos;
}

// Writing to an empty view throws, while reading from one gives empty values.
xmlNode* Escribible(xmlNode* nodo)
{
    if (nodo == nullptr) throw Error("No se puede escribir en un elemento XML inexistente");
    return nodo;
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
    // Only an attribute without a namespace is found.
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
    // The cheap answer is used whenever it is certain; only otherwise is the dato serialised.
    if (const std::optional<bool> llamado = NombreDatoEmpieza(dato.nodo_, prefijo)) return *llamado;
    const std::string marcado = QuitaBlancos(dato.marcado());
    // For the prefix "NIF" the markup must have at least 22 characters.
    return marcado.size() >= kInicioNombre + prefijo.size() &&
           std::string_view(marcado).substr(kInicioNombre, prefijo.size()) == prefijo;
}

std::string NodoXml::texto() const
{
    // xmlNodeGetContent joins the text of every descendant, not only direct text children.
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
    // A null result from libxml2 is reported as lack of memory.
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
    // The name goes on as an attribute after the element exists, so it is escaped the same way as
    // any attribute.
    dato.fijarAtributo("nombre_dato", nombreDato);
}

// ------------------------------------------------------------------------------------------ DocumentoXml

namespace {

// The elements /SERVICIO/BLOQUE_DATOS, each with its last child, in document order.
std::vector<std::pair<xmlNode*, xmlNode*>> BloquesDatos(xmlNode* raiz)
{
    std::vector<std::pair<xmlNode*, xmlNode*>> bloques;
    // A root that is not SERVICIO gives no blocks, and so no section is ever found by seq.
    if (raiz == nullptr || !EsElemento(raiz, "SERVICIO")) return bloques;
    for (xmlNode* hijo = raiz->children; hijo != nullptr; hijo = hijo->next)
        if (EsElemento(hijo, "BLOQUE_DATOS")) bloques.emplace_back(hijo, hijo->last);
    return bloques;
}

} // namespace
const DocumentoXml::Impl::Secciones& DocumentoXml::Impl::seccionesVigentes() const
{
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // The cache holds while the root and every block's last child are the same; appending a
    // grupo_datos changes a last child and forces a rebuild. Only the root's children are walked
    // for this check.
    if (secciones && secciones->raiz == raiz && secciones->bloques == BloquesDatos(raiz)) return *secciones;
    Secciones nuevas;
    nuevas.raiz = raiz;
    nuevas.bloques = BloquesDatos(raiz);
    for (const auto& [bloque, ultimo] : nuevas.bloques)
        for (xmlNode* seccion = bloque->children; seccion != nullptr; seccion = seccion->next)
            if (EsElemento(seccion, "grupo_datos"))
                if (const std::optional<std::string> seq = Seq(seccion)) nuevas.porSeq[*seq].push_back(seccion);
    // emplace replaces any stale cache in place.
    return secciones.emplace(std::move(nuevas));
}

DocumentoXml::DocumentoXml(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DocumentoXml::DocumentoXml(DocumentoXml&&) noexcept = default;
DocumentoXml& DocumentoXml::operator=(DocumentoXml&&) noexcept = default;
DocumentoXml::~DocumentoXml() = default;

namespace {

// Whether the element is the first of the first /SERVICIO/BLOQUE_DATOS.
bool PrimeroDelBloque(const xmlNode* elemento)
{
    // Any earlier element sibling rules it out.
    if (xmlPreviousElementSibling(const_cast<xmlNode*>(elemento)) != nullptr) return false;
    // The element's own block must also have no BLOQUE_DATOS before it.
    for (const xmlNode* anterior = elemento->parent->prev; anterior != nullptr; anterior = anterior->prev)
        if (EsElemento(anterior, "BLOQUE_DATOS")) return false;
    return true;
}

// Empties, as they close, the section groups that will not be read, and their records as each closes.
class Descarte {
public:
    // The names are converted once, so each comparison with Seq's UTF-8 result is direct.
    explicit Descarte(const std::vector<std::string>& leidas)
    {
        for (const std::string& seccion : leidas)
            leidas_.push_back(AnsiAUtf8(seccion));
    }

    void alCerrar(xmlNode* elemento)
    {
        // A record of a section that will not be read is emptied as soon as it closes, so an
        // unread section never holds more than one record's content at a time.
        if (EsRegistro(elemento) && !seLee(elemento->parent)) {
            Vaciar(elemento, true);
            QuitarVaciado(registroVaciado_, elemento);
        } else if (EsSeccion(elemento)) {
            // The remembered record belongs to the section now closing, so it is forgotten.
            registroVaciado_ = nullptr;
            // Sections that will be read, and the first element of the first block, are kept
            // whole.
            if (!seLee(elemento)) Vaciar(elemento, false);
        }
    }

private:
    bool seLee(const xmlNode* seccion) const
    {
        const std::optional<std::string> seq = Seq(seccion);
        return (seq && std::find(leidas_.begin(), leidas_.end(), *seq) != leidas_.end()) ||
               PrimeroDelBloque(seccion);
    }

    std::vector<std::string> leidas_; // UTF-8, as Seq() gives them
    xmlNode* registroVaciado_ = nullptr;
};

} // namespace

DocumentoXml DocumentoXml::cargar(const fs::path& ruta)
{
    return desde(ruta, CargarXml(ruta));
}

DocumentoXml DocumentoXml::cargar(const fs::path& ruta, const std::vector<std::string>& leidas)
{
    Descarte descarte(leidas);
    // The lambda holds `descarte` by reference; it stays valid because CargarXml returns before
    // `descarte` goes.
    return desde(ruta, CargarXml(ruta, [&descarte](xmlNode* elemento) { descarte.alCerrar(elemento); }));
}

DocumentoXml DocumentoXml::desde(const fs::path& ruta, XmlCargado cargado)
{
    auto impl = std::make_unique<Impl>();
    impl->ruta = ruta;
    impl->doc = std::move(cargado.doc);
    impl->conDeclaracion = cargado.conDeclaracion;
    impl->huella = cargado.huella;
    return DocumentoXml(std::move(impl));
}

bool DocumentoXml::mismoContenido(const fs::path& fichero) const
{
    return impl_->huella.coincideCon(fichero);
}

const fs::path& DocumentoXml::ruta() const
{
    return impl_->ruta;
}

std::vector<NodoXml> DocumentoXml::seleccionar(std::string_view expresion) const
{
    return Seleccionar(impl_->doc.get(), nullptr, expresion);
}

NodoXml DocumentoXml::seleccionarUno(std::string_view expresion) const
{
    const std::vector<NodoXml> nodos = seleccionar(expresion);
    // The first match in document order; an empty view when nothing matches.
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
        // The map is built on first use or after a change, so repeated lookups do not walk every
        // section.
        const auto& porSeq = impl_->seccionesVigentes().porSeq;
        const auto encontradas = porSeq.find(AnsiAUtf8(seccion));
        if (encontradas == porSeq.end()) return nodos;
        for (xmlNode* grupo : encontradas->second)
            for (xmlNode* hijo = grupo->children; hijo != nullptr; hijo = hijo->next)
                if (EsElemento(hijo, "grupo_datos")) nodos.emplace_back(hijo);
        return nodos;
    }
    // Without the cache the same records come from the XPath expression.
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
        // The external subset is freed as well, so no declaration of the old root remains.
        xmlFreeDtd(doc->extSubset);
        doc->extSubset = nullptr;
    }
    xmlNode* raiz = xmlDocGetRootElement(doc);
    if (raiz == nullptr) return;
    // The cache holds pointers into the root about to be freed.
    impl_->secciones.reset();
    xmlUnlinkNode(raiz);
    xmlFreeNode(raiz);
}

NodoXml DocumentoXml::crearRaiz(std::string_view nombre,
                                const std::vector<std::pair<std::string, std::string>>& atributos)
{
    // The new element is created before the old root goes, so a failed allocation leaves the
    // document unchanged.
    xmlNode* nueva = Comprobado(xmlNewDocNode(impl_->doc.get(), nullptr, Xml(NombreXml(nombre)), nullptr));
    impl_->secciones.reset();
    // A root left in place is replaced, like one removed first.
    if (xmlNode* anterior = xmlDocSetRootElement(impl_->doc.get(), nueva)) xmlFreeNode(anterior);
    NodoXml raiz(nueva);
    // Attributes are set in the order given, which is the order they are saved in.
    for (const auto& [atributo, valor] : atributos)
        raiz.fijarAtributo(atributo, valor);
    return raiz;
}
