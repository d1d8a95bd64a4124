#pragma once
#include "comun/AspectoVentanas.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// The small pieces every window of the program uses: text conversion, owners of the system's handles,
// fonts, the gradient panels and the tick glyph of the confirmation buttons.

// UTF-8 (the core's texts) to the system's UTF-16, and back.
std::wstring Ancho(std::string_view utf8);
std::string Utf8(std::wstring_view texto);

struct BorrarObjetoGdi {
    void operator()(HGDIOBJ objeto) const { DeleteObject(objeto); }
};
struct DestruirIcono {
    void operator()(HICON icono) const { DestroyIcon(icono); }
};
struct DestruirVentana {
    void operator()(HWND ventana) const
    {
        if (IsWindow(ventana)) DestroyWindow(ventana);
    }
};
using FuenteGdi = std::unique_ptr<std::remove_pointer_t<HFONT>, BorrarObjetoGdi>;
using PincelGdi = std::unique_ptr<std::remove_pointer_t<HBRUSH>, BorrarObjetoGdi>;
using IconoPropio = std::unique_ptr<std::remove_pointer_t<HICON>, DestruirIcono>;
using VentanaPropia = std::unique_ptr<std::remove_pointer_t<HWND>, DestruirVentana>;

struct EstiloFuente {
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;
};
// A font by family and pixel size, as the windows' texts are given (Arial's metrics where the family
// is missing).
FuenteGdi CrearFuente(const wchar_t* familia, int pixeles, EstiloFuente estilo = {});
// The font of the windows' ordinary texts, in that style.
FuenteGdi FuenteVentanas(EstiloFuente estilo = {});

// The colour of line y of a three-colour gradient `alto` lines high, top to bottom.
COLORREF ColorDegradado(const Degradado& colores, int y, int alto);
// Fills a rectangle with a three-colour gradient, top to bottom.
void PintarDegradado(HDC dc, const RECT& lugar, const Degradado& colores);

// The confirmation glyph of the "OK" buttons: a green tick, 16 pixels.
IconoPropio CrearIconoVisto();

// A child control with the windows' font; texto is UTF-8.
HWND CrearControl(HWND padre, const wchar_t* clase, std::string_view texto, DWORD estilo, RECT lugar, int id,
                  HFONT fuente);
// A push button; con visto, with the tick glyph beside its text.
HWND CrearBoton(HWND padre, std::string_view texto, RECT lugar, int id, HFONT fuente, HICON visto = nullptr);

// A rectangle from its place and size.
constexpr RECT Lugar(int x, int y, int ancho, int alto)
{
    return {x, y, x + ancho, y + alto};
}
// The shared look in the system's types.
constexpr RECT Lugar(const Rectangulo& lugar)
{
    return Lugar(lugar.x, lugar.y, lugar.ancho, lugar.alto);
}
constexpr SIZE Medida(const Tamano& tamano)
{
    return {tamano.ancho, tamano.alto};
}
constexpr POINT Sitio(const Punto& punto)
{
    return {punto.x, punto.y};
}
constexpr COLORREF ColorGdi(const Color& color)
{
    return RGB(color.rojo, color.verde, color.azul);
}

// The folder of the running executable.
std::wstring CarpetaPrograma();
