#pragma once
// What a DocumentoXml holds, shared by its reading, its node and document API and its writing.
#include "data/CargaXml.h"
#include "data/DocumentoXml.h"
#include "data/Libxml.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct DocumentoXml::Impl {
    std::filesystem::path ruta;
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

    const Secciones& seccionesVigentes() const;
};
