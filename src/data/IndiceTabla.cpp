/*
 * Maps each row's key, the stored bytes of the chosen fields, to the ascending list of its row
 * numbers, and keeps that map current as rows are appended or changed. Indices holds one Indice
 * per distinct field list, builds it the first time it is asked for, and passes every append or
 * change to all of them.
 */
#include "data/IndiceTabla.h"

#include <algorithm>
#include <utility>

Indice::Indice(std::vector<const CampoDbf*> camposIndice, std::string_view filas, std::size_t longitudRegistro)
    : campos_(std::move(camposIndice))
{
    // Rows are visited in file order, so each list starts out ascending.
    for (std::size_t i = 0; i * longitudRegistro < filas.size(); ++i)
        filas_[clave(filas.data() + i * longitudRegistro)].push_back(i);
}

std::string Indice::clave(const char* registro) const
{
    std::string texto;
    // The keys concatenate fixed-width bytes; e.g. fields of widths 3 and 2 give a 5-byte key.
    for (const CampoDbf* campo : campos_)
        texto.append(registro + campo->desplazamiento, static_cast<std::size_t>(campo->campo.ancho));
    return texto;
}

const std::vector<std::size_t>* Indice::buscar(const std::string& claveBuscada) const
{
    const auto encontrada = filas_.find(claveBuscada);
    return encontrada == filas_.end() ? nullptr : &encontrada->second;
}

void Indice::agregar(const char* registro, std::size_t fila)
{
    filas_[clave(registro)].push_back(fila);
}

void Indice::cambiar(const char* antes, const char* despues, std::size_t fila)
{
    const std::string claveAntes = clave(antes);
    const std::string claveDespues = clave(despues);
    // An unchanged key leaves the index as it is.
    if (claveAntes == claveDespues) return;
    // Relies on antes being the record as indexed, so that its key is present and its list holds
    // fila.
    const auto encontrada = filas_.find(claveAntes);
    std::vector<std::size_t>& vieja = encontrada->second;
    // Binary search works because every list ascends.
    vieja.erase(std::lower_bound(vieja.begin(), vieja.end(), fila));
    if (vieja.empty()) filas_.erase(encontrada);
    std::vector<std::size_t>& nueva = filas_[claveDespues];
    // Inserting at the sorted position keeps the list ascending, so a walk over it still meets
    // rows in record order.
    nueva.insert(std::lower_bound(nueva.begin(), nueva.end(), fila), fila);
}

const Indice& Indices::sobre(const std::vector<const CampoDbf*>& campos, std::string_view filas,
                             std::size_t longitudRegistro)
{
    // Compares field pointers in order. A match is returned without reading filas, so the rows are
    // read only when the index is first built.
    for (const Indice& existente : indices_)
        if (existente.campos() == campos) return existente;
    return indices_.emplace_back(campos, filas, longitudRegistro);
}

void Indices::agregar(const char* registro, std::size_t fila)
{
    for (Indice& indice : indices_)
        indice.agregar(registro, fila);
}

void Indices::cambiar(const char* antes, const char* despues, std::size_t fila)
{
    for (Indice& indice : indices_)
        indice.cambiar(antes, despues, fila);
}
