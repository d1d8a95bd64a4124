#include "data/FicheroIntercambio.h"

#include "data/CargaXml.h"
#include "data/DocumentoXml.h"
#include "data/Libxml.h"
#include "text/Texto.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool TieneBloqueDatos(xmlDoc* doc)
{
    const xmlNode* raiz = xmlDocGetRootElement(doc);
    if (!EsElemento(raiz, "SERVICIO")) return false;
    for (const xmlNode* hijo = raiz->children; hijo != nullptr; hijo = hijo->next)
        if (EsElemento(hijo, "BLOQUE_DATOS")) return true;
    return false;
}

// A character that markup shows as it is, in an attribute value.
bool SinEscapar(unsigned char c)
{
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

// What the dato's markup, <dato nombre_dato="...">, shows from its 20th character on, as far as a plain
// name is compared with it: the name itself when the markup shows it as it is, else the markup (kept in
// `marcado`); nothing when the markup is shorter.
std::optional<std::string_view> NombreMarcado(xmlNode* dato, std::string& marcado)
{
    // The start tag reads <dato nombre_dato=" so the name begins at the 20th character.
    constexpr std::size_t kInicioNombre = 19;
    // Longer than any name compared.
    constexpr std::size_t kLargoComparado = 32;
    const xmlAttr* atributo = dato->properties;
    if (dato->nsDef == nullptr && atributo != nullptr && atributo->ns == nullptr &&
        xmlStrEqual(atributo->name, BAD_CAST "nombre_dato") && atributo->children != nullptr &&
        atributo->children->type == XML_TEXT_NODE && atributo->children->next == nullptr &&
        atributo->children->content != nullptr) {
        const std::string_view nombre = reinterpret_cast<const char*>(atributo->children->content);
        if (std::all_of(nombre.begin(), nombre.end(),
                        [](char c) { return SinEscapar(static_cast<unsigned char>(c)); }))
            return nombre;
    }
    marcado = QuitaBlancos(NodoXml(dato).marcado());
    if (marcado.size() < kInicioNombre) return std::nullopt;
    return std::string_view(marcado).substr(kInicioNombre, kLargoComparado);
}

// The dato's text, as NodoXml::texto() gives it; read straight from a lone text child, the common case.
std::string Texto(xmlNode* dato)
{
    const xmlNode* hijo = dato->children;
    if (hijo == nullptr) return {};
    if (hijo->type == XML_TEXT_NODE && hijo->next == nullptr && hijo->content != nullptr)
        return Utf8AAnsi(reinterpret_cast<const char*>(hijo->content));
    return NodoXml(dato).texto();
}

} // namespace

// Fills a FicheroIntercambio as the elements of its file close: each record's values taken and its markup
// freed, then each section group's own values.
class LectorIntercambio {
public:
    explicit LectorIntercambio(FicheroIntercambio& fichero) : fichero_(fichero) {}

    void alCerrar(xmlNode* elemento)
    {
        if (EsRegistro(elemento)) {
            abrirSeccion(elemento->parent);
            tomarDatos(elemento);
            ++fichero_.registros_.back().fin;
            Vaciar(elemento, true);
            QuitarVaciado(registroVaciado_, elemento);
        } else if (EsSeccion(elemento)) {
            abrirSeccion(elemento);
            fichero_.secciones_.back().propios = tomarDatos(elemento);
            seccionAbierta_ = nullptr;
            registroVaciado_ = nullptr;
            Vaciar(elemento, true);
            QuitarVaciado(seccionVaciada_, elemento);
        }
    }

private:
    // The section group of the records now read, noted when its first record closes (or when it closes
    // itself, without records); its seq came with its start tag.
    void abrirSeccion(xmlNode* seccion)
    {
        if (seccion == seccionAbierta_) return;
        seccionAbierta_ = seccion;
        FilasXml& filas = *fichero_.filas_;
        if (const std::optional<std::string> seq = Seq(seccion))
            fichero_.porSeq_[*seq].push_back(fichero_.secciones_.size());
        fichero_.secciones_.push_back({NodoXml(seccion).atributo("seq"), RegistroLeido(filas, 0)});
        fichero_.registros_.push_back({filas.numFilas(), filas.numFilas()});
    }

