#pragma once
#include "app/InteraccionQt.h"
#include "comun/ControlPrincipal.h"
#include "comun/Sesion.h"

#include <QStringList>
#include <QWidget>

class Incrustacion;
class QPushButton;

// The main window, as ControlPrincipal drives it. Closing it ends the program.
class TMForm : public QWidget, private VistaPrincipal {
    Q_OBJECT
public:
    // parametros: the command line without the program's name. carpetas.programa holds
    // SENEMATERIAS.DBF and Quintara.ini.
    TMForm(const QStringList& parametros, Carpetas carpetas, Incrustacion& incrustacion, QWidget* parent = nullptr);
    ~TMForm() override;

    const SesionTraspaso& sesion() const { return control_.sesion(); }
    InteraccionQt& interaccion() { return interaccion_; }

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
    void incrustar(std::uint32_t anfitrion) override;
    void mostrarError(const std::string& texto) override;
    void fijarTemaAyuda(int tema) override { setProperty("temaAyuda", tema); }
    void abrirAyuda(int tema) override;
    void desactivarDirecciones() override;
    void cerrar() override { close(); }
    bool reintentar(const std::string& pregunta, const std::string& error) override;
    void abandonarTraspaso() override { interaccion_.abandonar(); }
    void terminarPrograma(int estado) override { emit programaTerminado(estado); }

    Carpetas carpetas_;
    Incrustacion& incrustacion_;
    ControlPrincipal control_;
    InteraccionQt interaccion_;
    QWidget* lienzo_ = nullptr;
    QPushButton* bExportar_ = nullptr;
    QPushButton* bImportar_ = nullptr;
    bool mostrado_ = false;
};
