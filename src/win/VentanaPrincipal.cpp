/*
 * Builds and runs the program's main window for ControlPrincipal. The constructor registers the
 * class, creates the window, then InteraccionWindows and the four buttons, and calls FormCreate
 * last. mostrar shows the window and, when integrated mode is asked for, posts kMensajeFormShow so
 * that FormShow runs from the main loop once the window is on screen. procesar turns clicks,
 * closing and destruction into calls on control_, and the window answers the VistaPrincipal calls
 * through which the control asks for errors, retries, help and the end of the program. colocar and
 * pintar share fixed canvas rectangles, shifted by origen to centre them in the client area. In
 * integrated mode a timer polls incrustacion_.
 */
#include "win/VentanaPrincipal.h"

#include "base/Error.h"
#include "comun/TextosVentanas.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"
#include "win/Bucle.h"
#include "win/Caja.h"
#include "win/Controles.h"

#include <algorithm>

namespace {

// A private message that reaches procesar only from the queue, after the showing and painting done
// in mostrar.
constexpr UINT kMensajeFormShow = WM_APP + 1;
// The timer's id; incrustar starts it at 100 ms.
constexpr UINT_PTR kTemporizadorAnfitrion = 1;
// With no thick frame and no maximize box, the window keeps its size. WS_CLIPCHILDREN keeps pintar
// from drawing over the buttons.
constexpr DWORD kEstiloPropio = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The places of the controls and texts on the window's canvas, which integrated mode centres in the caller's
// window.
constexpr RECT kPanelExportar = Lugar(LugarPrincipal::kExportar);
constexpr RECT kPanelImportar = Lugar(LugarPrincipal::kImportar);
constexpr RECT kBanda = Lugar(LugarPrincipal::kBanda);
constexpr RECT kTituloExportar = Lugar(Dentro(LugarPrincipal::kExportar, LugarPrincipal::kTituloExportar));
constexpr RECT kTituloImportar = Lugar(Dentro(LugarPrincipal::kImportar, LugarPrincipal::kTituloImportar));
constexpr RECT kBExportar = Lugar(Dentro(LugarPrincipal::kExportar, LugarPrincipal::kBotonDireccion));
constexpr RECT kBImportar = Lugar(Dentro(LugarPrincipal::kImportar, LugarPrincipal::kBotonDireccion));
constexpr RECT kBSalir = Lugar(Dentro(LugarPrincipal::kBanda, LugarPrincipal::kSalir));
constexpr RECT kBAyuda = Lugar(Dentro(LugarPrincipal::kBanda, LugarPrincipal::kAyuda));
constexpr POINT kVersion = Sitio(Dentro(LugarPrincipal::kBanda, LugarPrincipal::kVersion));

// Example: {10, 20, 110, 50} moved by an origin of {30, 5} gives {40, 25, 140, 55}.
RECT Desplazado(RECT lugar, POINT origen)
{
    OffsetRect(&lugar, origen.x, origen.y);
    return lugar;
}

void RegistrarClase(WNDPROC procedimiento)
{
    // No background brush: WM_ERASEBKGND returns 1 and pintar fills the whole client area itself.
    WNDCLASSEXW clase{};
    clase.cbSize = sizeof clase;
    clase.lpfnWndProc = procedimiento;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    clase.lpszClassName = ClaseVentana::kPrincipal;
    RegisterClassExW(&clase);
}

} // namespace

