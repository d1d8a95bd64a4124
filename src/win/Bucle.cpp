#include "win/Bucle.h"

#include "comun/TextosVentanas.h"
#include "win/Controles.h"
#include "win/Recursos.h"

#include <shellapi.h>

#include <string>

namespace {

constexpr const wchar_t* kPropiedadTema = L"TransZentarPlanif.TemaAyuda";

bool EsPropia(HWND ventana)
{
    DWORD proceso = 0;
    GetWindowThreadProcessId(ventana, &proceso);
    return ventana && proceso == GetCurrentProcessId();
}

std::wstring Clase(HWND ventana)
{
    wchar_t nombre[64] = {};
    GetClassNameW(ventana, nombre, 64);
    return nombre;
}

// The program's own outermost window holding the control: in integrated mode the main window, which
// lives inside the caller's window.
HWND VentanaDelControl(HWND control)
{
    HWND ventana = control;
    while (ventana && (GetWindowLongPtrW(ventana, GWL_STYLE) & WS_CHILD)) {
        const HWND padre = GetParent(ventana);
        if (!EsPropia(padre)) break;
        ventana = padre;
    }
    return ventana;
}

// A file URL for the browser, spaces escaped.
std::wstring Url(const std::wstring& ruta, std::string_view pagina)
{
    std::wstring url = L"file:///";
    for (wchar_t c : ruta + L"\\ayuda\\" + Ancho(pagina)) {
        if (c == L'\\')
            url += L'/';
        else if (c == L' ')
            url += L"%20";
        else
            url += c;
    }
    return url;
}

} // namespace

bool TratarTeclado(MSG& mensaje)
{
    if (mensaje.message < WM_KEYFIRST || mensaje.message > WM_KEYLAST || !EsPropia(mensaje.hwnd)) return false;
    const HWND ventana = VentanaDelControl(mensaje.hwnd);
    if (mensaje.message == WM_KEYDOWN && mensaje.wParam == VK_F1) {
        AbrirAyuda(TemaDeVentana(ventana));
        return true;
    }
    return IsDialogMessageW(ventana, &mensaje) != FALSE;
}

int BuclePrincipal()
{
    MSG mensaje;
    while (GetMessageW(&mensaje, nullptr, 0, 0) > 0) {
        if (TratarTeclado(mensaje)) continue;
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
    }
    return static_cast<int>(mensaje.wParam);
}

void BucleModal(HWND ventana, HWND dueno, const std::function<bool()>& terminado)
{
    const bool duenoActivo = dueno && IsWindowEnabled(dueno);
    if (duenoActivo) EnableWindow(dueno, FALSE);
    ShowWindow(ventana, SW_SHOW);
    SetForegroundWindow(ventana);
    MSG mensaje;
    while (IsWindow(ventana) && !terminado()) {
        if (GetMessageW(&mensaje, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(mensaje.wParam));
            break;
        }
        if (TratarTeclado(mensaje)) continue;
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
    }
    // The owner takes the focus back before the window goes, so that no other program's window takes it.
    if (duenoActivo && IsWindow(dueno)) EnableWindow(dueno, TRUE);
    if (IsWindow(ventana)) ShowWindow(ventana, SW_HIDE);
}

void AbrirAyuda(int tema)
{
    ShellExecuteW(nullptr, L"open", Url(CarpetaPrograma(), PaginaAyuda(tema)).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

int TemaDeVentana(HWND ventana)
{
    for (HWND v = ventana; v && EsPropia(v); v = GetWindow(v, GW_OWNER)) {
        const std::wstring clase = Clase(v);
        if (clase == ClaseVentana::kCursos) return TemaAyuda::Cursos;
        if (clase == ClaseVentana::kMarcos) return TemaAyuda::Marcos;
        if (clase == ClaseVentana::kPrincipal)
            return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(v, kPropiedadTema)));
        if (clase != ClaseVentana::kCaja) break;
    }
    return TemaAyuda::Principal;
}

void FijarTemaAyuda(HWND ventana, int tema)
{
    SetPropW(ventana, kPropiedadTema, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(tema)));
}
