#pragma once
#include "comun/FinVentana.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <utility>

class EjecutorModal;

// A dialog of a run, driven by the run's logic and shown modally once. A failure of the logic inside
// the dialog ends the dialog and is thrown again when the showing is over, so that the run reports it.
class DialogoTraspaso : public QDialog {
    Q_OBJECT
protected:
    // The dialog's name, caption, help topic and the windows' text font.
    DialogoTraspaso(EjecutorModal& ejecutor, const char* nombre, const QString& titulo, int temaAyuda,
                    QWidget* parent);
    ~DialogoTraspaso() override;

    // The modal showing; then the failure kept during it, if any, is thrown.
    void mostrarModal();
    // Runs one step of the logic: a failure is kept and ends the dialog.
    void protegido(const std::function<void()>& accion) { fin_.proteger(accion); }
    // Keeps the first failure and ends the dialog.
    void fallo(std::exception_ptr error) { fin_.retener(std::move(error)); }
    // Runs the step that ends the dialog, once: false when it had ended or the step failed.
    bool terminarCon(const std::function<void()>& paso) { return fin_.terminarCon(paso); }

private:
    // How the dialog ends on a failure.
    virtual void terminarPorFallo() = 0;

    EjecutorModal& ejecutor_;
    FinVentana fin_;
};
