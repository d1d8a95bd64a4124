#pragma once
// The guarded loading of an exchange file, shared by the document kept whole (DocumentoXml) and the file
// read as a stream into records (FicheroIntercambio).
#include "data/Huella.h"
#include "data/Libxml.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct XmlCargado {
    PunteroXml<xmlDoc> doc; // what is left of the tree once every element closed has been handed over
    bool conDeclaracion = true;
    Huella huella; // of the bytes the document was parsed from
};

// Called as each element closes, its whole content in the tree. It may free what the element holds (its
// children and attributes), and an earlier sibling so emptied, so that the tree never holds much more than
// the element being read; the element itself stays in place, as the parser goes on from it to build its
// parent's next text exactly as in the whole tree. What it throws ends the loading.
using AlCerrarElemento = std::function<void(xmlNode* elemento)>;

// Loads a file: white space between elements dropped, no network, no DTD loading, no entity
// substitution. Throws Error naming the file (and line, column and parser message) when the file cannot
// be read, is not well-formed, declares entities, has an element with too many attributes, or declares an
// 8-bit encoding over text saved in UTF-8.
XmlCargado CargarXml(const std::filesystem::path& ruta, const AlCerrarElemento& alCerrar = {});

// The exchange envelope as the elements closing meet it.

// An element of that name without namespace, as a name step of an XPath expression selects it.
bool EsElemento(const xmlNode* nodo, const char* nombre);
// /SERVICIO/BLOQUE_DATOS/grupo_datos: a section group.
bool EsSeccion(const xmlNode* nodo);
// /SERVICIO/BLOQUE_DATOS/grupo_datos/grupo_datos: a record.
bool EsRegistro(const xmlNode* nodo);
// The value of the element's own seq attribute (no namespace), as UTF-8, as a location path compares it;
// nothing when absent.
std::optional<std::string> Seq(const xmlNode* seccion);

// Frees the children of an element whose content was read, and its attributes unless they are still to be
// read, leaving it empty in place.
void Vaciar(xmlNode* elemento, bool conAtributos);
// Takes the element emptied before out of the tree when it stands just before the one now emptied, which
// takes its place as `vaciado`: the parent's last child is still an element, as in the whole tree.
void QuitarVaciado(xmlNode*& vaciado, xmlNode* siguiente);
