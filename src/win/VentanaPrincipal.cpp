#include "win/VentanaPrincipal.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "comun/FicheroElegido.h"
#include "comun/ModoIntegrado.h"
#include "comun/TextosVentanas.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"
#include "win/Bucle.h"
#include "win/Caja.h"
#include "win/Controles.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kAncho = 632;
constexpr int kAlto = 266;
constexpr UINT kMensajeFormShow = WM_APP + 1;
constexpr UINT_PTR kTemporizadorAnfitrion = 1;
constexpr DWORD kEstiloPropio = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The places of the controls and texts on the window's canvas (632 x 266), which integrated mode
// centres in the caller's window.
constexpr RECT kPanelExportar = Lugar(0, 0, 315, 169);
constexpr RECT kPanelImportar = Lugar(316, 0, 317, 169);
constexpr RECT kBanda = Lugar(0, 168, 633, 97);
constexpr RECT kTituloExportar = Lugar(24, 24, 265, 57);
constexpr RECT kTituloImportar = Lugar(316 + 8, 24, 305, 57);
constexpr RECT kBExportar = Lugar(96, 120, 89, 25);
constexpr RECT kBImportar = Lugar(316 + 96, 120, 89, 25);
constexpr RECT kBSalir = Lugar(271, 168 + 32, 89, 25);
constexpr RECT kBAyuda = Lugar(278, 168 + 67, 75, 19);
constexpr POINT kVersion{8, 168 + 72};

RECT Desplazado(RECT lugar, POINT origen)
{
    OffsetRect(&lugar, origen.x, origen.y);
    return lugar;
}

void RegistrarClase(WNDPROC procedimiento)
{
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
    : parametros_(std::move(parametros)), carpetas_(std::move(carpetas)), fuente_(FuenteVentanas()),
      fuenteNegrita_(FuenteVentanas({true})), fuenteTitulo_(CrearFuente(L"Arial", 16, {true})),
      visto_(CrearIconoVisto())
{
    RegistrarClase(Procedimiento);
    RECT marco = Lugar(0, 0, kAncho, kAlto);
    AdjustWindowRectEx(&marco, kEstiloPropio, FALSE, 0);
    CreateWindowExW(WS_EX_CONTROLPARENT, ClaseVentana::kPrincipal, Ancho(TextosPrincipal::kTitulo).c_str(),
                    kEstiloPropio, CW_USEDEFAULT, CW_USEDEFAULT, marco.right - marco.left,
                    marco.bottom - marco.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!ventana_) throw Error("No se puede crear la ventana principal de TransZentarPlanif.");
    interaccion_ = std::make_unique<InteraccionWindows>(ventana_.get(), sesion_, carpetas_.trabajo);
    construir();
    FormCreate();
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
        propia->ventana_.reset(ventana);
    }
    auto* propia = reinterpret_cast<VentanaPrincipal*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
    if (!propia || !propia->ventana_) return DefWindowProcW(ventana, mensaje, w, l);
    return propia->procesar(mensaje, w, l);
}

