#include "win/VentanaTexto.h"

#include "text/Texto.h"

#include <vector>

std::wstring Ancho(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int largo = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring texto(static_cast<std::size_t>(largo), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texto.data(), largo);
    return texto;
}

std::wstring AnchoDeAnsi(std::string_view ansi)
{
    return Ancho(AnsiAUtf8(ansi));
}

std::string AnsiDeAncho(std::wstring_view texto)
{
    if (texto.empty()) return {};
    const int largo = WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(largo), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), utf8.data(), largo, nullptr,
                        nullptr);
    return Utf8AAnsi(utf8);
}

std::wstring TextoDeControl(HWND control)
{
    std::vector<wchar_t> texto(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    GetWindowTextW(control, texto.data(), static_cast<int>(texto.size()));
    return texto.data();
}
