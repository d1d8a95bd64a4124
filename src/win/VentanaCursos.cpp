/*
 * Shows the modal window where each course is given a level and a course number, forwarding every
 * user action to a ControlCursos and redrawing around a RejillaCursos grid. The constructor builds
 * the title, the navigator buttons, the grid, the incident labels, the explanation and the buttons
 * in that order. ejecutar then runs FormShow and CursosTDBGridEnter, reloads the grid, places the
 * cursor on the logic's initial cell and enters the modal loop with the grid's list focused. OK,
 * the forced exit and the close box all go through terminarPorBoton, and after each step
 * actualizarElementos shows or hides the incident and forced-exit labels as the logic reports.
 */
#include "win/VentanaCursos.h"

#include "comun/TextosVentanas.h"
#include "export/Cursos.h"
#include "win/Controles.h"
#include "win/RejillaCursos.h"
#include "win/VentanaGdi.h"
#include "win/VentanaModal.h"
#include "win/VentanaTexto.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

// Id for labels that are never looked up again; the incident and warning labels get real ids
// because actualizarElementos and colorEtiqueta find them by id.
constexpr int kSinId = -1;

// "Asignación de Niveles y Cursos": the grid over CURSOST where the user gives every course a level and
// a course number, driven by the window's logic (ControlCursos). One instance serves one showing.
class VentanaCursos : public VentanaModal {
public:
    VentanaCursos(HWND propietario, ControlCursos& cursos);
    ~VentanaCursos() override { destruir(); }

    // FormShow and the grid's entry, then the modal showing.
    void ejecutar();

private:
    LRESULT procesar(UINT mensaje, WPARAM w, LPARAM l) override;
    bool quiereTecla(HWND control, WPARAM tecla) const override;
    void terminarPorFallo() override;

    // The window, one region after another.
    void construirTitulo();
    void construirNavegador();
    void construirIncidencias();
    void construirExplicacion();
    void construirBotones();
    HWND etiqueta(const std::string& texto, const RECT& lugar, int id, HFONT fuente, DWORD alineacion = SS_LEFT);

    void orden(int id);
    void navegador(int id);
    // The end through OK ("BitBtn1") or the forced exit ("BitBtn2"): the value being typed is stored, then
    // the logic's step runs once.
    void terminarPorBoton(void (ControlCursos::*paso)());
    void actualizarElementos();
    HBRUSH colorEtiqueta(HWND etiqueta, HDC dc) const;

    // Only a reference is held, so the ControlCursos must outlive this window, as it does in
    // MostrarVentanaCursos.
    ControlCursos& cursos_;
    Fondo fondo_{Degradados::kCursos};
    FuenteGdi normal_ = FuenteVentanas();
    FuenteGdi negrita_ = FuenteVentanas({true});
    FuenteGdi subrayada_ = FuenteVentanas({true, false, true});
    FuenteGdi cabecera_ = CrearFuente(L"Arial", 16, {true, false, true});
    FuenteGdi simbolos_ = FuenteSimbolos(12);
    // Brushes handed back for the incident labels in colorEtiqueta; the system does not free a
    // brush returned for WM_CTLCOLORSTATIC, so they are kept here for the window's lifetime.
    PincelGdi blanco_{CreateSolidBrush(ColorGdi(Colores::kBlanco))};
    PincelGdi amarillo_{CreateSolidBrush(ColorGdi(Colores::kAmarillo))};
    // The header label; colorEtiqueta compares against it to draw its text white instead of black.
    HWND titulo_ = nullptr;
    // Empty until the constructor emplaces it after the navigator, which is why WM_NOTIFY checks
    // it before use.
    std::optional<RejillaCursos> rejilla_;
};

VentanaCursos::VentanaCursos(HWND propietario, ControlCursos& cursos)
    : VentanaModal(propietario, TemaAyuda::Cursos), cursos_(cursos)
{
    crear(ClaseVentana::kCursos, Ancho(TextosCursos::kTitulo),
          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, Medida(LugarCursos::kVentana));
    // The gradient is built for the client height set by crear, before the child controls are
    // created.
    fondo_.ajustar(ventana());
    construirTitulo();
    construirNavegador();
    // The grid gets two callbacks: entering a column runs CursosTDBGridColEnter and refreshes the
    // labels it may change, and any step the grid runs goes through protegido like the window's
    // own steps.
    rejilla_.emplace(RejillaCursos::Ventana{ventana(),
                                            [this] {
                                                cursos_.CursosTDBGridColEnter();
                                                actualizarElementos();
                                            },
                                            [this](const std::function<void()>& paso) { protegido(paso); }},
                     cursos_, Lugar(LugarCursos::kRejilla), normal_.get(), negrita_.get());
    construirIncidencias();
    construirExplicacion();
    construirBotones();
    // Sets the first visibility of the incident and forced-exit labels from the logic's state.
    actualizarElementos();
}

