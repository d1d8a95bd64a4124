#pragma once
// libxml2 as the exchange documents use it: reading, the node and document API and writing share these.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <string_view>

inline const xmlChar* Xml(const std::string& utf8)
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

// Once per process: libxml2 started, and given Windows-1252 and the "latin1" names where it lacks them.
void IniciarLibxml();

// Text owned by libxml2, as Windows-1252.
std::string TextoAnsi(xmlChar* utf8);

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
    std::string mensaje() const;

private:
    static void alError(void* propio, xmlErrorPtr error);
    static void alMensaje(void* propio, const char* formato, ...);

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

// An element or attribute name in UTF-8; throws Error when XML does not allow it.
std::string NombreXml(std::string_view nombre);
// Values come from dBase text: control characters that XML 1.0 cannot hold become '?', as
// unrepresentable characters do when reading.
std::string TextoXml(std::string_view ansi);
