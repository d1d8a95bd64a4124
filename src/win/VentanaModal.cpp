/*
 * Registers a window class on demand, creates a modal frame window centred on its owner, and runs
 * its own message loop until that window is destroyed. Procedimiento ties each window handle to
 * its VentanaModal through GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY, passes messages to the
 * virtual procesar, and keeps any exception in fin_ for mostrarModal to throw again after the
 * loop. Before translation, the loop hands the key messages of the window and its children to
 * teclado, which takes Tab, Enter, Escape, F1 and Alt shortcuts; a derived window leaves a key to
 * a control through quiereTecla. crear must run before crearControl, which parents controls to
 * ventana_, and both before mostrarModal.
 */
#include "win/VentanaModal.h"

#include "base/Error.h"
#include "win/Bucle.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <utility>

namespace {

// Common controls are initialised only when a class is first registered; a failed registration
// throws Error.
void Registrar(const wchar_t* clase, WNDPROC procedimiento)
{
    const HINSTANCE programa = GetModuleHandleW(nullptr);
    WNDCLASSEXW datos{};
    datos.cbSize = sizeof(datos);
    // A class already registered by an earlier window is reused as it stands.
    if (GetClassInfoExW(programa, clase, &datos)) return;
    INITCOMMONCONTROLSEX comunes{};
    comunes.dwSize = sizeof(comunes);
    comunes.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&comunes);
    datos.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    datos.lpfnWndProc = procedimiento;
    datos.hInstance = programa;
    datos.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    datos.lpszClassName = clase;
    if (!RegisterClassExW(&datos)) throw Error("No se puede preparar la ventana de TransZentarPlanif.");
}

// Where a window of that outer size lies centred on the owner and kept on its screen.
POINT Centrada(HWND propietario, SIZE exterior)
{
    RECT base{};
    // With no owner, or no rectangle for it, the window is centred on the work area instead.
    if (!propietario || !GetWindowRect(propietario, &base)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &base, 0);
    MONITORINFO pantalla{};
    pantalla.cbSize = sizeof(pantalla);
    GetMonitorInfoW(MonitorFromRect(&base, MONITOR_DEFAULTTONEAREST), &pantalla);
    const RECT& zona = pantalla.rcWork;
    // Example: an owner spanning x 100..900 and a window 400 wide give x = (100 + 900 - 400) / 2 =
    // 300.
    const LONG x = (base.left + base.right - exterior.cx) / 2;
    const LONG y = (base.top + base.bottom - exterior.cy) / 2;
    // The max keeps the upper bound of std::clamp no lower than the lower one when the window is
    // larger than the work area. Example: a work area of 0..1000 and a window 1200 wide give the
    // bound max(0, -200) = 0, so x = 0 and the left edge stays on screen.
    return {std::clamp(x, zona.left, std::max(zona.left, zona.right - exterior.cx)),
            std::clamp(y, zona.top, std::max(zona.top, zona.bottom - exterior.cy))};
}

// Only key-down and character messages are filtered; key-up messages always pass through.
bool EsTecla(UINT mensaje)
{
    return mensaje == WM_KEYDOWN || mensaje == WM_SYSKEYDOWN || mensaje == WM_CHAR || mensaje == WM_SYSCHAR;
}

} // namespace

// fin_ calls the derived window's terminarPorFallo when a kept failure has to end the window.
VentanaModal::VentanaModal(HWND propietario, int temaAyuda)
    : propietario_(propietario), temaAyuda_(temaAyuda), fin_([this] { terminarPorFallo(); })
{
}

VentanaModal::~VentanaModal()
{
    destruir();
}

void VentanaModal::destruir()
{
    if (!ventana_) return;
    // With the user data cleared first, the messages sent during DestroyWindow go to
    // DefWindowProcW, not to procesar of an object being destroyed.
    SetWindowLongPtrW(ventana_, GWLP_USERDATA, 0);
    DestroyWindow(std::exchange(ventana_, nullptr));
}

void VentanaModal::crear(const wchar_t* clase, const std::wstring& titulo, DWORD estilo, SIZE cliente)
{
    Registrar(clase, &VentanaModal::Procedimiento);
    RECT exterior{0, 0, cliente.cx, cliente.cy};
    // Client size becomes outer size for this style and the modal frame.
    AdjustWindowRectEx(&exterior, estilo, FALSE, WS_EX_DLGMODALFRAME);
    const SIZE tamano{exterior.right - exterior.left, exterior.bottom - exterior.top};
    const POINT lugar = Centrada(propietario_, tamano);
    // Passing this as the creation parameter lets WM_NCCREATE set ventana_ during this call. If
    // creation fails after that, WM_NCDESTROY clears it again, so the check below covers both
    // cases.
    CreateWindowExW(WS_EX_DLGMODALFRAME, clase, titulo.c_str(), estilo, lugar.x, lugar.y, tamano.cx, tamano.cy,
                    propietario_, nullptr, GetModuleHandleW(nullptr), this);
    if (!ventana_) throw Error("No se puede crear una ventana de TransZentarPlanif.");
}

