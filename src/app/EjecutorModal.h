#pragma once
#include <QObject>

class QDialog;

// What a run's dialog needs from the program: to be shown modally as every dialog of a run is, and to
// hear when a message box is about to come up over it.
class EjecutorModal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs a modal dialog; the dialog's result.
    virtual int ejecutarModal(QDialog& dialogo) = 0;

signals:
    // A message is about to be shown (the level dialog shows its incident texts beside it).
    void mensajeAMostrar();
};
