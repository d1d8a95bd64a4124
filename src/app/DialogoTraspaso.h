#pragma once
#include <QDialog>

#include <exception>
#include <functional>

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
    void protegido(const std::function<void()>& accion);
    // Keeps the first failure and ends the dialog.
    void fallo(std::exception_ptr error);
    bool fallido() const { return static_cast<bool>(error_); }

private:
    // How the dialog ends on a failure.
    virtual void terminarPorFallo() = 0;

    EjecutorModal& ejecutor_;
    std::exception_ptr error_;
};
