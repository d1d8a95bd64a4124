/*
 * Moves a cursor over an open table's rows, edits one row at a time through a pending copy, reads
 * typed values from fields, and finds rows by key or narrows them with a filter. Every call goes
 * through Abierta, which throws once the table is closed. Moving, appending, editing, locating and
 * filtering first post any pending row with grabarPendiente, so a row in append or edit mode
 * reaches the rows and indexes as soon as the caller moves on, even without grabar(). Reads come
 * from the pending copy while one is open, so a value just set is read back before it is posted.
 */
#include "data/Tabla.h"

#include "base/Error.h"
#include "data/DbfFormato.h"
#include "data/TablaImpl.h"
#include "text/Texto.h"

#include <algorithm>
#include <cmath>

// The rows of an open table: walking, editing, reading, lookups and filters.

namespace {

// Splits a ';'-separated list of field names and trims each part. "CLAVE; NIVEL" gives "CLAVE" and
// "NIVEL", an empty list gives one empty name, and a trailing ';' gives an empty last name. On the
// last part fin is npos, so substr keeps the rest.
std::vector<std::string> Partes(std::string_view lista)
{
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t fin = lista.find(';', inicio);
        partes.push_back(QuitaBlancos(std::string(lista.substr(inicio, fin - inicio))));
        if (fin == std::string_view::npos) return partes;
        inicio = fin + 1;
    }
}

} // namespace

void Tabla::primero()
{
    Impl& t = Abierta(impl_);
    t.grabarPendiente();
    t.actual = t.siguienteVisible(0);
}

void Tabla::siguiente()
{
    Impl& t = Abierta(impl_);
    t.grabarPendiente();
    // At the end the cursor stays at numFilas rather than searching again past it.
    if (t.actual < t.numFilas) t.actual = t.siguienteVisible(t.actual + 1);
}

bool Tabla::fin() const
{
    const Impl& t = Abierta(impl_);
    // A row being appended counts as the current row, so the walk is not over while one is
    // pending.
    return t.modo != Impl::Modo::Agregar && t.actual >= t.numFilas;
}

std::size_t Tabla::numRegistros() const
{
    const Impl& t = Abierta(impl_);
    // The count stays cached in visibles until a posted row or a filter change resets it.
    if (!t.visibles) {
        std::size_t cuenta = 0;
        // With an indexed filter, only the rows listed under its key are checked, and only for
        // deletion. Without one, every row is tested for deletion and against the filter.
        if (t.filtroIndexado()) {
            if (const std::vector<std::size_t>* lista = t.filasFiltro())
                for (const std::size_t i : *lista)
                    if (t.fila(i)[0] != kBorrado) ++cuenta;
        } else {
            for (std::size_t i = 0; i < t.numFilas; ++i)
                if (t.visible(i)) ++cuenta;
        }
        t.visibles = cuenta;
    }
    return *t.visibles;
}

std::size_t Tabla::numBorrados() const
{
    const Impl& t = Abierta(impl_);
    std::size_t cuenta = 0;
    // Counts deleted rows over the whole table, whatever the filter.
    for (std::size_t i = 0; i < t.numFilas; ++i)
        if (t.fila(i)[0] == kBorrado) ++cuenta;
    return cuenta;
}

void Tabla::agregar()
{
    Impl& t = Abierta(impl_);
    t.comprobarEscritura();
    t.grabarPendiente();
    // A blank record of the table's length: the deletion flag byte first, then each field emptied
    // in its own way.
    t.pendiente.assign(t.estructura.longitudRegistro, ' ');
    t.pendiente[0] = kVigente;
    for (const CampoDbf& campo : t.estructura.campos)
        VaciarCampo(campo, t.pendiente.data() + campo.desplazamiento);
    t.modo = Impl::Modo::Agregar;
}

void Tabla::editar()
{
    Impl& t = Abierta(impl_);
    t.comprobarEscritura();
    t.grabarPendiente();
    // There is nothing to edit at the end of the table, which includes past the last row a filter
    // keeps.
    if (t.actual >= t.numFilas)
        throw Error("No se puede editar la tabla " + t.nombre + ": no hay registro actual");
    t.pendiente.assign(t.fila(t.actual), t.estructura.longitudRegistro);
    t.modo = Impl::Modo::Editar;
}

void Tabla::grabar()
{
    Impl& t = Abierta(impl_);
    if (t.modo == Impl::Modo::Navegar)
        throw Error("No se puede grabar en la tabla " + t.nombre +
                    ": no hay ningún registro en alta ni en edición");
    t.grabarPendiente();
}

