/*
 * Reads the SOLUC table into a Solucion that stores each text field of a row as a small number, so
 * a code that repeats is held once. Solucion::celda turns the numbers back into texts.
 * LeerSolucion opens the table shared, reserves room for every record, appends the rows in record
 * order through CeldaActual, and then records how many rows were deleted.
 */
#include "import/Solucion.h"

#include "data/Tabla.h"
#include "text/Texto.h"

namespace {

std::string Texto(const Tabla& tabla, const char* campo)
{
    return tabla.tieneCampo(campo) ? tabla.texto(campo) : std::string();
}

} // namespace

Solucion::Solucion(const std::vector<CeldaSoluc>& celdas)
{
    for (const CeldaSoluc& celda : celdas)
        anadir(celda);
}

std::uint32_t Solucion::numero(const std::string& texto)
{
    // try_emplace assigns the next number, which is the count of texts so far, only to a text not
    // seen before. The first text gets 0 and a repeat gets its earlier number, so equal texts
    // share one number.
    const auto [posicion, nuevo] = numeros_.try_emplace(texto, static_cast<std::uint32_t>(textos_.size()));
    if (nuevo) textos_.push_back(&posicion->first);
    return posicion->second;
}

void Solucion::anadir(const CeldaSoluc& celda)
{
    celdas_.push_back({numero(celda.prof), numero(celda.asig), numero(celda.grupo), numero(celda.aula),
                       numero(celda.marco), celda.dia, celda.hora});
}

CeldaSoluc Solucion::celda(std::size_t i) const
{
    const CeldaCompacta& c = celdas_[i];
    return {texto(c.prof), texto(c.asig), texto(c.grupo), texto(c.aula), texto(c.marco), c.dia, c.hora};
}

CeldaSoluc CeldaActual(const Tabla& soluc)
{
    // MARCO is cut to its first character, and an absent field reads as an empty string.
    return {Texto(soluc, "PROF"),
            Texto(soluc, "ASIG"),
            Texto(soluc, "CODGRUPO"),
            Texto(soluc, "AULA"),
            Izquierda(Texto(soluc, "MARCO"), 1),
            soluc.entero("DIA"),
            soluc.entero("HORA")};
}

Solucion LeerSolucion(const std::filesystem::path& carpeta)
{
    Solucion solucion;
    Tabla soluc = Tabla::abrir(carpeta, "SOLUC", Acceso::Compartido);
    solucion.reservar(soluc.numRegistros());
    for (soluc.primero(); !soluc.fin(); soluc.siguiente())
        solucion.anadir(CeldaActual(soluc));
    solucion.borradas = soluc.numBorrados();
    soluc.cerrar();
    return solucion;
}
