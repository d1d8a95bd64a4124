/*
 * Helpers shared by the program's windows: UTF-8/UTF-16 conversion, fonts, a three-colour vertical
 * gradient painted line by line, a tick icon drawn at run time, child controls and the
 * executable's folder. Each GDI object made here is held by a unique_ptr owner, so temporary
 * brushes, pens and bitmaps are freed as each step ends.
 */
#include "win/Recursos.h"

#include <algorithm>

// The first call, with no buffer, returns the UTF-16 length; the second fills a string of exactly
// that size. An empty view returns early, since a zero length makes the call fail.
std::wstring Ancho(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int largo = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring texto(static_cast<std::size_t>(largo), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texto.data(), largo);
    return texto;
}

// Same two-pass scheme, UTF-16 to UTF-8.
std::string Utf8(std::wstring_view texto)
{
    if (texto.empty()) return {};
    const int largo = WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(largo), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), utf8.data(), largo, nullptr,
                        nullptr);
    return utf8;
}

// The negative height asks for a character height of that many pixels, internal leading excluded.
FuenteGdi CrearFuente(const wchar_t* familia, int pixeles, EstiloFuente estilo)
{
    return FuenteGdi(CreateFontW(-pixeles, 0, 0, 0, estilo.negrita ? FW_BOLD : FW_NORMAL, estilo.cursiva,
                                 estilo.subrayada, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, familia));
}

FuenteGdi FuenteVentanas(EstiloFuente estilo)
{
    return CrearFuente(L"MS Sans Serif", 11, estilo);
}

namespace {

// Integer blend, truncating: from 0 to 200 at step 5 of 10 gives 100. The max keeps zero steps
// from dividing by zero.
BYTE Mezcla(BYTE desde, BYTE hasta, int paso, int pasos)
{
    return static_cast<BYTE>(desde + (hasta - desde) * paso / std::max(pasos, 1));
}

COLORREF Intermedio(COLORREF desde, COLORREF hasta, int paso, int pasos)
{
    return RGB(Mezcla(GetRValue(desde), GetRValue(hasta), paso, pasos),
               Mezcla(GetGValue(desde), GetGValue(hasta), paso, pasos),
               Mezcla(GetBValue(desde), GetBValue(hasta), paso, pasos));
}

} // namespace

COLORREF ColorDegradado(const Degradado& colores, int y, int alto)
{
    const int mitad = alto / 2;
    const COLORREF inicio = ColorGdi(colores.inicio), medio = ColorGdi(colores.medio), fin = ColorGdi(colores.fin);
    return y < mitad ? Intermedio(inicio, medio, y, mitad) : Intermedio(medio, fin, y - mitad, alto - 1 - mitad);
}

void PintarDegradado(HDC dc, const RECT& lugar, const Degradado& colores)
{
    const int alto = lugar.bottom - lugar.top;
    for (int y = 0; y < alto; ++y) {
        // One brush per line, freed at the end of each pass; an empty rectangle paints nothing.
        const PincelGdi pincel(CreateSolidBrush(ColorDegradado(colores, y, alto)));
        const RECT linea{lugar.left, lugar.top + y, lugar.right, lugar.top + y + 1};
        FillRect(dc, &linea, pincel.get());
    }
}

IconoPropio CrearIconoVisto()
{
    constexpr int kLado = 16;
    const HDC pantalla = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(pantalla);
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, BorrarObjetoGdi> color(
        CreateCompatibleBitmap(pantalla, kLado, kLado));
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, BorrarObjetoGdi> mascara(
        CreateBitmap(kLado, kLado, 1, 1, nullptr));
    // The screen DC is only the template for the memory DC and the colour bitmap, so it is
    // released at once.
    ReleaseDC(nullptr, pantalla);
    const POINT trazo[] = {{3, 8}, {6, 12}, {13, 3}};
    // The colour image: the tick on black; the mask: black where the tick is, white (see-through) elsewhere.
    const auto dibujar = [&](HBITMAP imagen, COLORREF fondo, COLORREF tinta) {
        const HGDIOBJ antes = SelectObject(dc, imagen);
        const PincelGdi relleno(CreateSolidBrush(fondo));
        const RECT todo{0, 0, kLado, kLado};
        FillRect(dc, &todo, relleno.get());
        const std::unique_ptr<std::remove_pointer_t<HPEN>, BorrarObjetoGdi> pluma(CreatePen(PS_SOLID, 3, tinta));
        const HGDIOBJ plumaAntes = SelectObject(dc, pluma.get());
        Polyline(dc, trazo, 3);
        // The old pen and bitmap go back into the DC before the pen is deleted and before the
        // bitmap becomes part of the icon.
        SelectObject(dc, plumaAntes);
        SelectObject(dc, antes);
    };
    dibujar(color.get(), ColorGdi(Colores::kNegro), ColorGdi(Colores::kVerde));
    dibujar(mascara.get(), ColorGdi(Colores::kBlanco), ColorGdi(Colores::kNegro));
    DeleteDC(dc);
    ICONINFO datos{TRUE, 0, 0, mascara.get(), color.get()};
    return IconoPropio(CreateIconIndirect(&datos));
}

HWND CrearControl(HWND padre, const wchar_t* clase, std::string_view texto, DWORD estilo, RECT lugar, int id,
                  HFONT fuente)
{
    const HWND control = CreateWindowExW(0, clase, Ancho(texto).c_str(), WS_CHILD | WS_VISIBLE | estilo, lugar.left,
                                         lugar.top, lugar.right - lugar.left, lugar.bottom - lugar.top, padre,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    return control;
}

HWND CrearBoton(HWND padre, std::string_view texto, RECT lugar, int id, HFONT fuente, HICON visto)
{
    const HWND boton = CrearControl(padre, L"BUTTON", texto, WS_TABSTOP | BS_PUSHBUTTON, lugar, id, fuente);
    if (visto) SendMessageW(boton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(visto));
    return boton;
}

std::wstring CarpetaPrograma()
{
    std::wstring ruta(MAX_PATH, L'\0');
    for (;;) {
        const DWORD largo = GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
        // GetModuleFileNameW returns the buffer size when it cut the path, so only a shorter
        // result is whole: a 300-character path returns 260, then 300 from a 520 buffer.
        if (largo < ruta.size()) {
            ruta.resize(largo);
            break;
        }
        ruta.resize(ruta.size() * 2);
    }
    // With no separator, find_last_of gives npos and the whole path is kept.
    return ruta.substr(0, ruta.find_last_of(L"\\/"));
}
