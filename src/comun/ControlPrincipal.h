#pragma once
#include "comun/Sesion.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The main window as its logic sees it; each desktop program draws it its own way.
class VistaPrincipal {
public:
    virtual ~VistaPrincipal() = default;

    // Attaches the window inside the caller's window of that id; throws Error when it cannot.
    virtual void incrustar(std::uint32_t anfitrion) = 0;
    // A box with the critical icon and one button, over the window when it is on screen.
    virtual void mostrarError(const std::string& texto) = 0;
    // The help topic that F1 opens in this window and in the run's windows.
    virtual void fijarTemaAyuda(int tema) = 0;
    virtual void abrirAyuda(int tema) = 0;
    virtual void desactivarDirecciones() = 0;
    // Closes the window; its closing then calls ControlPrincipal::terminar().
    virtual void cerrar() = 0;
    // Asks whether to write the result code again: true for "Reintentar". Any other end of the question,
    // the loss of the caller's window among them, is false.
    virtual bool reintentar(const std::string& pregunta, const std::string& error) = 0;
    // Closes the windows of a run, whose further requests then fail.
    virtual void abandonarTraspaso() = 0;
    // The program is to end with that status.
    virtual void terminarPrograma(int estado) = 0;
};

// The two runs the main window starts, each ending as FinTraspaso says or throwing.
struct Traspasos {
    std::function<FinTraspaso()> exportar;
    std::function<FinTraspaso()> importar;
};

// The main window's logic: the two direction buttons, the state the runs share, the two run modes and the
// result code left in Quintara.ini in integrated mode (two command-line parameters: the direction and the
// caller's window id in hexadecimal).
class ControlPrincipal {
public:
    // parametros: the command line without the program's name, UTF-8. programa: the folder of Quintara.ini.
    ControlPrincipal(std::vector<std::string> parametros, std::filesystem::path programa, VistaPrincipal& vista,
                     Traspasos traspasos);

    SesionTraspaso& sesion() { return sesion_; }
    const SesionTraspaso& sesion() const { return sesion_; }
    // The command line asks for integrated mode (two parameters), whether or not the window could be
    // attached to the caller's window; sesion().integrado() tells whether it was. Its direction then runs
    // once the window is on screen (FormShow).
    bool pideModoIntegrado() const;

    // Once the window exists: attaches it to the caller's window when asked to.
    void FormCreate();
    // Runs the direction of the command line.
    void FormShow();
    void BExportarClick();
    void BImportarClick();
    void Button1Click();
    // The window has closed: in integrated mode the result code is left for the caller, and the program ends.
    void terminar();
    // The caller's window is gone: the run is abandoned and the program ends.
    void anfitrionCerrado();

private:
    void ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso);
    int dejarResultado();
    bool reintentarEscritura(const std::string& error);

    std::vector<std::string> parametros_;
    std::filesystem::path programa_;
    VistaPrincipal& vista_;
    Traspasos traspasos_;
    SesionTraspaso sesion_;
    bool terminado_ = false;
    bool sinAnfitrion_ = false; // the caller's window is gone: no window is left to ask in
};
