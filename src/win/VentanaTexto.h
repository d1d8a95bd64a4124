#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// The windows speak UTF-16; the run speaks UTF-8 in its messages (Ancho, Utf8 in win/Recursos.h) and
// Windows-1252 in its data.

// Windows-1252 text (a table's value) for a window.
std::wstring AnchoDeAnsi(std::string_view ansi);
// A window's text as Windows-1252: a character that code page cannot hold becomes '?'.
std::string AnsiDeAncho(std::wstring_view texto);
// The text of a window or control.
std::wstring TextoDeControl(HWND control);
