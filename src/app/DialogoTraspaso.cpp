#include "app/DialogoTraspaso.h"

#include "app/Apariencia.h"
#include "app/EjecutorModal.h"

#include <utility>

DialogoTraspaso::DialogoTraspaso(EjecutorModal& ejecutor, const char* nombre, const QString& titulo, int temaAyuda,
                                 QWidget* parent)
    : QDialog(parent), ejecutor_(ejecutor)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setProperty("temaAyuda", temaAyuda);
    setFont(FuenteVentanas());
}

DialogoTraspaso::~DialogoTraspaso() = default;

void DialogoTraspaso::mostrarModal()
{
    ejecutor_.ejecutarModal(*this);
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
