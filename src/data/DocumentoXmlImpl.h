#pragma once
// What a DocumentoXml holds, shared by its reading, its node and document API and its writing.
#include "data/DocumentoXml.h"
#include "data/Libxml.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
