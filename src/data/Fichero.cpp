/*
 * The part of Fichero that is the same on every system: moving the handle from one object to
 * another, closing it when the object ends, retrying an attempt while a lock blocks it, and
 * removing a folder tree without following links.
 */
#include "data/Fichero.h"

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

// What a file is on either system; each system's half opens, locks and closes it.

Fichero::Fichero(Fichero&& otro) noexcept
    : manejador_(std::exchange(otro.manejador_, kCerrado)), ruta_(std::move(otro.ruta_))
{
}

Fichero& Fichero::operator=(Fichero&& otro) noexcept
{
    // Self-moves are skipped, since cerrar() would otherwise close the handle about to be kept.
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

bool ReintentarMientrasBloqueado(std::chrono::milliseconds espera, const std::function<bool()>& intento)
{
    const auto limite = std::chrono::steady_clock::now() + espera;
    for (;;) {
        if (intento()) return true;
        // Any error other than EWOULDBLOCK stops at once. The deadline is checked only after a
        // try, so intento runs at least once even when espera is zero.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool BorrarSinSeguir(const fs::path& ruta)
{
    switch (TipoSinSeguir(ruta)) {
    case TipoEntrada::Ninguna:
        return true;
    case TipoEntrada::Carpeta: {
        std::error_code error;
        for (fs::directory_iterator entrada(ruta, error), fin; entrada != fin; entrada.increment(error)) {
            // A listing error ends the walk and is reported below, after the entries already
            // removed are gone.
            if (error) break;
            if (!BorrarSinSeguir(entrada->path())) return false;
        }
        if (error) {
            errno = error.value();
            return false;
        }
        // The folder goes last because BorrarEntrada removes only an empty one.
        return BorrarEntrada(ruta);
    }
    // A link is removed itself, so its target is never emptied.
    default:
        return BorrarEntrada(ruta);
    }
}
