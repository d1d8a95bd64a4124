#include "win/Bucle.h"

#include "comun/TextosVentanas.h"
#include "win/Caja.h"
#include "win/Controles.h"
#include "win/Recursos.h"

#include <commctrl.h>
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

// The resource type of the help pages built into the program, each named as its file without ".html".
constexpr const wchar_t* kTipoPagina = L"AYUDA";

bool EsCarpeta(const std::wstring& ruta)
{
    const DWORD atributos = GetFileAttributesW(ruta.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes one page built into the program into the folder given (lParam); stops at the first failure.
BOOL CALLBACK EscribirPagina(HMODULE modulo, LPCWSTR tipo, LPWSTR nombre, LONG_PTR carpeta)
{
    if (IS_INTRESOURCE(nombre)) return TRUE;
    std::wstring fichero = std::wstring(nombre) + L".html";
    CharLowerW(fichero.data());
    const HRSRC recurso = FindResourceW(modulo, nombre, tipo);
    const HGLOBAL datos = recurso ? LoadResource(modulo, recurso) : nullptr;
    const void* pagina = datos ? LockResource(datos) : nullptr;
    if (!pagina) return FALSE;
    const std::wstring ruta = *reinterpret_cast<const std::wstring*>(carpeta) + L"\\" + fichero;
    const HANDLE salida =
        CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (salida == INVALID_HANDLE_VALUE) return FALSE;
    DWORD escritos = 0;
    const DWORD tamano = SizeofResource(modulo, recurso);
    const bool bien = WriteFile(salida, pagina, tamano, &escritos, nullptr) && escritos == tamano;
    CloseHandle(salida);
    return bien ? TRUE : FALSE;
}

// The folder of the help pages: the "ayuda" folder beside the program, or else, for a copy of the program
// placed alone (as the one in the timetable product's folder for integrated use), the pages built into it,
// written into the user's temporary folder. Empty when neither can be had.
std::wstring CarpetaAyuda()
{
    const std::wstring junto = CarpetaPrograma() + L"\\ayuda";
    if (EsCarpeta(junto)) return junto;
    wchar_t temporal[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, temporal)) return {};
    const std::wstring propia = std::wstring(temporal) + L"TransZentarPlanif";
    const std::wstring copia = propia + L"\\ayuda";
    CreateDirectoryW(propia.c_str(), nullptr);
    CreateDirectoryW(copia.c_str(), nullptr);
    if (!EsCarpeta(copia) ||
        !EnumResourceNamesW(nullptr, kTipoPagina, EscribirPagina, reinterpret_cast<LONG_PTR>(&copia)))
        return {};
    return copia;
}

// A file URL for the browser, spaces escaped.
std::wstring Url(const std::wstring& carpeta, std::string_view pagina)
{
    std::wstring url = L"file:///";
    for (wchar_t c : carpeta + L"\\" + Ancho(pagina)) {
        if (c == L'\\')
            url += L'/';
        else if (c == L' ')
            url += L"%20";
        else
            url += c;
    }
    return url;
}

// A push button that can be pressed now.
bool EsBotonActivo(HWND control)
{
    if (Clase(control) != WC_BUTTONW || !IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
    const auto tipo = static_cast<UINT>(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK;
    return tipo == BS_PUSHBUTTON || tipo == BS_DEFPUSHBUTTON || tipo == BS_OWNERDRAW;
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
    // Enter presses the button that has the focus, as Space does; outside a dialog the system would send
    // it to the window's default button, which the main window has none of.
    if (mensaje.message == WM_KEYDOWN && mensaje.wParam == VK_RETURN && EsBotonActivo(mensaje.hwnd)) {
        SendMessageW(GetParent(mensaje.hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mensaje.hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(mensaje.hwnd));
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
    const std::wstring carpeta = CarpetaAyuda();
    if (carpeta.empty()) {
        // Not silently: the user is told which folder the pages were looked for in.
        const PeticionCaja caja{kTituloAplicacion,
                                "No se puede mostrar la ayuda: falta la carpeta " +
                                    Utf8(CarpetaPrograma() + L"\\ayuda") +
                                    " y no se puede escribir su copia en la carpeta temporal del usuario.",
                                {},
                                IconoCaja::Error,
                                {{IDOK, TextosCajas::kAceptar}},
                                IDOK,
                                IDOK};
        MostrarCaja(GetActiveWindow(), caja);
        return;
    }
    ShellExecuteW(nullptr, L"open", Url(carpeta, PaginaAyuda(tema)).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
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
