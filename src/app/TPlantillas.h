#pragma once
#include "app/DialogoTraspaso.h"

class EjecutorModal;
class Plantillas;
class QLabel;
class QListWidget;
class QPushButton;

// "Planillas, Marcos o Jornadas Horarias": the user chooses one or two time frames, driven by the
// dialog's logic (Plantillas). One instance serves one showing; it never refuses to close.
class TPlantillas : public DialogoTraspaso {
    Q_OBJECT
public:
    TPlantillas(Plantillas& plantillas, EjecutorModal& ejecutor, QWidget* parent = nullptr);
    ~TPlantillas() override;

    // FormActivate, then the modal showing.
    void ejecutar();
    // "Continuar" and the close box both end here: FormClose with the selected lines.
    void done(int resultado) override;

protected:
    bool event(QEvent* evento) override;

private:
    // The window, one region after another.
    void construir();
    void construirInstrucciones(QWidget* panel);
    void construirMarcos(QWidget* panel);
    void construirHoras(QWidget* panel);

    void FormActivate();
    void ListBox2Click(int linea);
    void mostrarVista();
    void terminarPorFallo() override;

    Plantillas& plantillas_;
    QListWidget* listaMarcos_ = nullptr;
    QListWidget* listaHoras_ = nullptr;
    QLabel* nombreMarco_ = nullptr;
    QLabel* primeraFecha_ = nullptr;
    QLabel* segundaFecha_ = nullptr;
    QPushButton* botonContinuar_ = nullptr;
    bool rellenando_ = false;
    bool cerrado_ = false;
};