HWND VentanaModal::crearControl(const wchar_t* clase, const std::wstring& texto, DWORD estilo, const RECT& lugar,
                                int id, HFONT fuente)
{
    // The id travels as the child's HMENU, which is how control(id) finds the control again
    // through GetDlgItem.
    HWND hijo =
        CreateWindowExW(0, clase, texto.c_str(), WS_CHILD | WS_VISIBLE | estilo, lugar.left, lugar.top,
                        lugar.right - lugar.left, lugar.bottom - lugar.top, ventana_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!hijo) throw Error("No se puede crear un control de la ventana de TransZentarPlanif.");
    // FALSE skips a redraw.
    SendMessageW(hijo, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    return hijo;
}

void VentanaModal::mostrarModal(HWND foco)
{
    // Only an owner that was enabled is enabled again later, so an owner already disabled by an
    // outer modal window stays disabled.
    devolverPropietario_ = propietario_ && IsWindowEnabled(propietario_);
    if (devolverPropietario_) EnableWindow(propietario_, FALSE);
    ShowWindow(ventana_, SW_SHOW);
    SetForegroundWindow(ventana_);
    if (foco) SetFocus(foco);
    MSG mensaje{};
    // ventana_ becomes null in Procedimiento at WM_NCDESTROY, which ends the loop.
    while (ventana_) {
        const BOOL leido = GetMessageW(&mensaje, nullptr, 0, 0);
        // A zero means WM_QUIT, whose wParam is the exit code; posting it again lets the outer
        // loop end as well.
        if (leido <= 0) {
            // The program is ending: the loop that waits below must see the request too.
            PostQuitMessage(static_cast<int>(mensaje.wParam));
            cerrar();
            break;
        }
        // Keys bound for other windows pass untouched.
        const bool nuestra = mensaje.hwnd == ventana_ || IsChild(ventana_, mensaje.hwnd);
        // A key that teclado takes is neither translated nor dispatched.
        if (nuestra && EsTecla(mensaje.message) && teclado(mensaje)) continue;
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
    }
    // This may repeat what cerrar did; enabling an enabled window has no effect.
    if (devolverPropietario_) EnableWindow(propietario_, TRUE);
    // The failure is thrown only after the owner has its input back.
    fin_.relanzar();
}

void VentanaModal::cerrar()
{
    // destruyendose_ is set at WM_DESTROY, so a cerrar called while the window is being destroyed
    // does not destroy it a second time.
    if (!ventana_ || destruyendose_) return;
    if (devolverPropietario_) EnableWindow(propietario_, TRUE);
    DestroyWindow(ventana_);
}

LRESULT VentanaModal::procesar(UINT mensaje, WPARAM w, LPARAM l)
{
    if (mensaje == WM_ACTIVATE) {
        // Coming back (after a message box, another program), the focus returns to the control that had it,
        // as in a dialog, not to the window itself.
        HWND foco = GetFocus();
        // Focus is saved on deactivation, and only when it lies on one of this window's controls.
        if (LOWORD(w) == WA_INACTIVE && foco && IsChild(ventana_, foco)) focoGuardado_ = foco;
        if (LOWORD(w) != WA_INACTIVE && focoGuardado_ && IsChild(ventana_, focoGuardado_)) {
            SetFocus(focoGuardado_);
            // Returning without DefWindowProcW keeps the default activation from focusing the
            // window itself.
            return 0;
        }
    }
    return DefWindowProcW(ventana_, mensaje, w, l);
}

// By default the window's keyboard handles every key for every control.
bool VentanaModal::quiereTecla(HWND, WPARAM) const
{
    return false;
}

LRESULT CALLBACK VentanaModal::Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l)
{
    if (mensaje == WM_NCCREATE) {
        // WM_NCCREATE is the first message that carries the lpCreateParams given to
        // CreateWindowExW in crear.
        auto* propia = static_cast<VentanaModal*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        propia->ventana_ = ventana;
        SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(propia));
    }
    auto* propia = reinterpret_cast<VentanaModal*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
    // Messages before WM_NCCREATE, and after destruir or WM_NCDESTROY cleared the pointer, get
    // default handling.
    if (!propia) return DefWindowProcW(ventana, mensaje, w, l);
    // Set before procesar runs, so that a cerrar called from that handling returns early.
    if (mensaje == WM_DESTROY) propia->destruyendose_ = true;
    LRESULT resultado = 0;
    // A failure must not cross the system's code that called in.
    try {
        resultado = propia->procesar(mensaje, w, l);
    } catch (...) {
        // The result stays 0, and mostrarModal throws the failure again after its loop.
        propia->fin_.retener(std::current_exception());
    }
    if (mensaje == WM_NCDESTROY) {
        SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
        propia->ventana_ = nullptr;
        // The modal loop may be waiting for a message when the window goes from a sent one.
        PostMessageW(nullptr, WM_NULL, 0, 0);
    }
    return resultado;
}

