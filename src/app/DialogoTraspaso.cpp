#include "app/DialogoTraspaso.h"

#include "app/Apariencia.h"
#include "app/InteraccionQt.h"

#include <utility>

DialogoTraspaso::DialogoTraspaso(InteraccionQt& interaccion, const char* nombre, const QString& titulo,
                                 int temaAyuda, QWidget* parent)
    : QDialog(parent), interaccion_(interaccion)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setProperty("temaAyuda", temaAyuda);
    setFont(FuenteVentanas());
}

DialogoTraspaso::~DialogoTraspaso() = default;

void DialogoTraspaso::mostrarModal()
{
    interaccion_.ejecutarModal(*this);
    if (error_) std::rethrow_exception(error_);
}

void DialogoTraspaso::protegido(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (...) {
        fallo(std::current_exception());
    }
}

void DialogoTraspaso::fallo(std::exception_ptr error)
{
    if (!error_) error_ = std::move(error);
    terminarPorFallo();
}
