#include "data/Fichero.h"

#include <utility>

// What a file is on either system; each system's half opens, locks and closes it.

Fichero::Fichero(Fichero&& otro) noexcept
    : manejador_(std::exchange(otro.manejador_, kCerrado)), ruta_(std::move(otro.ruta_))
{
}

Fichero& Fichero::operator=(Fichero&& otro) noexcept
{
    if (this != &otro) {
        cerrar();
        manejador_ = std::exchange(otro.manejador_, kCerrado);
        ruta_ = std::move(otro.ruta_);
    }
    return *this;
}

Fichero::~Fichero()
{
    cerrar();
}
