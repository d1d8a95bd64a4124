/*
 * Embeds the main window in another program's window, given by a numeric id, and keeps it sized to
 * that window's client area. incrustar makes the window a frameless child of the host and sizes it
 * once; seguir is then called repeatedly to resize it on change and to report the host's
 * disappearance.
 */
#include "win/Incrustacion.h"

#include "base/Error.h"
#include "comun/ModoIntegrado.h"

void Incrustacion::incrustar(HWND ventana, std::uint32_t id)
{
    // Window handles keep their meaning in 32 bits, also in a 64-bit process.
    const HWND anfitrion = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
    // Checked before any style change, so an unknown id leaves the window untouched.
    if (!IsWindow(anfitrion)) throw Error(VentanaInexistente(id));
    const LONG_PTR estilo = GetWindowLongPtrW(ventana, GWL_STYLE);
    SetWindowLongPtrW(ventana, GWL_STYLE,
                      (estilo & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU |
                                                       WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) |
                          WS_CHILD);
    SetParent(ventana, anfitrion);
    ventana_ = ventana;
    anfitrion_ = anfitrion;
    // Zeroing the remembered size makes the following seguir resize unconditionally.
    tamano_ = {};
    seguir();
}

bool Incrustacion::seguir()
{
    if (!anfitrion_) return true;
    if (!IsWindow(anfitrion_)) return false;
    RECT cliente{};
    GetClientRect(anfitrion_, &cliente);
    const SIZE tamano{cliente.right, cliente.bottom};
    if (tamano.cx != tamano_.cx || tamano.cy != tamano_.cy) {
        tamano_ = tamano;
        SetWindowPos(ventana_, nullptr, 0, 0, tamano.cx, tamano.cy, SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return true;
}