bool VentanaModal::teclado(const MSG& mensaje)
{
    switch (mensaje.message) {
    case WM_SYSCHAR:
        return pulsarAtajo(static_cast<wchar_t>(mensaje.wParam));
    case WM_KEYDOWN:
        // F1 is taken whatever the focused control wants.
        if (mensaje.wParam == VK_F1) {
            AbrirAyuda(temaAyuda_);
            return true;
        }
        // A control that wants the key gets it through normal dispatch.
        return !quiereTecla(mensaje.hwnd, mensaje.wParam) && teclaPulsada(mensaje.wParam);
    case WM_CHAR:
        // The characters of the keys taken above must not reach the control, which would beep.
        return (mensaje.wParam == L'\t' && !quiereTecla(mensaje.hwnd, VK_TAB)) ||
               (mensaje.wParam == L'\r' && !quiereTecla(mensaje.hwnd, VK_RETURN)) ||
               (mensaje.wParam == 0x1B && !quiereTecla(mensaje.hwnd, VK_ESCAPE));
    default:
        return false;
    }
}

bool VentanaModal::teclaPulsada(WPARAM tecla)
{
    HWND foco = GetFocus();
    switch (tecla) {
    case VK_TAB:
        // A negative GetKeyState means Shift is held, so focus moves backwards. The key is taken
        // even when no next item exists.
        if (HWND siguiente = GetNextDlgTabItem(ventana_, foco, GetKeyState(VK_SHIFT) < 0)) SetFocus(siguiente);
        return true;
    case VK_RETURN: {
        // Enter presses the button in focus, as Space does, or else the window's default button.
        wchar_t clase[16]{};
        // A class name longer than the buffer is cut short and does not match.
        GetClassNameW(foco, clase, 16);
        if (foco && lstrcmpiW(clase, WC_BUTTONW) == 0)
            pulsar(foco);
        else if (HWND predeterminado = predeterminado_ ? control(predeterminado_) : nullptr)
            pulsar(predeterminado);
        return true;
    }
    case VK_ESCAPE:
        // Escape is taken even though escape does nothing by default.
        escape();
        return true;
    default:
        return false;
    }
}

bool VentanaModal::pulsarAtajo(wchar_t letra)
{
    // Both sides are lowered, so Alt+C and Alt+c match the same button.
    const wchar_t buscada = static_cast<wchar_t>(std::towlower(letra));
    // Only direct children are searched, in Z order, and the first match is pressed.
    for (HWND hijo = GetWindow(ventana_, GW_CHILD); hijo; hijo = GetWindow(hijo, GW_HWNDNEXT)) {
        wchar_t clase[16]{};
        wchar_t texto[128]{};
        GetClassNameW(hijo, clase, 16);
        GetWindowTextW(hijo, texto, 128);
        // Only the first '&' counts. Example: "&Continuar" with Alt+C gives marca[1] = 'C', which
        // lowers to 'c' and matches.
        const wchar_t* marca = wcschr(texto, L'&');
        if (lstrcmpiW(clase, WC_BUTTONW) != 0 || !marca || std::towlower(marca[1]) != buscada) continue;
        if (!IsWindowVisible(hijo) || !IsWindowEnabled(hijo)) continue;
        pulsar(hijo);
        return true;
    }
    return false;
}

void VentanaModal::pulsar(HWND boton)
{
    // A hidden or disabled button is not pressed. The WM_COMMAND is sent, so the derived procesar
    // handles it before this returns, as for a real click.
    if (!IsWindowVisible(boton) || !IsWindowEnabled(boton)) return;
    SendMessageW(ventana_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(boton), BN_CLICKED),
                 reinterpret_cast<LPARAM>(boton));
}