VentanaPrincipal::VentanaPrincipal(std::vector<std::string> parametros, Carpetas carpetas)
    : carpetas_(std::move(carpetas)),
      control_(std::move(parametros), carpetas_.programa, *this,
               {[this] {
                    // Both directions dereference interaccion_, which is set only in the
                    // constructor body, after control_ has been built.
                    return EjecutarExportacion(control_.sesion(), *interaccion_, carpetas_.trabajo,
                                               RutaSenematerias(carpetas_.programa));
                },
                [this] { return EjecutarImportacion(control_.sesion(), *interaccion_, carpetas_.trabajo); }}),
      fuente_(FuenteVentanas()), fuenteNegrita_(FuenteVentanas({true})),
      fuenteTitulo_(CrearFuente(L"Arial", 16, {true})), visto_(CrearIconoVisto())
{
    RegistrarClase(Procedimiento);
    // The canvas size becomes the outer size. The position is left to the system here, and mostrar
    // centres the window later.
    RECT marco = Lugar(Lienzo(LugarPrincipal::kVentana));
    AdjustWindowRectEx(&marco, kEstiloPropio, FALSE, 0);
    CreateWindowExW(WS_EX_CONTROLPARENT, ClaseVentana::kPrincipal, Ancho(TextosPrincipal::kTitulo).c_str(),
                    kEstiloPropio, CW_USEDEFAULT, CW_USEDEFAULT, marco.right - marco.left,
                    marco.bottom - marco.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // ventana_ is filled at WM_NCCREATE, so a null here means creation failed.
    if (!ventana_) throw Error("No se puede crear la ventana principal de TransZentarPlanif.");
    // The interaction needs the window's handle, so it is created right after the window.
    interaccion_ = std::make_unique<InteraccionWindows>(ventana_.get(), control_.sesion(), carpetas_.trabajo);
    construir();
    // FormCreate runs once the window, the interaction and the buttons all exist.
    control_.FormCreate();
}

VentanaPrincipal::~VentanaPrincipal()
{
    // A window left open by a failure is destroyed as the program's own, not as its caller's loss.
    cerrando_ = true;
}

LRESULT CALLBACK VentanaPrincipal::Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l)
{
    if (mensaje == WM_NCCREATE) {
        auto* propia = static_cast<VentanaPrincipal*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(propia));
        // Taking the handle here lets the constructor see it as soon as CreateWindowExW returns.
        propia->ventana_.reset(ventana);
    }
    auto* propia = reinterpret_cast<VentanaPrincipal*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
    // After WM_NCDESTROY has released the handle, later messages get only default handling.
    if (!propia || !propia->ventana_) return DefWindowProcW(ventana, mensaje, w, l);
    return propia->procesar(mensaje, w, l);
}

