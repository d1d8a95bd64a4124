#pragma once
#include "comun/ControlPrincipal.h"
#include "comun/Sesion.h"
#include "win/Incrustacion.h"
#include "win/InteraccionWindows.h"
#include "win/Recursos.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// The main window ("MForm"), as ControlPrincipal drives it. Its closing ends the program's main loop, with
// the status of the result code's writing (1 when it could not be written).
class VentanaPrincipal : private VistaPrincipal {
public:
    // parametros: the command line without the program's name, UTF-8. carpetas.programa holds
    // SENEMATERIAS.DBF and Quintara.ini.
    VentanaPrincipal(std::vector<std::string> parametros, Carpetas carpetas);
    VentanaPrincipal(const VentanaPrincipal&) = delete;
    VentanaPrincipal& operator=(const VentanaPrincipal&) = delete;
    ~VentanaPrincipal() override;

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
    void cerrarVentana();
    POINT origen() const;
    void incrustar(std::uint32_t anfitrion) override;
    void mostrarError(const std::string& texto) override;
    void fijarTemaAyuda(int tema) override;
    void abrirAyuda(int tema) override;
    void desactivarDirecciones() override;
    void cerrar() override { PostMessageW(ventana_.get(), WM_CLOSE, 0, 0); }
    bool reintentar(const std::string& pregunta, const std::string& error) override;
    void abandonarTraspaso() override { interaccion_->abandonar(); }
    void terminarPrograma(int estado) override { PostQuitMessage(estado); }

    Carpetas carpetas_;
    ControlPrincipal control_;
    std::unique_ptr<InteraccionWindows> interaccion_;
    Incrustacion incrustacion_;
    FuenteGdi fuente_, fuenteNegrita_, fuenteTitulo_;
    IconoPropio visto_;
    HWND bExportar_ = nullptr, bImportar_ = nullptr, bSalir_ = nullptr, bAyuda_ = nullptr;
    bool cerrando_ = false;
    // Last, so that a window still open goes before the rest of the state its messages use.
    VentanaPropia ventana_;
};
