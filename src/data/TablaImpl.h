#pragma once
// An open table as its two halves share it: Tabla.cpp opens, creates and closes it; TablaFilas.cpp walks,
// reads, writes and looks up its rows.
#include "base/Error.h"
#include "base/Ruta.h"
#include "data/DbfFichero.h"
#include "data/DbfFormato.h"
#include "data/FiltroTabla.h"
#include "data/IndiceTabla.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr char kBorrado = '*';
constexpr char kVigente = ' ';
constexpr char kFinFichero = 0x1A;

// Once a rebuilt table is in place: other spellings of its file and its index, which described the
// table it replaced, go.
void QuitarCompanyeros(const std::filesystem::path& ruta, const std::string& tabla);

struct Tabla::Impl {
    enum class Modo { Navegar, Agregar, Editar };

    Impl(std::string nombreTabla, Acceso modoAcceso, FicheroBloqueado ficheroTabla, EstructuraDbf estructuraTabla)
        : nombre(std::move(nombreTabla)), acceso(modoAcceso), fichero(std::move(ficheroTabla)),
          estructura(std::move(estructuraTabla))
    {
        for (const CampoDbf& campo : estructura.campos)
            campos.push_back(campo.campo);
    }

    std::string nombre;
    Acceso acceso;
    FicheroBloqueado fichero; // holds the lock for as long as the table is open
    EstructuraDbf estructura;
    std::vector<Campo> campos;
    std::string filas; // every record, deleted ones included, back to back as in the file
    std::size_t numFilas = 0;
    std::size_t actual = 0; // numFilas at the end
    Modo modo = Modo::Navegar;
    std::string pendiente; // the record being appended or edited
    std::optional<Filtro> filtro;
    mutable std::optional<std::size_t> visibles;
    mutable Indices indices;
    bool modificada = false;
    bool abierta = true;
    bool sustituye = false; // made by rehacer(): replaces the table on disk at close
    // Errors already on their way when the table was opened; one more at the end means the owner is
    // being unwound by an error, and a half-done change must not reach the disk.
    int erroresAlAbrir = std::uncaught_exceptions();

    const char* fila(std::size_t i) const { return filas.data() + i * estructura.longitudRegistro; }

    bool visible(std::size_t i) const
    {
        const char* registro = fila(i);
        return registro[0] != kBorrado && (!filtro || Cumple(filtro->criterio, registro));
    }

    bool filtroIndexado() const { return filtro && filtro->indexado(); }

    // The rows the filter keeps, in record order; nullptr when none can match.
    const std::vector<std::size_t>* filasFiltro() const
    {
        return filtro->criterio.imposible ? nullptr : indice({filtro->criterio.campo}).buscar(filtro->clave);
    }

    std::size_t siguienteVisible(std::size_t desde) const
    {
        if (filtroIndexado()) {
            const std::vector<std::size_t>* lista = filasFiltro();
            if (lista == nullptr) return numFilas;
            for (auto i = std::lower_bound(lista->begin(), lista->end(), desde); i != lista->end(); ++i)
                if (fila(*i)[0] != kBorrado) return *i;
            return numFilas;
        }
        while (desde < numFilas && !visible(desde))
            ++desde;
        return desde;
    }

    const Indice& indice(const std::vector<const CampoDbf*>& camposIndice) const
    {
        return indices.sobre(camposIndice, filas, estructura.longitudRegistro);
    }

    const char* registroActual() const
    {
        if (modo != Modo::Navegar) return pendiente.data();
        return actual < numFilas ? fila(actual) : nullptr;
    }

    const CampoDbf* buscarCampo(std::string_view campo) const
    {
        // Asked for on every row, and nearly always spelt as stored: the exact name is the quick search.
        for (const CampoDbf& c : estructura.campos)
            if (c.campo.nombre == campo) return &c;
        for (const CampoDbf& c : estructura.campos)
            if (IgualesSinMayusculas(c.campo.nombre, campo)) return &c;
        return nullptr;
    }

    const CampoDbf& campo(std::string_view campo) const
    {
        if (const CampoDbf* encontrado = buscarCampo(campo)) return *encontrado;
        throw Error("La tabla " + nombre + " (" + RutaTexto(fichero.ruta()) + ") no tiene el campo " +
                    AnsiAUtf8(campo) +
                    ": no la escribió este programa o la cambió otro; exporte de nuevo las tablas de trabajo.");
    }

    std::string_view bytes(const CampoDbf& campo, const char* registro) const
    {
        return {registro + campo.desplazamiento, static_cast<std::size_t>(campo.campo.ancho)};
    }

    Criterio criterio(std::string_view nombreCampo, std::string_view valor) const
    {
        return CriterioDe(campo(nombreCampo), valor, nombre);
    }

    void comprobarEscritura() const
    {
        if (acceso == Acceso::Compartido)
            throw Error("La tabla " + nombre + " está abierta solo para lectura; no se puede modificar");
    }

    // Appending, editing, moving and closing all post the row being appended or edited first.
    void grabarPendiente()
    {
        if (modo == Modo::Navegar) return;
        if (modo == Modo::Agregar) {
            filas += pendiente;
            actual = numFilas++;
            indices.agregar(pendiente.data(), actual);
        } else {
            indices.cambiar(fila(actual), pendiente.data(), actual);
            std::memcpy(filas.data() + actual * estructura.longitudRegistro, pendiente.data(), pendiente.size());
        }
        modo = Modo::Navegar;
        pendiente.clear();
        visibles.reset();
        modificada = true;
    }

    void guardar()
    {
        std::string cabecera = estructura.cabecera;
        ActualizarCabecera(cabecera, numFilas);
        fichero.reemplazar({cabecera, filas, std::string_view(&kFinFichero, 1)}, nombre);
        if (sustituye) QuitarCompanyeros(fichero.ruta(), nombre);
    }

    void liberar() noexcept
    {
        fichero.liberar();
        abierta = false;
        modo = Modo::Navegar;
        std::string().swap(filas); // assigning an empty string would keep the rows' buffer
        numFilas = actual = 0;
        filtro.reset();
        visibles.reset();
        indices.vaciar();
    }
};

// The state of an open table; throws when the object was closed or moved from.
template <class Impl> Impl& Abierta(const std::unique_ptr<Impl>& impl)
{
    if (!impl) throw Error("La tabla no está abierta");
    if (!impl->abierta) throw Error("La tabla " + impl->nombre + " está cerrada");
    return *impl;
}