HWND VentanaCursos::etiqueta(const std::string& texto, const RECT& lugar, int id, HFONT fuente, DWORD alineacion)
{
    // SS_NOPREFIX keeps an ampersand in the texts from being taken as a mnemonic.
    return crearControl(WC_STATICW, Ancho(texto), alineacion | SS_NOPREFIX, lugar, id, fuente);
}

void VentanaCursos::construirTitulo()
{
    const std::string texto = TextosVentanaCursos::kCabecera;
    // The header is sized to its own text, measured in its font with the height wrapped at 1000
    // pixels, so its rectangle only covers the letters drawn on the gradient.
    const SIZE tamano{AnchoTexto(cabecera_.get(), Ancho(texto)), AltoTexto(cabecera_.get(), Ancho(texto), 1000)};
    titulo_ = etiqueta(texto, Lugar(LugarCursos::kTitulo.x, LugarCursos::kTitulo.y, tamano.cx, tamano.cy), kSinId,
                       cabecera_.get());
}

void VentanaCursos::construirNavegador()
{
    // One tooltip control for all navigator buttons, owned by the window so it goes away with it;
    // if it cannot be created, the buttons are still made, only without hints.
    HWND ayudas = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, ventana(),
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int i = 0; i < static_cast<int>(std::size(TextosVentanaCursos::kNavegador)); ++i) {
        // Buttons sit side by side inside kNavegador: button i starts at i times the button width,
        // so with 25-pixel buttons the fourth starts at 75.
        const Rectangulo lugar{i * LugarCursos::kBotonNavegador.ancho, 0, LugarCursos::kBotonNavegador.ancho,
                               LugarCursos::kBotonNavegador.alto};
        // Ids run from kNavPrimero upwards in text order, which orden relies on when it treats
        // every id from kNavPrimero to kNavRefrescar as a navigator button.
        HWND boton = crearControl(WC_BUTTONW, Ancho(TextosVentanaCursos::kNavegador[i].glifo), BS_PUSHBUTTON,
                                  Lugar(Dentro(LugarCursos::kNavegador, lugar)), IdControl::kNavPrimero + i,
                                  simbolos_.get());
        std::wstring indicacion = Ancho(TextosVentanaCursos::kNavegador[i].indicacion);
        TTTOOLINFOW herramienta{};
        herramienta.cbSize = sizeof(herramienta);
        // TTF_IDISHWND with uId set to the button's handle makes the whole button the hot area,
        // and TTF_SUBCLASS lets the tooltip see the mouse messages itself.
        herramienta.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        herramienta.hwnd = ventana();
        herramienta.uId = reinterpret_cast<UINT_PTR>(boton);
        herramienta.lpszText = indicacion.data();
        if (ayudas) SendMessageW(ayudas, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&herramienta));
    }
}

void VentanaCursos::construirIncidencias()
{
    etiqueta(TextosVentanaCursos::kTituloIncidencia, Lugar(LugarCursos::kTituloIncidencia),
             IdControl::kTituloIncidencia, subrayada_.get(), SS_CENTER);
    etiqueta(TextosVentanaCursos::kTextoIncidencia, Lugar(LugarCursos::kTextoIncidencia),
             IdControl::kTextoIncidencia, negrita_.get());
}

void VentanaCursos::construirExplicacion()
{
    // From the first paragraph's place down, each as high as its text.
    const Rectangulo primera = LugarCursos::kExplicacion[0];
    // Paragraphs stack downwards 3 pixels apart: with the first at y 200 and the bold notice 30
    // pixels high, the next paragraph starts at 233.
    int y = primera.y;
    auto linea = [&](const std::string& texto, HFONT fuente) {
        const int alto = AltoTexto(fuente, Ancho(texto), primera.ancho);
        etiqueta(texto, Lugar(primera.x, y, primera.ancho, alto), kSinId, fuente);
        y += alto + 3;
    };
    linea(TextosVentanaCursos::kImportante, negrita_.get());
    for (const char* texto : TextosVentanaCursos::kExplicacion)
        linea(texto, normal_.get());
}

