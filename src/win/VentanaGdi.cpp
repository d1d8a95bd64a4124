/*
 * Measures text and draws the shared pieces of the run windows. Fonts are measured in a screen
 * context; a window's gradient background is built as a one-pixel-wide bitmap turned into a
 * pattern brush; owner-drawn buttons are painted with an optional green tick. Fondo::ajustar must
 * run before pintar or bajoEtiqueta do more than nothing or return the null brush. pintar fills
 * the client area from brush origin 0,0, and bajoEtiqueta shifts the origin so a label shows the
 * same gradient rows as the window behind it.
 */
#include "win/VentanaGdi.h"

#include <algorithm>
#include <vector>

namespace {

// A screen context with a font chosen into it, for measuring.
class MedidaTexto {
public:
    // Selects the font into the screen DC and keeps the previous object so the destructor can
    // restore it before releasing the DC.
    explicit MedidaTexto(HFONT fuente) : dc_(GetDC(nullptr)), antigua_(SelectObject(dc_, fuente)) {}
    ~MedidaTexto()
    {
        SelectObject(dc_, antigua_);
        ReleaseDC(nullptr, dc_);
    }
    MedidaTexto(const MedidaTexto&) = delete;
    MedidaTexto& operator=(const MedidaTexto&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ antigua_;
};

void DibujarVisto(HDC dc, int x, int y)
{
    // The tick of a 16-pixel icon: two strokes meeting at the bottom.
    LOGBRUSH trazo{BS_SOLID, ColorGdi(Colores::kVerde), 0};
    // A 3-pixel geometric pen with round ends and joins; the old pen is restored before this one
    // is destroyed at the end of the scope.
    Gdi<HPEN> lapiz(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 3, &trazo, 0, nullptr));
    const HGDIOBJ antiguo = SelectObject(dc, lapiz.get());
    // From (2,8) down to (6,12) and up to (13,3), within a 16 by 16 square at x,y.
    const POINT puntos[] = {{x + 2, y + 8}, {x + 6, y + 12}, {x + 13, y + 3}};
    Polyline(dc, puntos, 3);
    SelectObject(dc, antiguo);
}

} // namespace

