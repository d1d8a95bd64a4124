#pragma once
// The guarded loading of an exchange file, shared by the document kept whole (DocumentoXml) and the file
// read as a stream into records (FicheroIntercambio).
#include "data/Huella.h"
#include "data/Libxml.h"

#include <filesystem>
#include <functional>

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
