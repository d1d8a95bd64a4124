#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/DocumentoXml.h"
#include "data/DocumentoXmlImpl.h"
#include "data/EscrituraSegura.h"
#include "data/Libxml.h"

#include <libxml/encoding.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <optional>

// Writing: the loaded document saved whole, or with a root written element by element as it is made.

namespace fs = std::filesystem;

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
