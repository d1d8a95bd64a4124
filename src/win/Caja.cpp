/*
 * Builds and runs the program's own modal message box. MostrarCaja registers the window class
 * once, measures the texts with the window font, sizes and centres the window, and attaches a
 * stack EstadoCaja to it through GWLP_USERDATA. It then creates the icon, texts and buttons and
 * runs BucleModal until the window procedure marks that state as finished. ProcedimientoCaja reads
 * the state to turn button clicks, Escape and the close box into the answer. CerrarVentanasModales
 * posts close requests to the thread's boxes, run windows and system file dialogs.
 */
#include "win/Caja.h"

#include "win/Bucle.h"
#include "win/Controles.h"
#include "win/Recursos.h"

#include <algorithm>

namespace {

// Layout units: the margin around and between the parts, the size of one button, and the fixed
// width at which the texts wrap.
constexpr int kMargen = 12;
constexpr int kAnchoBoton = 89;
constexpr int kAltoBoton = 25;
constexpr int kAnchoTexto = 360;

// Shared by MostrarCaja and the window procedure through GWLP_USERDATA. It refers to the caller's
// request and callback, so it is valid only during that call. respuesta starts as the escape
// answer, which is what a box closed without a button returns.
struct EstadoCaja {
    const PeticionCaja& peticion;
    const BotonSinCerrar& sinCerrar;
    int respuesta;
    bool terminada = false;
};

// The texts' height at the box's text width.
int AltoTexto(HDC dc, HFONT fuente, const std::wstring& texto)
{
    // An empty text takes no height, so an absent secondary text adds no margin in Medir.
    if (texto.empty()) return 0;
    const HGDIOBJ antes = SelectObject(dc, fuente);
    // Only the width is fixed; DT_CALCRECT with DT_WORDBREAK grows bottom to the wrapped height,
    // so a text that wraps onto three lines gives three line heights.
    RECT lugar{0, 0, kAnchoTexto, 0};
    DrawTextW(dc, texto.c_str(), -1, &lugar, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // The previous font is put back, leaving the screen DC as it was found.
    SelectObject(dc, antes);
    return lugar.bottom;
}

LRESULT CALLBACK ProcedimientoCaja(HWND ventana, UINT mensaje, WPARAM w, LPARAM l)
{
    // Null until MostrarCaja attaches the state after creation, and null again once it detaches
    // it, so every branch checks it.
    auto* estado = reinterpret_cast<EstadoCaja*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
    switch (mensaje) {
    case WM_COMMAND:
        if (estado && HIWORD(w) == BN_CLICKED) {
            const int id = LOWORD(w);
            // Escape reaches the box as IDCANCEL: it answers as the box's escape button.
            const bool conocido = std::any_of(estado->peticion.botones.begin(), estado->peticion.botones.end(),
                                              [id](const BotonCaja& b) { return b.id == id; });
            // When sinCerrar returns true for a known button, the box stays open and the answer is
            // left unchanged.
            if (conocido && estado->sinCerrar && estado->sinCerrar(id)) return 0;
            // An id that is not one of the box's buttons answers escape. For example, IDCANCEL
            // from Escape in a box with only OK answers IDOK.
            estado->respuesta = conocido ? id : estado->peticion.escape;
            estado->terminada = true;
        }
        return 0;
    case WM_CLOSE:
        // Returning 0 keeps DefWindowProcW from destroying the window; the loop ends through
        // terminada, with respuesta still at escape.
        if (estado) estado->terminada = true;
        return 0;
    case WM_ACTIVATE:
        // The default button has the keyboard whenever the box comes to the front.
        if (estado && LOWORD(w) != WA_INACTIVE) SetFocus(GetDlgItem(ventana, estado->peticion.porDefecto));
        return 0;
    case DM_GETDEFID:
        // IsDialogMessageW asks this to find the default button, so Enter presses porDefecto when
        // the focus is not on a push button.
        return estado ? MAKELRESULT(estado->peticion.porDefecto, DC_HASDEFID) : 0;
    case WM_CTLCOLORSTATIC:
        // Static controls paint on the button-face colour, matching the class background.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return DefWindowProcW(ventana, mensaje, w, l);
    }
}

void RegistrarClase()
{
    // Runs once per process. A failed registration is not retried; CreateWindowExW then fails and
    // MostrarCaja answers with escape.
    static const bool registrada = [] {
        WNDCLASSEXW clase{};
        clase.cbSize = sizeof clase;
        clase.lpfnWndProc = ProcedimientoCaja;
        clase.hInstance = GetModuleHandleW(nullptr);
        clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        clase.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        clase.lpszClassName = ClaseVentana::kCaja;
        return RegisterClassExW(&clase) != 0;
    }();
    (void)registrada;
}

// The box's place: centred on its owner (on the screen without one), and on the screen.
POINT Centro(HWND dueno, SIZE tamano)
{
    RECT sobre{};
    // Without an owner, or when its rectangle cannot be read, the box is centred on the work area.
    if (!dueno || !GetWindowRect(dueno, &sobre)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &sobre, 0);
    RECT zona{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &zona, 0);
    const LONG x = (sobre.left + sobre.right - tamano.cx) / 2;
    const LONG y = (sobre.top + sobre.bottom - tamano.cy) / 2;
    // Clamped into the work area; max keeps the range valid when the box is larger than the area.
    // For example, a 900-wide box in an area from 0 to 800 gets clamp(x, 0, max(0, -100)) = 0.
    return {std::clamp(x, zona.left, std::max(zona.left, zona.right - tamano.cx)),
            std::clamp(y, zona.top, std::max(zona.top, zona.bottom - tamano.cy))};
}

struct Medidas {
    int altoTexto, altoDetalle, anchoIcono, anchoCliente, altoCliente;
};

Medidas Medir(HFONT fuente, const std::wstring& texto, const std::wstring& detalle, const PeticionCaja& peticion)
{
    const HDC dc = GetDC(nullptr);
    Medidas m{AltoTexto(dc, fuente, texto), AltoTexto(dc, fuente, detalle), 0, 0, 0};
    ReleaseDC(nullptr, dc);
    // 32 is the icon's side; with its margin the texts move right by 44.
    m.anchoIcono = peticion.icono == IconoCaja::Ninguno ? 0 : 32 + kMargen;
    const int botones = static_cast<int>(peticion.botones.size());
    // Wide enough for the margins, icon and text, or for the button row. For example, with an icon
    // and three buttons: max(24 + 44 + 360, 12 + 3 * 95) = max(428, 297) = 428.
    m.anchoCliente = std::max(kMargen * 2 + m.anchoIcono + kAnchoTexto, kMargen + botones * (kAnchoBoton + 6));
    const int textos = m.altoTexto + (m.altoDetalle ? kMargen + m.altoDetalle : 0);
    // Three margins (top, above the buttons, bottom), the taller of the texts and the 32-pixel
    // icon, and one button row.
    m.altoCliente = kMargen * 3 + std::max(textos, m.anchoIcono ? 32 : 0) + kAltoBoton;
    return m;
}

void CrearContenido(HWND caja, HFONT fuente, const PeticionCaja& peticion, const Medidas& m)
{
    const std::wstring texto = Ancho(peticion.texto), detalle = Ancho(peticion.detalle);
    if (peticion.icono != IconoCaja::Ninguno) {
        const HWND icono = CrearControl(caja, L"STATIC", "", SS_ICON, Lugar(kMargen, kMargen, 32, 32), -1, fuente);
        SendMessageW(icono, STM_SETICON,
                     reinterpret_cast<WPARAM>(
                         LoadIconW(nullptr, peticion.icono == IconoCaja::Aviso ? IDI_WARNING : IDI_ERROR)),
                     0);
    }
    const int x = kMargen + m.anchoIcono;
    // The STATIC takes the height measured with the same font and width, so its wrapping matches
    // the measurement.
    CrearControl(caja, L"STATIC", peticion.texto, SS_NOPREFIX, Lugar(x, kMargen, kAnchoTexto, m.altoTexto),
                 IdControl::kTextoCaja, fuente);
    if (!detalle.empty())
        CrearControl(caja, L"STATIC", peticion.detalle, SS_NOPREFIX,
                     Lugar(x, 2 * kMargen + m.altoTexto, kAnchoTexto, m.altoDetalle), IdControl::kDetalleCaja,
                     fuente);
    const int n = static_cast<int>(peticion.botones.size());
    // The buttons are right-aligned with 6 between them. For a width of 428 and two buttons: 428 -
    // 12 - 178 - 6 = 232.
    int bx = m.anchoCliente - kMargen - n * kAnchoBoton - (n - 1) * 6;
    const int by = m.altoCliente - kMargen - kAltoBoton;
    for (const BotonCaja& boton : peticion.botones) {
        const HWND control =
            CrearBoton(caja, boton.rotulo, Lugar(bx, by, kAnchoBoton, kAltoBoton), boton.id, fuente);
        // This only gives the default button its look; which button Enter presses is answered by
        // DM_GETDEFID.
        if (boton.id == peticion.porDefecto) SendMessageW(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        bx += kAnchoBoton + 6;
    }
}

} // namespace

int MostrarCaja(HWND dueno, const PeticionCaja& peticion, const BotonSinCerrar& sinCerrar)
{
    RegistrarClase();
    const FuenteGdi fuente = FuenteVentanas();
    const std::wstring texto = Ancho(peticion.texto), detalle = Ancho(peticion.detalle);
    const Medidas m = Medir(fuente.get(), texto, detalle, peticion);
    const DWORD estilo = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT marco = Lugar(0, 0, m.anchoCliente, m.altoCliente);
    AdjustWindowRectEx(&marco, estilo, FALSE, WS_EX_DLGMODALFRAME);
    const SIZE tamano{marco.right - marco.left, marco.bottom - marco.top};
    const POINT lugar = Centro(dueno, tamano);
    EstadoCaja estado{peticion, sinCerrar, peticion.escape, false};
    const VentanaPropia caja(CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ClaseVentana::kCaja,
                                             Ancho(peticion.titulo).c_str(), estilo, lugar.x, lugar.y, tamano.cx,
                                             tamano.cy, dueno, nullptr, GetModuleHandleW(nullptr), nullptr));
    // If the window cannot be created, the escape answer is returned and nothing is shown.
    if (!caja) return peticion.escape;
    // Attached only after creation, so messages sent during CreateWindowExW find null and take the
    // default paths.
    SetWindowLongPtrW(caja.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&estado));
    CrearContenido(caja.get(), fuente.get(), peticion, m);
    // Returns when the procedure sets terminada, when the window is destroyed, or when the
    // thread's quit message arrives.
    BucleModal(caja.get(), dueno, [&estado] { return estado.terminada; });
    // Detached while the window still exists, so no later message reaches the stack state after
    // this call returns.
    if (IsWindow(caja.get())) SetWindowLongPtrW(caja.get(), GWLP_USERDATA, 0);
    return estado.respuesta;
}

void CerrarVentanasModales()
{
    // Visits only the calling thread's windows. The requests are posted, so each window closes
    // when its own modal loop next reads messages.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND ventana, LPARAM) -> BOOL {
            wchar_t nombre[64] = {};
            GetClassNameW(ventana, nombre, 64);
            const std::wstring clase = nombre;
            // The system's file dialogs answer Cancel; the program's own windows close.
            if (clase == L"#32770")
                PostMessageW(ventana, WM_COMMAND, IDCANCEL, 0);
            else if (clase == ClaseVentana::kCaja || clase == ClaseVentana::kCursos ||
                     clase == ClaseVentana::kMarcos)
                PostMessageW(ventana, WM_CLOSE, 0, 0);
            // TRUE keeps the enumeration going through every window.
            return TRUE;
        },
        0);
}
