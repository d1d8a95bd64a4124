#pragma once
#include "app/InteraccionQt.h"
#include "comun/ModoIntegrado.h"
#include "comun/Sesion.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class Incrustacion;
class QPushButton;

// The main window: the two direction buttons, the state the runs share, the two run modes and the
// result code left in Quintara.ini in integrated mode (two command-line parameters: the direction
// and the caller's window id in hexadecimal). Closing it ends the program.
class TMForm : public QWidget {
    Q_OBJECT
public:
    // parametros: the command line without the program's name. carpetas.programa holds
    // SENEMATERIAS.DBF and Quintara.ini.
    TMForm(QStringList parametros, Carpetas carpetas, Incrustacion& incrustacion, QWidget* parent = nullptr);
    ~TMForm() override;

    const SesionTraspaso& sesion() const { return sesion_; }
    InteraccionQt& interaccion() { return interaccion_; }
    std::filesystem::path ficheroIni() const;

    void BExportarClick();
    void BImportarClick();
    void Button1Click();

signals:
    // The window has closed or the caller's window is gone, and the result code has been dealt with
    // (estado 1 when it could not be written). The program is to end with that status.
    void programaTerminado(int estado);

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir();
    // The command line asks for integrated mode (two parameters), whether or not the window could be
    // attached to the caller's window; sesion_.integrado() tells whether it was.
    bool pideModoIntegrado() const { return parametros_.size() == kParametrosIntegrado; }
    void FormCreate();
    void FormShow();
    void ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso);
    void terminar();
    int dejarResultado();
    bool reintentarEscritura(const QString& error);
    void anfitrionCerrado();
    void mostrarError(const QString& texto);

    QStringList parametros_;
    Carpetas carpetas_;
    Incrustacion& incrustacion_;
    SesionTraspaso sesion_;
    InteraccionQt interaccion_;
    QWidget* lienzo_ = nullptr;
    QPushButton* bExportar_ = nullptr;
    QPushButton* bImportar_ = nullptr;
    bool mostrado_ = false;
    bool terminado_ = false;
    bool sinAnfitrion_ = false; // the caller's window is gone: no window is left to ask in
};
