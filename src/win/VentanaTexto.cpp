/*
 * Converts between Windows-1252 and UTF-16 through UTF-8, and reads a control's whole text.
 */
#include "win/VentanaTexto.h"

#include "text/Texto.h"
#include "win/Recursos.h"

#include <vector>

std::wstring AnchoDeAnsi(std::string_view ansi)
{
    return Ancho(AnsiAUtf8(ansi));
}

std::string AnsiDeAncho(std::wstring_view texto)
{
    return Utf8AAnsi(Utf8(texto));
}

std::wstring TextoDeControl(HWND control)
{
    // The extra element holds the terminating null; the result stops at the first null.
    std::vector<wchar_t> texto(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    GetWindowTextW(control, texto.data(), static_cast<int>(texto.size()));
    return texto.data();
}
