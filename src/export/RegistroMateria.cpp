#include "export/RegistroMateria.h"

namespace {

// A MATERIAS record. The name and the key may swap places; their nombre_dato says which is which.
enum DatoMateria : std::size_t { kOfertaMateria = 1, kNombreMateria, kClaveMateria };

} // namespace

RegistroMateria LeerRegistroMateria(const RegistroLeido& registro)
{
    RegistroMateria materia;
    if (registro.numDatos() >= kClaveMateria) {
        if (registro.datoLlamado(kClaveMateria, "X_MATERIAOMG"))
            materia.clave = registro.valor(kClaveMateria);
        else
            materia.nombre = registro.valor(kClaveMateria);
    }
    if (registro.datoLlamado(kNombreMateria, "D_MATERIAC"))
        materia.nombre = registro.valor(kNombreMateria);
    else
        materia.clave = registro.valor(kNombreMateria);
    materia.oferta = registro.valor(kOfertaMateria);
    return materia;
}