void Tabla::fijar(std::string_view campo, std::string_view valor)
{
    Impl& t = Abierta(impl_);
    const CampoDbf& c = t.campo(campo);
    // The field is looked up first, so an unknown name throws the missing-field error even in
    // navigation mode.
    if (t.modo == Impl::Modo::Navegar)
        throw Error("No se puede fijar el campo " + AnsiAUtf8(c.campo.nombre) + " de la tabla " + t.nombre +
                    ": la tabla no está en alta ni en edición");
    CodificarCampo(c, valor, t.pendiente.data() + c.desplazamiento, t.nombre);
}

void Tabla::fijarLogico(std::string_view campo, bool valor)
{
    fijar(campo, valor ? "T" : "F");
}

std::string Tabla::texto(std::string_view campo) const
{
    const Impl& t = Abierta(impl_);
    const CampoDbf& c = t.campo(campo);
    const char* registro = t.registroActual();
    // Empty text when there is no current row.
    return registro ? TextoCampo(c, t.bytes(c, registro)) : std::string();
}

long long Tabla::entero(std::string_view campo) const
{
    const Impl& t = Abierta(impl_);
    const CampoDbf& c = t.campo(campo);
    const char* registro = t.registroActual();
    if (EsNumerico(c.clase)) {
        if (!registro || CampoVacio(c, t.bytes(c, registro))) return 0;
        double numero = 0;
        // Values of about 9.2e18 or more in size would overflow long long in llround, so they are
        // refused. Otherwise rounding is half away from zero: 12.5 gives 13, -12.5 gives -13.
        if (!NumeroCampo(c, t.bytes(c, registro), numero) || std::fabs(numero) >= 9.2e18)
            ValorNoValido(c, TextoCampo(c, t.bytes(c, registro)), "entero", t.nombre);
        return std::llround(numero);
    }
    // Text fields must hold a whole integer once blanks are trimmed; a missing row reads as empty
    // text.
    const std::string texto = registro ? QuitaBlancos(TextoCampo(c, t.bytes(c, registro))) : std::string();
    long long valor = 0;
    if (!LeerEnteroEstricto(texto, valor)) ValorNoValido(c, texto, "entero", t.nombre);
    return valor;
}

bool Tabla::logico(std::string_view campo) const
{
    // Anything but "T", blanks included, reads as false.
    return texto(campo) == "T";
}

bool Tabla::localizar(std::string_view campos, const std::vector<std::string>& valores)
{
    Impl& t = Abierta(impl_);
    t.grabarPendiente();
    const std::vector<std::string> nombres = Partes(campos);
    // Each name needs exactly one value, in the same order.
    if (nombres.size() != valores.size())
        throw Error("Para localizar en la tabla " + t.nombre + " por " + std::string(campos) + " hacen falta " +
                    std::to_string(nombres.size()) + " valores y se dieron " + std::to_string(valores.size()));
    // Character fields are looked up in their index; the other fields are compared row by row.
    std::vector<Criterio> criterios;
    std::vector<const CampoDbf*> camposIndice;
    std::string clave;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        Criterio criterio = t.criterio(nombres[i], valores[i]);
        // A criterion marked imposible ends the search at once with false and leaves the current
        // row where it was.
        if (criterio.imposible) return false;
        if (criterio.campo->clase == ClaseCampo::Caracter) {
            camposIndice.push_back(criterio.campo);
            // Character values are padded by Relleno and joined in the order given, so the key
            // matches an index on those fields in that order.
            clave += Relleno(criterio);
        } else {
            criterios.push_back(std::move(criterio));
        }
    }
    const auto cumple = [&](std::size_t i) {
        // Deleted rows and rows hidden by the filter never match.
        if (!t.visible(i)) return false;
        const char* registro = t.fila(i);
        return std::all_of(criterios.begin(), criterios.end(),
                           [registro](const Criterio& criterio) { return Cumple(criterio, registro); });
    };
    std::optional<std::size_t> encontrada;
    if (camposIndice.empty()) {
        // Without a character field, a scan in record order picks the first match.
        for (std::size_t i = 0; i < t.numFilas && !encontrada; ++i)
            if (cumple(i)) encontrada = i;
    } else if (const std::vector<std::size_t>* lista = t.indice(camposIndice).buscar(clave)) {
        const auto i = std::find_if(lista->begin(), lista->end(), cumple);
        if (i != lista->end()) encontrada = *i;
    }
    // On failure the current row stays where it was.
    if (!encontrada) return false;
    t.actual = *encontrada;
    return true;
}

void Tabla::filtrar(std::string_view campo, std::string_view valor)
{
    Impl& t = Abierta(impl_);
    t.grabarPendiente();
    // A new filter replaces any earlier one, and the cursor moves to the first row it keeps.
    t.filtro.emplace(t.criterio(campo, valor));
    t.visibles.reset();
    t.actual = t.siguienteVisible(0);
}

void Tabla::quitarFiltro()
{
    Impl& t = Abierta(impl_);
    t.grabarPendiente();
    // The current row is kept; rows the filter hid become visible again.
    t.filtro.reset();
    t.visibles.reset();
}