LRESULT VentanaPrincipal::procesar(UINT mensaje, WPARAM w, LPARAM l)
{
    const HWND ventana = ventana_.get();
    switch (mensaje) {
    case WM_COMMAND:
        if (HIWORD(w) != BN_CLICKED) break;
        if (LOWORD(w) == IdControl::kExportar) BExportarClick();
        if (LOWORD(w) == IdControl::kImportar) BImportarClick();
        if (LOWORD(w) == IdControl::kSalir) PostMessageW(ventana, WM_CLOSE, 0, 0);
        if (LOWORD(w) == IdControl::kAyuda) Button1Click();
        return 0;
    case kMensajeFormShow:
        FormShow();
        return 0;
    case WM_PAINT:
        pintar();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        colocar();
        return 0;
    case WM_SETCURSOR:
        if (interaccion_ && interaccion_->estaOcupado()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE && !IsChild(ventana, GetFocus())) enfocar();
        return 0;
    case WM_TIMER:
        if (w == kTemporizadorAnfitrion) vigilarAnfitrion();
        return 0;
    case WM_CLOSE:
        cerrar();
        return 0;
    case WM_DESTROY:
        KillTimer(ventana, kTemporizadorAnfitrion);
        // Destroyed without being closed: the caller's window, its parent, has been destroyed.
        if (!cerrando_) anfitrionCerrado();
        return 0;
    case WM_NCDESTROY:
        ventana_.release();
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
    anfitrionCerrado();
    cerrando_ = true;
    DestroyWindow(ventana_.get());
}

void VentanaPrincipal::construir()
{
    const HWND ventana = ventana_.get();
    FijarTemaAyuda(ventana, TemaAyuda::Principal);
    bExportar_ =
        CrearBoton(ventana, TextosPrincipal::kOk, kBExportar, IdControl::kExportar, fuente_.get(), visto_.get());
    bImportar_ =
        CrearBoton(ventana, TextosPrincipal::kOk, kBImportar, IdControl::kImportar, fuente_.get(), visto_.get());
    bSalir_ = CrearBoton(ventana, TextosPrincipal::kSalir, kBSalir, IdControl::kSalir, fuente_.get());
    bAyuda_ = CrearBoton(ventana, TextosPrincipal::kAyuda, kBAyuda, IdControl::kAyuda, fuente_.get());
    colocar();
}

POINT VentanaPrincipal::origen() const
{
    RECT cliente{};
    GetClientRect(ventana_.get(), &cliente);
    return {std::max(0L, (cliente.right - kAncho) / 2), std::max(0L, (cliente.bottom - kAlto) / 2)};
}

void VentanaPrincipal::colocar()
{
    const POINT o = origen();
    const std::pair<HWND, RECT> controles[] = {
        {bExportar_, kBExportar}, {bImportar_, kBImportar}, {bSalir_, kBSalir}, {bAyuda_, kBAyuda}};
    for (const auto& [control, lugar] : controles) {
        if (!control) continue;
        const RECT r = Desplazado(lugar, o);
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    InvalidateRect(ventana_.get(), nullptr, FALSE);
}

void VentanaPrincipal::pintar()
{
    PAINTSTRUCT pintura;
    const HDC dc = BeginPaint(ventana_.get(), &pintura);
    RECT cliente{};
    GetClientRect(ventana_.get(), &cliente);
    const PincelGdi fondo(CreateSolidBrush(RGB(0xCC, 0xD8, 0xE6)));
    FillRect(dc, &cliente, fondo.get());
    const POINT o = origen();
    const COLORREF crema = RGB(0xF9, 0xD3, 0x7D), blanco = RGB(255, 255, 255), claro = RGB(0xFF, 0xEE, 0xDD);
    PintarDegradado(dc, Desplazado(kPanelExportar, o), crema, blanco, claro);
    PintarDegradado(dc, Desplazado(kPanelImportar, o), crema, blanco, claro);
    PintarDegradado(dc, Desplazado(kBanda, o), RGB(0xC2, 0xCD, 0xFE), RGB(0xCF, 0xF2, 0xFE),
                    RGB(0xCC, 0xD8, 0xE6));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ antes = SelectObject(dc, fuenteTitulo_.get());
    SetTextColor(dc, RGB(0, 0, 0));
    for (const auto& [texto, lugar] : {std::pair{TextosPrincipal::kExportar, kTituloExportar},
                                       std::pair{TextosPrincipal::kImportar, kTituloImportar}}) {
        RECT r = Desplazado(lugar, o);
        DrawTextW(dc, Ancho(texto).c_str(), -1, &r, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, fuenteNegrita_.get());
    SetTextColor(dc, RGB(0xFF, 0, 0));
    const std::wstring version = Ancho(TextosPrincipal::kVersion);
    TextOutW(dc, o.x + kVersion.x, o.y + kVersion.y, version.c_str(), static_cast<int>(version.size()));
    SelectObject(dc, antes);
    EndPaint(ventana_.get(), &pintura);
}

void VentanaPrincipal::FormCreate()
{
    sesion_.resultadoTraspaso = 0;
    if (parametros_.size() != kParametrosIntegrado) return;
    try {
        incrustacion_.incrustar(ventana_.get(), IdentificadorDeVentana(parametros_.at(1)));
        sesion_.modoIntegrado = static_cast<int>(parametros_.size());
        // The caller's window, in another program, tells nothing of its size: it is looked at often.
        SetTimer(ventana_.get(), kTemporizadorAnfitrion, 100, nullptr);
    } catch (const std::exception& e) {
        // Not attached: the window keeps its border and no result code is written at close.
        MostrarError(nullptr, MensajeError(e));
    }
}

void VentanaPrincipal::mostrar()
{
    const HWND ventana = ventana_.get();
    if (!sesion_.integrado()) {
        RECT marco{}, zona{};
        GetWindowRect(ventana, &marco);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &zona, 0);
        const LONG ancho = marco.right - marco.left, alto = marco.bottom - marco.top;
        SetWindowPos(ventana, nullptr, zona.left + (zona.right - zona.left - ancho) / 2,
                     zona.top + (zona.bottom - zona.top - alto) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(ventana, SW_SHOW);
    UpdateWindow(ventana);
    if (sesion_.integrado()) enfocar();
    // The direction runs once the window is on screen; the count of parameters alone decides it.
    if (parametros_.size() == kParametrosIntegrado) PostMessageW(ventana, kMensajeFormShow, 0, 0);
}

void VentanaPrincipal::FormShow()
{
    switch (DireccionPedida(parametros_.at(0))) {
    case Direccion::Importar:
        BImportarClick();
        break;
    case Direccion::Exportar:
        BExportarClick();
        break;
    case Direccion::Ninguna:
        break;
    }
}

void VentanaPrincipal::BExportarClick()
{
    ejecutar(TemaAyuda::Principal, [this] {
        return EjecutarExportacion(sesion_, *interaccion_, carpetas_.trabajo,
                                   RutaSenematerias(carpetas_.programa));
    });
}

void VentanaPrincipal::BImportarClick()
{
    ejecutar(TemaAyuda::Importar,
             [this] { return EjecutarImportacion(sesion_, *interaccion_, carpetas_.trabajo); });
}

void VentanaPrincipal::Button1Click()
{
    AbrirAyuda(TemaAyuda::Contenido);
}

void VentanaPrincipal::ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso)
{
    const HWND ventana = ventana_.get();
    // F1 in the run's windows, and in this one while it runs, opens the run's own help.
    FijarTemaAyuda(ventana, temaAyuda);
    std::optional<FinTraspaso> resultado;
    try {
        resultado = traspaso();
    } catch (const std::exception& e) {
        if (!terminado_) MostrarError(interaccion_->encima(), MensajeError(e));
    }
    if (!IsWindow(ventana) || terminado_) return;
    FijarTemaAyuda(ventana, TemaAyuda::Principal);
    if (!resultado) return;
    const TrasTraspaso despues = DecidirTrasTraspaso(*resultado, sesion_.integrado());
    if (despues.desactivarBotones) {
        if (GetFocus() == bExportar_ || GetFocus() == bImportar_) SetFocus(bSalir_);
        EnableWindow(bExportar_, FALSE);
        EnableWindow(bImportar_, FALSE);
    }
    if (despues.cerrar) PostMessageW(ventana, WM_CLOSE, 0, 0);
}

void VentanaPrincipal::cerrar()
{
    cerrando_ = true;
    terminar();
    DestroyWindow(ventana_.get());
}

void VentanaPrincipal::terminar()
{
    if (terminado_) return;
    terminado_ = true;
    // Started with two parameters, the program is someone's integrated run: whatever happened, the
    // caller reads the code of this process, never one left by an earlier run.
    const int estado = parametros_.size() == kParametrosIntegrado ? dejarResultado() : 0;
    PostQuitMessage(estado);
}

int VentanaPrincipal::dejarResultado()
{
    for (;;) {
        try {
            DejarResultado(carpetas_.programa, sesion_.resultadoTraspaso);
            return 0;
        } catch (const std::exception& e) {
            if (!reintentarEscritura(MensajeError(e))) return 1;
        }
    }
}

bool VentanaPrincipal::reintentarEscritura(const std::string& error)
{
    // The caller waits for this process to end: every answer, and the loss of its window, ends it.
    if (sinAnfitrion_) return false;
    const HWND ventana = ventana_.get();
    const PeticionCaja caja{
        kTituloAplicacion,
        TextosCajas::ResultadoNoDejado(RutaTexto(FicheroIni(carpetas_.programa))),
        error,
        IconoCaja::Error,
        {{IDRETRY, TextosCajas::kReintentar}, {IdControl::kTerminarSinDejarlo, TextosCajas::kTerminarSinDejarlo}},
        IDRETRY,
        IdControl::kTerminarSinDejarlo};
    const int respuesta = MostrarCaja(ventana && IsWindowVisible(ventana) ? ventana : nullptr, caja);
    return respuesta == IDRETRY && !sinAnfitrion_;
}

void VentanaPrincipal::anfitrionCerrado()
{
    sinAnfitrion_ = true;
    // Closes the windows of a run, or the question about Quintara.ini, which then ends the program.
    interaccion_->abandonar();
    terminar();
}
