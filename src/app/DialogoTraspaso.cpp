/*
 * Sets up the shared parts of a run's dialog and shows it once through the program's modal
 * executor.
 */
#include "app/DialogoTraspaso.h"

#include "app/Apariencia.h"
#include "app/EjecutorModal.h"

DialogoTraspaso::DialogoTraspaso(EjecutorModal& ejecutor, const char* nombre, const QString& titulo, int temaAyuda,
                                 QWidget* parent)
    : QDialog(parent), ejecutor_(ejecutor), fin_([this] { terminarPorFallo(); })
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
    // Runs only after the modal showing has returned, so the dialog is already closed when a kept
    // failure comes out.
    fin_.relanzar();
}