void VentanaCursos::construirBotones()
{
    // Both buttons are owner-drawn so WM_DRAWITEM can colour them; the forced exit and its warning
    // are created visible and actualizarElementos then hides them as the logic says.
    crearControl(WC_BUTTONW, Ancho(TextosVentanaCursos::kOk), BS_OWNERDRAW | WS_TABSTOP, Lugar(LugarCursos::kOk),
                 IdControl::kOk, negrita_.get());
    crearControl(WC_BUTTONW, Ancho(TextosVentanaCursos::kSalidaForzada), BS_OWNERDRAW | WS_TABSTOP,
                 Lugar(LugarCursos::kSalidaForzada), IdControl::kSalidaForzada, negrita_.get());
    etiqueta(TextosVentanaCursos::kAvisoSalida, Lugar(LugarCursos::kAvisoSalida), IdControl::kAvisoSalida,
             negrita_.get(), SS_CENTER);
}

void VentanaCursos::ejecutar()
{
    // Order matters: the logic prepares its data in FormShow and CursosTDBGridEnter before the
    // grid reloads from it and asks for the starting cell.
    cursos_.FormShow();
    cursos_.CursosTDBGridEnter();
    rejilla_->recargar();
    const ControlCursos::Celda celda = cursos_.celdaInicial();
    // The logic's Dato picks the grid column: Nivel maps to the level column, anything else to the
    // course column.
    rejilla_->empezarEn(static_cast<int>(celda.fila),
                        celda.dato == ControlCursos::Dato::Nivel ? RejillaCursos::Nivel : RejillaCursos::Curso);
    actualizarElementos();
    mostrarModal(rejilla_->lista());
}

LRESULT VentanaCursos::procesar(UINT mensaje, WPARAM w, LPARAM l)
{
    switch (mensaje) {
    case WM_ERASEBKGND:
        // Returning 1 tells the system the background is already erased, so the gradient is not
        // painted over.
        fondo_.pintar(ventana(), reinterpret_cast<HDC>(w));
        return 1;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(colorEtiqueta(reinterpret_cast<HWND>(l), reinterpret_cast<HDC>(w)));
    case WM_DRAWITEM: {
        const auto& boton = *reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        // OK is drawn in black with the green tick, the forced exit in red without it.
        DibujarBoton(boton, boton.CtlID == IdControl::kOk ? Colores::kNegro : Colores::kRojo,
                     boton.CtlID == IdControl::kOk);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED) orden(LOWORD(w));
        return 0;
    case WM_NOTIFY:
        // Only the grid's list notifications are passed on; those of other controls are swallowed.
        if (rejilla_ && reinterpret_cast<NMHDR*>(l)->hwndFrom == rejilla_->lista())
            return rejilla_->notificacion(*reinterpret_cast<NMHDR*>(l));
        return 0;
    // A message of the grid's own; w carries the handle of the editor to close.
    case RejillaCursos::kCerrarEditor:
        rejilla_->cerrarEditorSuelto(reinterpret_cast<HWND>(w));
        return 0;
    case WM_ACTIVATE:
    case WM_ENABLE:
        // The incident texts belong beside "¡Atención! Falta algún Dato", while that message is up.
        actualizarElementos();
        // break rather than return, so the base class handles the activation as well.
        break;
    case WM_CLOSE:
        // Closing must not carry the export on with courses lacking a level: the same check as OK.
        terminarPorBoton(&ControlCursos::BitBtn1Click);
        // Returning 0 keeps the default handler from destroying the window; it only closes through
        // cerrar once terminarCon returns true.
        return 0;
    case WM_DESTROY:
        // The run abandoned with the window open: it ends without any check, keeping the value being typed.
        if (rejilla_) rejilla_->terminarEdicion();
        terminarCon([this] { cursos_.cerrarVentana(); });
        return 0;
    default:
        break;
    }
    return VentanaModal::procesar(mensaje, w, l);
}

