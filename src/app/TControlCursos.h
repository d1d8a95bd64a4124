#pragma once
#include "app/DialogoTraspaso.h"

class ControlCursos;
class EjecutorModal;
class ModeloCursos;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// "Asignación de Niveles y Cursos": the grid over CURSOST where the user gives every course a level
// and a course number, driven by the dialog's logic (ControlCursos). One instance serves one showing.
class TControlCursos : public DialogoTraspaso {
    Q_OBJECT
public:
    TControlCursos(ControlCursos& cursos, EjecutorModal& ejecutor, QWidget* parent = nullptr);
    ~TControlCursos() override;

    // FormShow and the grid's entry, then the modal showing.
    void ejecutar();
    // The dialog abandoned with its run: it ends without any check, keeping the value being typed.
    void reject() override;

protected:
    // The close box confirms as OK does.
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The window, one region after another.
    void construir();
    void construirTitulo(QWidget* panel);
    void construirNavegador(QWidget* panel);
    void construirRejilla(QWidget* panel);
    void formatearRejilla();
    void construirIncidencias(QWidget* panel);
    void construirExplicacion(QWidget* panel);
    void construirBotones(QWidget* panel);

    // The end through OK ("BitBtn1") or the forced exit ("BitBtn2"): the value being typed is stored, then
    // the logic's step runs once.
    void terminarPorBoton(void (ControlCursos::*paso)());
    void actualizarElementos();
    void terminarEdicion();
    void navegar(int filas, bool hastaElExtremo);
    int filasPorPagina() const;
    void terminarPorFallo() override;

    ControlCursos& cursos_;
    ModeloCursos* modelo_ = nullptr;
    QTableView* rejilla_ = nullptr;
    QLabel* tituloIncidencia_ = nullptr;
    QLabel* textoIncidencia_ = nullptr;
    QPushButton* botonOk_ = nullptr;
    QPushButton* botonSalidaForzada_ = nullptr;
    QLabel* avisoSalida_ = nullptr;
};
