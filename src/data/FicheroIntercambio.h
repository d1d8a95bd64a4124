#pragma once
#include "data/Huella.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Rows of values kept end to end in one text, so that a value costs its bytes and two numbers. Each value
// comes with what its dato's markup shows of its name (see RegistroLeido::datoLlamado), each distinct name
// kept once.
class FilasXml {
public:
    // A new row; the values added next are its own. Gives its number.
    std::size_t agregarFila();
    void agregarDato(std::optional<std::string_view> nombre, std::string_view valor);

    std::size_t numFilas() const { return primerDato_.size(); }
    std::size_t numDatos(std::size_t fila) const;
    // The n-th value of the row (n from 1); empty when there is none.
    std::string_view valor(std::size_t fila, std::size_t posicion) const;
    // The n-th value's name; nothing when there is no such value or its markup shows no name.
    std::optional<std::string_view> nombre(std::size_t fila, std::size_t posicion) const;

private:
    static constexpr std::uint32_t kSinNombre = UINT32_MAX;
    std::size_t dato(std::size_t fila, std::size_t posicion) const; // its index, or that of none

    std::string textos_;
    std::vector<std::uint32_t> finValor_;   // per value: where it ends in textos_
    std::vector<std::uint32_t> nombreDato_; // per value: its name, as an index into nombres_
    std::vector<std::uint32_t> primerDato_; // per row: its first value
    std::vector<std::string> nombres_;
    // Looked up by any text, so that a name is copied only the first time.
    struct HashTexto {
        using is_transparent = void;
        std::size_t operator()(std::string_view texto) const { return std::hash<std::string_view>{}(texto); }
    };
    std::unordered_map<std::string, std::uint32_t, HashTexto, std::equal_to<>> indiceNombre_;
};

// The values of the own `dato` children of one record (or of one section group), as read: Windows-1252.
// A view into the FicheroIntercambio it came from, valid while that lives.
class RegistroLeido {
public:
    RegistroLeido(const FilasXml& filas, std::size_t fila) : filas_(&filas), fila_(fila) {}

    std::size_t numDatos() const { return filas_->numDatos(fila_); }
    // The n-th value (n from 1) passed through QuitaBlancos; "" when there is no such value.
    std::string valor(std::size_t posicion) const;
    // As valor(), without stripping blanks.
    std::string valorSinQuitar(std::size_t posicion) const;
    // Whether the n-th dato is named `prefijo` (a plain name: letters, digits, '_'): its markup, serialised
    // as <dato nombre_dato="...">, compared from its 20th character on with the prefix.
    bool datoLlamado(std::size_t posicion, std::string_view prefijo) const;

private:
    const FilasXml* filas_;
    std::size_t fila_;
};

// A section group of /SERVICIO/BLOQUE_DATOS: its seq and its own values.
struct SeccionLeida {
    std::string seq; // Windows-1252; "" when absent
    RegistroLeido propios;
};

// An exchange file read once, element by element, into compact records: the section groups of
// /SERVICIO/BLOQUE_DATOS with their own values, and the records of each, keys and values in Windows-1252.
// Nothing else of the file is kept, and each record's markup is freed as soon as its values are taken.
class FicheroIntercambio {
public:
    // Reads a file with the guards of DocumentoXml::cargar, and throws the same errors.
    static FicheroIntercambio leer(const std::filesystem::path& ruta);

    const std::filesystem::path& ruta() const { return ruta_; }
    // Whether the file now holds the very bytes this one was read from; false when it cannot be read.
    bool mismoContenido(const std::filesystem::path& fichero) const { return huella_.coincideCon(fichero); }
    // Whether /SERVICIO/BLOQUE_DATOS is present.
    bool tieneBloqueDatos() const { return tieneBloqueDatos_; }

    // All section groups, in document order.
    const std::vector<SeccionLeida>& secciones() const { return secciones_; }
    // The records of every section group whose seq is `seccion`, in document order.
    std::vector<RegistroLeido> registros(std::string_view seccion) const;

private:
    friend class LectorIntercambio;
    FicheroIntercambio() = default;

    // The records of one section group: rows [primero, fin) of filas_.
    struct Rango {
        std::size_t primero = 0, fin = 0;
    };

    std::filesystem::path ruta_;
    Huella huella_;
    bool tieneBloqueDatos_ = false;
    std::unique_ptr<FilasXml> filas_ = std::make_unique<FilasXml>(); // where the views point, moves or not
    std::vector<SeccionLeida> secciones_;
    std::vector<Rango> registros_;                                     // per section group
    std::unordered_map<std::string, std::vector<std::size_t>> porSeq_; // sections with a seq, by it (UTF-8)
};
