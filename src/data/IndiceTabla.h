#pragma once
// The indexes of an open table on its character fields.
#include "data/DbfFormato.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The rows of a table by the stored bytes of some of its character fields, so that a lookup or a filter
// visits only the rows that can match. Row numbers ascend in each list (deleted rows included, the walk
// passes over them), which keeps the first match the same as a walk in record order.
class Indice {
public:
    // The rows, back to back as in the file, each longitudRegistro bytes long.
    Indice(std::vector<const CampoDbf*> camposIndice, std::string_view filas, std::size_t longitudRegistro);

    const std::vector<const CampoDbf*>& campos() const { return campos_; }
    // The key of a record: the stored bytes of the index's fields, one after the other.
    std::string clave(const char* registro) const;
    // The rows of the key, ascending; nullptr when none has it.
    const std::vector<std::size_t>* buscar(const std::string& claveBuscada) const;
    // The last row, just appended.
    void agregar(const char* registro, std::size_t fila);
    // A row whose record goes from antes to despues.
    void cambiar(const char* antes, const char* despues, std::size_t fila);

private:
    std::vector<const CampoDbf*> campos_;
    std::unordered_map<std::string, std::vector<std::size_t>> filas_;
};

// Every index of an open table: each is built on first use and kept up to date as rows are posted.
class Indices {
public:
    // The index on these fields over the table's rows (see Indice).
    const Indice& sobre(const std::vector<const CampoDbf*>& campos, std::string_view filas,
                        std::size_t longitudRegistro);
    void agregar(const char* registro, std::size_t fila);
    void cambiar(const char* antes, const char* despues, std::size_t fila);
    void vaciar() { indices_.clear(); }

private:
    std::vector<Indice> indices_;
};
