// llamador_prueba: stands in for the timetable product's window in the tests of the integrated mode.
// Opens a plain top-level window, prints its handle in hexadecimal (as the product passes it) and
// lives until that window is destroyed: the test resizes it with SetWindowPos and has it destroy
// itself with WM_CLOSE, as the product's window would be closed.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr const wchar_t* kClase = L"TransZentarPlanif.LlamadorPrueba";

LRESULT CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l)
{
    if (mensaje == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(ventana, mensaje, w, l);
}

} // namespace

int main()
{
    const HINSTANCE instancia = ::GetModuleHandleW(nullptr);
    WNDCLASSW clase{};
    clase.lpfnWndProc = Procedimiento;
    clase.hInstance = instancia;
    clase.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    clase.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    clase.lpszClassName = kClase;
    if (!::RegisterClassW(&clase)) return 1;

    // A client area of 700 x 320, the caller's window of the Linux test too.
    RECT lugar{0, 0, 700, 320};
    ::AdjustWindowRect(&lugar, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND ventana = ::CreateWindowExW(0, kClase, L"Quintara (llamador de prueba)",
                                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, lugar.right - lugar.left,
                                           lugar.bottom - lugar.top, nullptr, nullptr, instancia, nullptr);
    if (!ventana) return 1;
    ::ShowWindow(ventana, SW_SHOW);
    ::UpdateWindow(ventana);
    // Window handles keep to 32 bits, also in 64-bit programs, so that other processes can pass them.
    std::printf("%lX\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ventana)));
    std::fflush(stdout);

    MSG mensaje;
    while (::GetMessageW(&mensaje, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&mensaje);
        ::DispatchMessageW(&mensaje);
    }
    return 0;
}