HBRUSH VentanaCursos::colorEtiqueta(HWND etiqueta, HDC dc) const
{
    // Labels are told apart by control id; those without an id fall through to the gradient.
    switch (GetDlgCtrlID(etiqueta)) {
    case IdControl::kTituloIncidencia:
        SetTextColor(dc, ColorGdi(Colores::kRojo));
        SetBkColor(dc, ColorGdi(Colores::kBlanco));
        return blanco_.get();
    case IdControl::kTextoIncidencia:
    case IdControl::kAvisoSalida:
        SetTextColor(dc, ColorGdi(Colores::kRojo));
        SetBkColor(dc, ColorGdi(Colores::kAmarillo));
        return amarillo_.get();
    default:
        // The title is white on the gradient, every other label black.
        return fondo_.bajoEtiqueta(etiqueta, dc, etiqueta == titulo_ ? Colores::kBlanco : Colores::kNegro);
    }
}

bool VentanaCursos::quiereTecla(HWND control, WPARAM tecla) const
{
    // While a cell is being edited, Enter, Escape and Tab are claimed for the editor so the
    // dialog's keyboard handling does not take them; on the list only Enter is claimed.
    if (rejilla_->esEditor(control)) return tecla == VK_RETURN || tecla == VK_ESCAPE || tecla == VK_TAB;
    return control == rejilla_->lista() && tecla == VK_RETURN;
}

void VentanaCursos::orden(int id)
{
    if (id == IdControl::kOk)
        terminarPorBoton(&ControlCursos::BitBtn1Click);
    else if (id == IdControl::kSalidaForzada)
        terminarPorBoton(&ControlCursos::BitBtn2Click);
    else if (id >= IdControl::kNavPrimero && id <= IdControl::kNavRefrescar)
        navegador(id);
}

void VentanaCursos::navegador(int id)
{
    RejillaCursos& rejilla = *rejilla_;
    switch (id) {
    case IdControl::kNavPrimero:
        // First and last pass one step with the true flag; the page moves pass the grid's visible
        // row count, e.g. -10 when ten rows fit.
        return rejilla.navegar(-1, true);
    case IdControl::kNavPaginaAnterior:
        return rejilla.navegar(-rejilla.filasPorPagina(), false);
    case IdControl::kNavAnterior:
        return rejilla.navegar(-1, false);
    case IdControl::kNavSiguiente:
        return rejilla.navegar(1, false);
    case IdControl::kNavPaginaSiguiente:
        return rejilla.navegar(rejilla.filasPorPagina(), false);
    case IdControl::kNavUltimo:
        return rejilla.navegar(1, true);
    case IdControl::kNavEditar:
        // The moves and Editar return here without the SetFocus below.
        return rejilla.editar();
    case IdControl::kNavGrabar:
        rejilla.terminarEdicion();
        break;
    case IdControl::kNavCancelar:
        rejilla.cancelarEdicion();
        break;
    // Any other navigator id (Refrescar) stores the value being typed before the data is read
    // again.
    default:
        rejilla.terminarEdicion();
        rejilla.recargar();
        break;
    }
    // Grabar, Cancelar and the reload give the focus back to the list.
    SetFocus(rejilla.lista());
}

void VentanaCursos::terminarPorBoton(void (ControlCursos::*paso)())
{
    rejilla_->terminarEdicion();
    const bool terminada = terminarCon([&] {
        (cursos_.*paso)();
        actualizarElementos();
    });
    // The window closes only when terminarCon returns true; otherwise it stays open with the
    // labels as the step left them.
    if (terminada) cerrar();
}

void VentanaCursos::actualizarElementos()
{
    // SW_SHOWNA shows a label without activating it.
    auto mostrar = [this](int id, bool visible) { ShowWindow(control(id), visible ? SW_SHOWNA : SW_HIDE); };
    mostrar(IdControl::kTituloIncidencia, cursos_.incidenciaVisible());
    mostrar(IdControl::kTextoIncidencia, cursos_.incidenciaVisible());
    mostrar(IdControl::kSalidaForzada, cursos_.salidaForzadaVisible());
    mostrar(IdControl::kAvisoSalida, cursos_.salidaForzadaVisible());
}

void VentanaCursos::terminarPorFallo()
{
    // A failure in a step closes the window directly.
    cerrar();
}

} // namespace

void MostrarVentanaCursos(HWND propietario, ControlCursos& cursos)
{
    // The window lives only for this call: ejecutar returns once the modal loop ends and the
    // destructor tears it down.
    VentanaCursos ventana(propietario, cursos);
    ventana.ejecutar();
}