LRESULT VentanaPrincipal::procesar(UINT mensaje, WPARAM w, LPARAM l)
{
    const HWND ventana = ventana_.get();
    switch (mensaje) {
    case WM_COMMAND:
        // Only button clicks are handled; other notifications go to DefWindowProcW.
        if (HIWORD(w) != BN_CLICKED) break;
        if (LOWORD(w) == IdControl::kExportar) control_.BExportarClick();
        if (LOWORD(w) == IdControl::kImportar) control_.BImportarClick();
        // Salir posts WM_CLOSE, so it takes the same path as the caption's close button.
        if (LOWORD(w) == IdControl::kSalir) cerrar();
        if (LOWORD(w) == IdControl::kAyuda) control_.Button1Click();
        return 0;
    case kMensajeFormShow:
        control_.FormShow();
        return 0;
    case WM_PAINT:
        pintar();
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 reports the background as erased; pintar paints all of it, which avoids
        // flicker.
        return 1;
    case WM_SIZE:
        // The buttons follow the centred canvas whenever the client size changes.
        colocar();
        return 0;
    case WM_SETCURSOR:
        if (interaccion_ && interaccion_->estaOcupado()) {
            // While the interaction is busy the wait cursor is shown over the window; otherwise
            // the class's arrow is used.
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        // A button is focused only when the focus is not already on one of the window's children.
        if (LOWORD(w) != WA_INACTIVE && !IsChild(ventana, GetFocus())) enfocar();
        return 0;
    case WM_TIMER:
        if (w == kTemporizadorAnfitrion) vigilarAnfitrion();
        return 0;
    case WM_CLOSE:
        // cerrarVentana sets cerrando_ first, so the WM_DESTROY that follows does not call
        // anfitrionCerrado.
        cerrarVentana();
        return 0;
    case WM_DESTROY:
        KillTimer(ventana, kTemporizadorAnfitrion);
        // Destroyed without being closed: the caller's window, its parent, has been destroyed.
        if (!cerrando_) control_.anfitrionCerrado();
        return 0;
    case WM_NCDESTROY:
        // Windows has destroyed the window already: its handle is let go, not destroyed again.
        static_cast<void>(ventana_.release());
        return DefWindowProcW(ventana, mensaje, w, l);
    default:
        break;
    }
    return DefWindowProcW(ventana, mensaje, w, l);
}

void VentanaPrincipal::enfocar()
{
    // The keyboard goes to the first button still usable.
    for (HWND boton : {bExportar_, bImportar_, bSalir_})
        if (IsWindowEnabled(boton)) {
            SetFocus(boton);
            return;
        }
}

void VentanaPrincipal::vigilarAnfitrion()
{
    if (incrustacion_.seguir()) return;
    // The caller's window is gone without taking this one with it.
    KillTimer(ventana_.get(), kTemporizadorAnfitrion);
    control_.anfitrionCerrado();
    // cerrando_ is set before DestroyWindow so that WM_DESTROY does not call anfitrionCerrado a
    // second time.
    cerrando_ = true;
    DestroyWindow(ventana_.get());
}

void VentanaPrincipal::construir()
{
    const HWND ventana = ventana_.get();
    FijarTemaAyuda(ventana, TemaAyuda::Principal);
    // Both direction buttons carry the visto_ icon.
    bExportar_ =
        CrearBoton(ventana, TextosPrincipal::kOk, kBExportar, IdControl::kExportar, fuente_.get(), visto_.get());
    bImportar_ =
        CrearBoton(ventana, TextosPrincipal::kOk, kBImportar, IdControl::kImportar, fuente_.get(), visto_.get());
    bSalir_ = CrearBoton(ventana, TextosPrincipal::kSalir, kBSalir, IdControl::kSalir, fuente_.get());
    bAyuda_ = CrearBoton(ventana, TextosPrincipal::kAyuda, kBAyuda, IdControl::kAyuda, fuente_.get());
    // The rectangles given to CrearBoton are canvas coordinates; colocar moves the buttons to the
    // centred origin.
    colocar();
}

POINT VentanaPrincipal::origen() const
{
    RECT cliente{};
    GetClientRect(ventana_.get(), &cliente);
    // Example: a client 800 wide and a canvas 600 wide give x = 100. A client narrower than the
    // canvas gives 0, so the canvas is cut at the right or bottom instead of moving to negative
    // coordinates.
    return {std::max(0L, (cliente.right - LugarPrincipal::kVentana.ancho) / 2),
            std::max(0L, (cliente.bottom - LugarPrincipal::kVentana.alto) / 2)};
}

void VentanaPrincipal::colocar()
{
    const POINT o = origen();
    const std::pair<HWND, RECT> controles[] = {
        {bExportar_, kBExportar}, {bImportar_, kBImportar}, {bSalir_, kBSalir}, {bAyuda_, kBAyuda}};
    for (const auto& [control, lugar] : controles) {
        // Skipped while null, since WM_SIZE can arrive during CreateWindowExW, before construir
        // has made the buttons.
        if (!control) continue;
        const RECT r = Desplazado(lugar, o);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    // FALSE asks for no erase, to match WM_ERASEBKGND.
    InvalidateRect(ventana_.get(), nullptr, FALSE);
}

void VentanaPrincipal::pintar()
{
    PAINTSTRUCT pintura;
    const HDC dc = BeginPaint(ventana_.get(), &pintura);
    RECT cliente{};
    GetClientRect(ventana_.get(), &cliente);
    const PincelGdi fondo(CreateSolidBrush(ColorGdi(Colores::kAzulGris)));
    FillRect(dc, &cliente, fondo.get());
    const POINT o = origen();
    PintarDegradado(dc, Desplazado(kPanelExportar, o), Degradados::kDireccion);
    PintarDegradado(dc, Desplazado(kPanelImportar, o), Degradados::kDireccion);
    PintarDegradado(dc, Desplazado(kBanda, o), Degradados::kBanda);
    SetBkMode(dc, TRANSPARENT);
    // The previous font is restored before EndPaint.
    const HGDIOBJ antes = SelectObject(dc, fuenteTitulo_.get());
    SetTextColor(dc, ColorGdi(Colores::kNegro));
    for (const auto& [texto, lugar] : {std::pair{TextosPrincipal::kExportar, kTituloExportar},
                                       std::pair{TextosPrincipal::kImportar, kTituloImportar}}) {
        RECT r = Desplazado(lugar, o);
        // DT_NOPREFIX draws '&' literally instead of as an underline.
        DrawTextW(dc, Ancho(texto).c_str(), -1, &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, fuenteNegrita_.get());
    SetTextColor(dc, ColorGdi(Colores::kRojo));
    const std::wstring version = Ancho(TextosPrincipal::kVersion);
    TextOutW(dc, o.x + kVersion.x, o.y + kVersion.y, version.c_str(), static_cast<int>(version.size()));
    SelectObject(dc, antes);
    EndPaint(ventana_.get(), &pintura);
}

void VentanaPrincipal::mostrar()
{
    const HWND ventana = ventana_.get();
    // Outside integrated mode the window is centred on the work area. Example: a work area of
    // 0..1920 and a window 640 wide give x = 640.
    if (!control_.sesion().integrado()) {
        RECT marco{}, zona{};
        GetWindowRect(ventana, &marco);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &zona, 0);
        const LONG ancho = marco.right - marco.left, alto = marco.bottom - marco.top;
        SetWindowPos(ventana, nullptr, zona.left + (zona.right - zona.left - ancho) / 2,
                     zona.top + (zona.bottom - zona.top - alto) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(ventana, SW_SHOW);
    UpdateWindow(ventana);
    if (control_.sesion().integrado()) enfocar();
    // Posted, not called, so that FormShow runs from the main loop after the window is visible.
    if (control_.pideModoIntegrado()) PostMessageW(ventana, kMensajeFormShow, 0, 0);
}

void VentanaPrincipal::cerrarVentana()
{
    cerrando_ = true;
    control_.terminar();
    DestroyWindow(ventana_.get());
}

void VentanaPrincipal::incrustar(std::uint32_t anfitrion)
{
    incrustacion_.incrustar(ventana_.get(), anfitrion);
    // The caller's window, in another program, tells nothing of its size: it is looked at often.
    SetTimer(ventana_.get(), kTemporizadorAnfitrion, 100, nullptr);
}

void VentanaPrincipal::mostrarError(const std::string& texto)
{
    // Before the window is shown, the error box has no owner.
    MostrarError(IsWindowVisible(ventana_.get()) ? interaccion_->encima() : nullptr, texto);
}

void VentanaPrincipal::fijarTemaAyuda(int tema)
{
    FijarTemaAyuda(ventana_.get(), tema);
}

void VentanaPrincipal::abrirAyuda(int tema)
{
    AbrirAyuda(tema);
}

void VentanaPrincipal::desactivarDirecciones()
{
    // The focus moves to Salir before the buttons are disabled, so the keyboard is not left on a
    // disabled control.
    if (GetFocus() == bExportar_ || GetFocus() == bImportar_) SetFocus(bSalir_);
    EnableWindow(bExportar_, FALSE);
    EnableWindow(bImportar_, FALSE);
}

bool VentanaPrincipal::reintentar(const std::string& pregunta, const std::string& error)
{
    const HWND ventana = ventana_.get();
    const PeticionCaja caja{
        kTituloAplicacion,
        pregunta,
        error,
        IconoCaja::Error,
        {{IDRETRY, TextosCajas::kReintentar}, {IdControl::kTerminarSinDejarlo, TextosCajas::kTerminarSinDejarlo}},
        IDRETRY,
        IdControl::kTerminarSinDejarlo};
    // Only IDRETRY means retry; the other button, or any other result, gives false.
    return MostrarCaja(ventana && IsWindowVisible(ventana) ? ventana : nullptr, caja) == IDRETRY;
}
