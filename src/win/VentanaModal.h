#pragma once
#include "comun/FinVentana.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// A window of a run, driven by the run's logic and shown modally once over its owner. A failure of the
// logic inside the window ends the window and is thrown again when the showing is over, so that the run
// reports it. The keyboard is the program's: Tab between the controls, Alt with the underlined letter of
// a button, F1 for the window's help topic.
class VentanaModal {
public:
    VentanaModal(const VentanaModal&) = delete;
    VentanaModal& operator=(const VentanaModal&) = delete;
    virtual ~VentanaModal();

protected:
    VentanaModal(HWND propietario, int temaAyuda);

    // Creates the window of that class (registered on first use), of that client size, centred on the
    // owner; hidden until the showing.
    void crear(const wchar_t* clase, const std::wstring& titulo, DWORD estilo, SIZE cliente);
    // A control of the window, in window coordinates, with that font.
    HWND crearControl(const wchar_t* clase, const std::wstring& texto, DWORD estilo, const RECT& lugar, int id,
                      HFONT fuente);
    // Disables the owner, shows the window with the focus on `foco` and runs its messages until it is
    // destroyed; then gives the owner its input back and throws the failure kept meanwhile, if any.
    void mostrarModal(HWND foco);
    // Runs one step of the logic: a failure is kept and ends the window.
    void protegido(const std::function<void()>& accion) { fin_.proteger(accion); }
    // Runs the step that ends the window, once: false when it had ended or the step failed.
    bool terminarCon(const std::function<void()>& paso) { return fin_.terminarCon(paso); }
    // The owner gets its input back before the window goes, so that it becomes the active window again.
    void cerrar();
    // The window goes without telling the logic: for the destructors of the derived windows, whose
    // controls still call into them while they go.
    void destruir();

    HWND ventana() const { return ventana_; }
    HWND control(int id) const { return GetDlgItem(ventana_, id); }

    // The button that Enter presses when the focus is on no button (0: none).
    void fijarPredeterminado(int id) { predeterminado_ = id; }

    // The window's messages; what it leaves goes to DefWindowProc.
    virtual LRESULT procesar(UINT mensaje, WPARAM w, LPARAM l);
    // Whether that control handles that key itself (the window's keyboard then leaves it alone).
    virtual bool quiereTecla(HWND control, WPARAM tecla) const;
    // Escape, when no control takes it.
    virtual void escape() {}

private:
    // How the window ends on a failure.
    virtual void terminarPorFallo() = 0;

    static LRESULT CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l);
    bool teclado(const MSG& mensaje);
    bool teclaPulsada(WPARAM tecla);
    bool pulsarAtajo(wchar_t letra);
    void pulsar(HWND boton);

    HWND propietario_;
    int temaAyuda_;
    HWND ventana_ = nullptr;
    // The owner was enabled before the showing, and is enabled again at its end.
    bool devolverPropietario_ = false;
    // The control that had the focus when the window was last deactivated.
    HWND focoGuardado_ = nullptr;
    bool destruyendose_ = false;
    int predeterminado_ = 0;
    FinVentana fin_;
};