FuenteGdi FuenteSimbolos(int pixeles)
{
    HDC dc = GetDC(nullptr);
    const wchar_t* elegida = L"Segoe UI Symbol";
    // Families are tried in order and the first installed wins; if none is found, the first name
    // is used anyway.
    for (const wchar_t* familia : {L"Segoe UI Symbol", L"DejaVu Sans", L"Arial Unicode MS"}) {
        LOGFONTW buscada{};
        buscada.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(buscada.lfFaceName, familia, LF_FACESIZE);
        bool hallada = false;
        // Marks the family found and returns 0, which stops the enumeration at its first font.
        auto avisar = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM marca) -> int {
            *reinterpret_cast<bool*>(marca) = true;
            return 0;
        };
        EnumFontFamiliesExW(dc, &buscada, avisar, reinterpret_cast<LPARAM>(&hallada), 0);
        if (hallada) {
            elegida = familia;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    return CrearFuente(elegida, pixeles);
}

TEXTMETRICW MedidasFuente(HFONT fuente)
{
    MedidaTexto medida(fuente);
    TEXTMETRICW medidas{};
    GetTextMetricsW(medida.dc(), &medidas);
    return medidas;
}

int AltoTexto(HFONT fuente, const std::wstring& texto, int ancho)
{
    MedidaTexto medida(fuente);
    // With DT_CALCRECT, DrawTextW only measures: it keeps the width and moves bottom down to the
    // wrapped text's height.
    RECT zona{0, 0, ancho, 0};
    DrawTextW(medida.dc(), texto.c_str(), static_cast<int>(texto.size()), &zona,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return zona.bottom - zona.top;
}

int AnchoTexto(HFONT fuente, const std::wstring& texto)
{
    MedidaTexto medida(fuente);
    SIZE tamano{};
    GetTextExtentPoint32W(medida.dc(), texto.c_str(), static_cast<int>(texto.size()), &tamano);
    return tamano.cx;
}

Fondo::Fondo(const Degradado& colores) : colores_(colores) {}

void Fondo::ajustar(HWND ventana)
{
    RECT cliente{};
    GetClientRect(ventana, &cliente);
    // At least one row, so a zero-height client area still gives a valid bitmap.
    const int alto = std::max<int>(1, cliente.bottom);
    // One column of the gradient: the brush repeats it sideways.
    BITMAPINFO formato{};
    formato.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    formato.bmiHeader.biWidth = 1;
    formato.bmiHeader.biHeight = -alto;
    // A negative height makes the bitmap top-down, so pixeles[0] is the top row.
    formato.bmiHeader.biPlanes = 1;
    formato.bmiHeader.biBitCount = 32;
    formato.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Gdi<HBITMAP> mapa(CreateDIBSection(nullptr, &formato, DIB_RGB_COLORS, &bits, nullptr, 0));
    // If the bitmap cannot be made, the previous brush, or none, stays.
    if (!mapa || !bits) return;
    auto* pixeles = static_cast<DWORD*>(bits);
    for (int y = 0; y < alto; ++y) {
        const COLORREF color = ColorDegradado(colores_, y, alto);
        // A 32-bit DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the channels are
        // swapped; with a 600-pixel client, row y gets ColorDegradado(colores_, y, 600).
        pixeles[y] = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    }
    // Finishes pending GDI work on the bits before they become the brush's pattern.
    GdiFlush();
    // The new brush replaces the old one before the old bitmap is released, and each bitmap is
    // kept for as long as its brush.
    pincel_.reset(CreatePatternBrush(mapa.get()));
    mapa_ = std::move(mapa);
}

void Fondo::pintar(HWND ventana, HDC dc) const
{
    if (!pincel_) return;
    RECT cliente{};
    GetClientRect(ventana, &cliente);
    // Origin 0,0 puts the bitmap's first row at the top of the client area, whatever origin the DC
    // had before.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &cliente, pincel_.get());
}

HBRUSH Fondo::bajoEtiqueta(HWND etiqueta, HDC dc, const Color& color) const
{
    // TRANSPARENT keeps the text from filling its own background, so the gradient shows between
    // the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorGdi(color));
    POINT origen{0, 0};
    MapWindowPoints(etiqueta, GetParent(etiqueta), &origen, 1);
    // A label at 20,100 in its parent gets origin -20,-100, so its row 0 shows gradient row 100,
    // matching the window behind it.
    SetBrushOrgEx(dc, -origen.x, -origen.y, nullptr);
    // Without a gradient, the null brush leaves the label's area unpainted.
    return pincel_ ? pincel_.get() : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void DibujarBoton(const DRAWITEMSTRUCT& boton, const Color& color, bool visto)
{
    HDC dc = boton.hDC;
    RECT zona = boton.rcItem;
    const bool pulsado = boton.itemState & ODS_SELECTED;
    FillRect(dc, &zona, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &zona, DFC_BUTTON, DFCS_BUTTONPUSH | (pulsado ? DFCS_PUSHED : 0));

    const int largo = GetWindowTextLengthW(boton.hwndItem);
    std::vector<wchar_t> texto(static_cast<std::size_t>(largo) + 1, L'\0');
    GetWindowTextW(boton.hwndItem, texto.data(), largo + 1);
    const HGDIOBJ antigua = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(boton.hwndItem, WM_GETFONT, 0, 0)));
    RECT medida{0, 0, 0, 0};
    DrawTextW(dc, texto.data(), largo, &medida, DT_CALCRECT | DT_SINGLELINE);
    const int icono = visto ? 16 + 4 : 0;
    const int desplazado = pulsado ? 1 : 0;
    // A 100-pixel button with 60-pixel text and the tick needs 60 + 20 = 80, so x starts 10 from
    // the left; when pressed, everything moves 1 pixel right and down.
    const int x = zona.left + (zona.right - zona.left - (medida.right + icono)) / 2 + desplazado;
    const int centro = (zona.top + zona.bottom) / 2 + desplazado;
    // The 16-pixel tick is centred vertically on the button.
    if (visto) DibujarVisto(dc, x, centro - 8);
    RECT linea{x + icono, zona.top, zona.right, zona.bottom};
    OffsetRect(&linea, 0, desplazado);
    SetBkMode(dc, TRANSPARENT);
    // Disabled buttons use the system grey instead of `color`.
    SetTextColor(dc, (boton.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : ColorGdi(color));
    DrawTextW(dc, texto.data(), largo, &linea, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, antigua);
    if (boton.itemState & ODS_FOCUS) {
        RECT foco = zona;
        // The focus rectangle sits 4 pixels inside the frame.
        InflateRect(&foco, -4, -4);
        DrawFocusRect(dc, &foco);
    }
}