    // A row of the element's own dato children, in document order.
    RegistroLeido tomarDatos(xmlNode* elemento)
    {
        FilasXml& filas = *fichero_.filas_;
        const std::size_t fila = filas.agregarFila();
        std::string marcado;
        for (xmlNode* hijo = elemento->children; hijo != nullptr; hijo = hijo->next)
            if (EsElemento(hijo, "dato")) filas.agregarDato(NombreMarcado(hijo, marcado), Texto(hijo));
        return RegistroLeido(filas, fila);
    }

    FicheroIntercambio& fichero_;
    xmlNode* seccionAbierta_ = nullptr;
    xmlNode* registroVaciado_ = nullptr;
    xmlNode* seccionVaciada_ = nullptr;
};

FicheroIntercambio FicheroIntercambio::leer(const fs::path& ruta)
{
    FicheroIntercambio fichero;
    LectorIntercambio lector(fichero);
    const XmlCargado cargado = CargarXml(ruta, [&lector](xmlNode* elemento) { lector.alCerrar(elemento); });
    fichero.ruta_ = ruta;
    fichero.huella_ = cargado.huella;
    fichero.tieneBloqueDatos_ = TieneBloqueDatos(cargado.doc.get());
    return fichero;
}

std::vector<RegistroLeido> FicheroIntercambio::registros(std::string_view seccion) const
{
    std::vector<RegistroLeido> lista;
    const auto encontradas = porSeq_.find(AnsiAUtf8(seccion));
    if (encontradas == porSeq_.end()) return lista;
    for (std::size_t indice : encontradas->second)
        for (std::size_t fila = registros_[indice].primero; fila < registros_[indice].fin; ++fila)
            lista.emplace_back(*filas_, fila);
    return lista;
}

// ------------------------------------------------------------------------------------------------ FilasXml

std::size_t FilasXml::agregarFila()
{
    primerDato_.push_back(static_cast<std::uint32_t>(finValor_.size()));
    return primerDato_.size() - 1;
}

void FilasXml::agregarDato(std::optional<std::string_view> nombre, std::string_view valor)
{
    std::uint32_t indice = kSinNombre;
    if (nombre) {
        auto encontrado = indiceNombre_.find(*nombre);
        if (encontrado == indiceNombre_.end()) {
            encontrado = indiceNombre_.emplace(*nombre, static_cast<std::uint32_t>(nombres_.size())).first;
            nombres_.emplace_back(*nombre);
        }
        indice = encontrado->second;
    }
    textos_.append(valor);
    finValor_.push_back(static_cast<std::uint32_t>(textos_.size()));
    nombreDato_.push_back(indice);
}

std::size_t FilasXml::numDatos(std::size_t fila) const
{
    const std::size_t fin = fila + 1 < primerDato_.size() ? primerDato_[fila + 1] : finValor_.size();
    return fin - primerDato_[fila];
}

std::size_t FilasXml::dato(std::size_t fila, std::size_t posicion) const
{
    return posicion >= 1 && posicion <= numDatos(fila) ? primerDato_[fila] + posicion - 1 : finValor_.size();
}

std::string_view FilasXml::valor(std::size_t fila, std::size_t posicion) const
{
    const std::size_t indice = dato(fila, posicion);
    if (indice == finValor_.size()) return {};
    const std::size_t inicio = indice == 0 ? 0 : finValor_[indice - 1];
    return std::string_view(textos_).substr(inicio, finValor_[indice] - inicio);
}

std::optional<std::string_view> FilasXml::nombre(std::size_t fila, std::size_t posicion) const
{
    const std::size_t indice = dato(fila, posicion);
    if (indice == finValor_.size() || nombreDato_[indice] == kSinNombre) return std::nullopt;
    return nombres_[nombreDato_[indice]];
}

// --------------------------------------------------------------------------------------------- RegistroLeido

std::string RegistroLeido::valor(std::size_t posicion) const
{
    return QuitaBlancos(valorSinQuitar(posicion));
}

std::string RegistroLeido::valorSinQuitar(std::size_t posicion) const
{
    return std::string(filas_->valor(fila_, posicion));
}

bool RegistroLeido::datoLlamado(std::size_t posicion, std::string_view prefijo) const
{
    const std::optional<std::string_view> nombre = filas_->nombre(fila_, posicion);
    return nombre && nombre->starts_with(prefijo);
}
