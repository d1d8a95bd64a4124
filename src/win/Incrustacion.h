#pragma once
#include <windows.h>

#include <cstdint>

// Makes the main window a borderless child of a window of another program, filling it and following
// its size, and tells when that window has gone.
class Incrustacion {
public:
    // Throws Error when no window has that id; the main window is left as it was then.
    void incrustar(HWND ventana, std::uint32_t id);
    bool activa() const { return anfitrion_ != nullptr; }
    // Brings the main window to the caller's window's size; false once the caller's window has gone.
    bool seguir();

private:
    HWND ventana_ = nullptr;
    HWND anfitrion_ = nullptr;
    SIZE tamano_{};
};
