#pragma once
#include "comun/Sesion.h"
#include "win/Incrustacion.h"
#include "win/InteraccionWindows.h"
#include "win/Recursos.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main window ("MForm"): the two direction buttons, the state the runs share, the two run modes and
// the result code left in Quintara.ini in integrated mode (two command-line parameters: the direction
// and the caller's window handle in hexadecimal). Its closing ends the program's main loop, with the
// status of the result code's writing (1 when it could not be written).
class VentanaPrincipal {
public:
    // parametros: the command line without the program's name, UTF-8. carpetas.programa holds
    // SENEMATERIAS.DBF and Quintara.ini.
    VentanaPrincipal(std::vector<std::string> parametros, Carpetas carpetas);
    VentanaPrincipal(const VentanaPrincipal&) = delete;
    VentanaPrincipal& operator=(const VentanaPrincipal&) = delete;
    ~VentanaPrincipal();

    // Shows the window; in integrated mode the direction then runs at once.
    void mostrar();

private:
    static LRESULT CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l);
    LRESULT procesar(UINT mensaje, WPARAM w, LPARAM l);
    void construir();
    void enfocar();
    void vigilarAnfitrion();
    void colocar();
    void pintar();
    void FormCreate();
    void FormShow();
    void BExportarClick();
    void BImportarClick();
    void Button1Click();
    void ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso);
    void cerrar();
    void terminar();
    int dejarResultado();
    bool reintentarEscritura(const std::string& error);
    void anfitrionCerrado();
    POINT origen() const;

    std::vector<std::string> parametros_;
    Carpetas carpetas_;
    SesionTraspaso sesion_;
    std::unique_ptr<InteraccionWindows> interaccion_;
    Incrustacion incrustacion_;
    FuenteGdi fuente_, fuenteNegrita_, fuenteTitulo_;
    IconoPropio visto_;
    HWND bExportar_ = nullptr, bImportar_ = nullptr, bSalir_ = nullptr, bAyuda_ = nullptr;
    bool cerrando_ = false;
    bool terminado_ = false;
    bool sinAnfitrion_ = false; // the caller's window is gone: no window is left to ask in
    // Last, so that a window still open goes before the rest of the state its messages use.
    VentanaPropia ventana_;
};
