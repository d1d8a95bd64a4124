#pragma once
#include "win/Recursos.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

// Drawing resources of the run windows besides fonts and brushes, each released with its owner.
template <class Manejador>
using Gdi = std::unique_ptr<std::remove_pointer_t<Manejador>, BorrarObjetoGdi>;

// A font for the navigator's arrows and signs: the first family installed that draws them.
FuenteGdi FuenteSimbolos(int pixeles);
// The metrics of a font (its height, its average letter width).
TEXTMETRICW MedidasFuente(HFONT fuente);
// The height of a text in that font, wrapped at that width as a label wraps it.
int AltoTexto(HFONT fuente, const std::wstring& texto, int ancho);
// The width of one line of text in that font.
int AnchoTexto(HFONT fuente, const std::wstring& texto);

// A three-colour gradient, top to bottom, on which a window is drawn; its labels show it through.
class Fondo {
public:
    explicit Fondo(const Degradado& colores);

    // Made again for the window's client height.
    void ajustar(HWND ventana);
    // Fills the window's client area (WM_ERASEBKGND).
    void pintar(HWND ventana, HDC dc) const;
    // The answer to WM_CTLCOLORSTATIC for a label drawn on the gradient, its text in `color`.
    HBRUSH bajoEtiqueta(HWND etiqueta, HDC dc, const Color& color) const;

private:
    Degradado colores_;
    Gdi<HBITMAP> mapa_;
    PincelGdi pincel_;
};

// Draws an owner-drawn push button as the system draws one, its text in `color`, with the green tick
// of the confirmation buttons in front when `visto`.
void DibujarBoton(const DRAWITEMSTRUCT& boton, const Color& color, bool visto);
