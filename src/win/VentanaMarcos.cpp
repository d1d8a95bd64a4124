/*
 * Shows the modal window where the user picks time frames from a list, with a second list and
 * three labels describing the frame in view, and hands the chosen lines to Plantillas through
 * FormClose when it ends. FormActivate fills the frame list from plantillas_ and puts the caret on
 * its frame in view; every caret move or click calls ListBox2Click and redraws the name, dates and
 * hours. The frame list is subclassed so the arrow and page keys only move the frame in view,
 * while Space and Enter toggle its selection. The cerrado_ flag keeps FormClose from running more
 * than once across Continuar, the close box, Escape and WM_DESTROY.
 */
#include "win/VentanaMarcos.h"

#include "comun/TextosVentanas.h"
#include "export/Plantihoras.h"
#include "win/Controles.h"
#include "win/VentanaGdi.h"
#include "win/VentanaModal.h"
#include "win/VentanaTexto.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Id for labels that are never looked up again.
constexpr int kSinId = -1;

// "Planillas, Marcos o Jornadas Horarias": the user chooses one or two time frames, driven by the
// window's logic (Plantillas). One instance serves one showing; it never refuses to close.
class VentanaMarcos : public VentanaModal {
public:
    VentanaMarcos(HWND propietario, Plantillas& plantillas);
    ~VentanaMarcos() override { destruir(); }

    // FormActivate, then the modal showing.
    void ejecutar();

private:
    LRESULT procesar(UINT mensaje, WPARAM w, LPARAM l) override;
    bool quiereTecla(HWND control, WPARAM tecla) const override;
    // Escape ends like Continuar, with FormClose on the current selection.
    void escape() override { terminar(); }
    void terminarPorFallo() override;

    // Subclass procedure for the frame list; its reference data is the owning window.
    static LRESULT CALLBACK SubclaseMarcos(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    bool teclaMarcos(WPARAM tecla);
    HWND etiqueta(const std::string& texto, const Rectangulo& lugar, int id, HFONT fuente, DWORD estilo = SS_LEFT);

    void FormActivate();
    void ListBox2Click(int linea);
    void mostrarVista();
    // "Continuar", the close box and Escape all end here: FormClose with the selected lines.
    void terminar();
    std::vector<std::size_t> seleccionadas() const;

    Plantillas& plantillas_;
    Fondo fondo_{Degradados::kMarcos};
    FuenteGdi normal_ = FuenteVentanas();
    FuenteGdi negrita_ = FuenteVentanas({true});
    FuenteGdi negritaCursiva_ = FuenteVentanas({true, true});
    FuenteGdi subrayada_ = FuenteVentanas({true, false, true});
    HWND comoSeleccionar_ = nullptr;
    HWND listBox2_ = nullptr;
    HWND listBox1_ = nullptr;
    HWND labelNombre_ = nullptr;
    HWND labelPlanFec1_ = nullptr;
    HWND labelPlanFec2_ = nullptr;
    // Set once the window has lost activation, so only activations after that reload the frames.
    bool desactivada_ = false;
    // Once set, neither terminar nor WM_DESTROY runs FormClose again.
    bool cerrado_ = false;
};

VentanaMarcos::VentanaMarcos(HWND propietario, Plantillas& plantillas)
    : VentanaModal(propietario, TemaAyuda::Marcos), plantillas_(plantillas)
{
    crear(ClaseVentana::kMarcos, Ancho(TextosPlantillas::kTitulo),
          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, Medida(LugarMarcos::kVentana));
    etiqueta(TextosPlantillas::kInstruccion, LugarMarcos::kInstruccion, kSinId, negrita_.get());
    comoSeleccionar_ = etiqueta(std::string(TextosPlantillas::kComoSeleccionar) + "\r\n" +
                                    TextosVentanaMarcos::kComoSeleccionarTeclado,
                                LugarMarcos::kComoSeleccionar, kSinId, negritaCursiva_.get());
    etiqueta(TextosVentanaMarcos::kMarcos, LugarMarcos::kTituloMarcos, kSinId, normal_.get());
    // LBS_EXTENDEDSEL lets several frames be chosen; LBS_NOINTEGRALHEIGHT keeps the list at its
    // given height.
    listBox2_ =
        crearControl(WC_LISTBOXW, L"",
                     WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                     Lugar(LugarMarcos::kMarcos), IdControl::kListaMarcos, normal_.get());
    // The subclass receives `this` as its data and is removed on the list's WM_NCDESTROY.
    SetWindowSubclass(listBox2_, &VentanaMarcos::SubclaseMarcos, 0, reinterpret_cast<DWORD_PTR>(this));
    // One line: a long name is cut short.
    labelNombre_ =
        etiqueta("-", LugarMarcos::kNombre, IdControl::kNombreMarco, subrayada_.get(), SS_LEFT | SS_ENDELLIPSIS);
    labelPlanFec1_ = etiqueta("-", LugarMarcos::kPrimeraFecha, IdControl::kFecha1, negrita_.get());
    labelPlanFec2_ = etiqueta("-", LugarMarcos::kSegundaFecha, IdControl::kFecha2, negrita_.get());
    etiqueta(TextosVentanaMarcos::kHoras, LugarMarcos::kTituloHoras, kSinId, normal_.get());
    // The hours only show the frame in view: Tab goes between the frames and "Continuar".
    listBox1_ = crearControl(WC_LISTBOXW, L"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                             Lugar(LugarMarcos::kHoras), IdControl::kListaHoras, normal_.get());
    crearControl(WC_BUTTONW, Ancho(TextosVentanaMarcos::kContinuar), BS_OWNERDRAW | WS_TABSTOP,
                 Lugar(LugarMarcos::kContinuar), IdControl::kContinuar, normal_.get());
    fijarPredeterminado(IdControl::kContinuar);
    // The gradient is made after the controls, for the client height set by crear.
    fondo_.ajustar(ventana());
}

HWND VentanaMarcos::etiqueta(const std::string& texto, const Rectangulo& lugar, int id, HFONT fuente, DWORD estilo)
{
    return crearControl(WC_STATICW, Ancho(texto), estilo | SS_NOPREFIX, Lugar(lugar), id, fuente);
}

void VentanaMarcos::ejecutar()
{
    // The first load happens before the window is shown; WM_ACTIVATE only reloads after a
    // deactivation.
    FormActivate();
    mostrarModal(listBox2_);
}

LRESULT VentanaMarcos::procesar(UINT mensaje, WPARAM w, LPARAM l)
{
    switch (mensaje) {
    case WM_ERASEBKGND:
        fondo_.pintar(ventana(), reinterpret_cast<HDC>(w));
        return 1;
    case WM_CTLCOLORSTATIC: {
        const auto etiqueta = reinterpret_cast<HWND>(l);
        // The selection help is red, every other label black.
        return reinterpret_cast<LRESULT>(fondo_.bajoEtiqueta(
            etiqueta, reinterpret_cast<HDC>(w), etiqueta == comoSeleccionar_ ? Colores::kRojo : Colores::kNegro));
    }
    case WM_DRAWITEM:
        // Continuar is the only owner-drawn control, drawn in black with the tick.
        DibujarBoton(*reinterpret_cast<const DRAWITEMSTRUCT*>(l), Colores::kNegro, true);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IdControl::kContinuar && HIWORD(w) == BN_CLICKED) terminar();
        return 0;
    case WM_ACTIVATE:
        // Every new activation reloads the frames, which clears the selection made so far; the first one
        // follows the load made before the showing.
        if (LOWORD(w) == WA_INACTIVE)
            desactivada_ = true;
        else if (desactivada_ && !cerrado_)
            FormActivate();
        break;
    case WM_CLOSE:
        terminar();
        // Returning 0 keeps the default handler from destroying the window; terminar closes it
        // instead.
        return 0;
    case WM_DESTROY:
        // The run abandoned with the window open ends as a close does.
        if (!cerrado_) {
            cerrado_ = true;
            const std::vector<std::size_t> lineas = seleccionadas();
            protegido([&] { plantillas_.FormClose(lineas); });
        }
        return 0;
    default:
        break;
    }
    return VentanaModal::procesar(mensaje, w, l);
}

bool VentanaMarcos::quiereTecla(HWND control, WPARAM tecla) const
{
    // Enter on the frame list is claimed for the list, where the subclass turns it into a
    // selection toggle instead of a press of the default button.
    return control == listBox2_ && tecla == VK_RETURN;
}

void VentanaMarcos::FormActivate()
{
    // plantillas_ is refreshed first; the list is then refilled from its frames, which drops any
    // selection made so far.
    protegido([this] { plantillas_.FormActivate(); });
    SendMessageW(listBox2_, LB_RESETCONTENT, 0, 0);
    for (const std::string& codigo : plantillas_.marcos())
        SendMessageW(listBox2_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnchoDeAnsi(codigo).c_str()));
    // The frame in view is the list's current line, so that the first arrow moves from it.
    SendMessageW(listBox2_, LB_SETCARETINDEX, plantillas_.lineaEnVista(), FALSE);
    mostrarVista();
}

void VentanaMarcos::ListBox2Click(int linea)
{
    protegido([&] { plantillas_.ListBox2Click(static_cast<std::size_t>(linea)); });
    mostrarVista();
}

void VentanaMarcos::mostrarVista()
{
    SetWindowTextW(labelNombre_, AnchoDeAnsi(plantillas_.nombre()).c_str());
    SetWindowTextW(labelPlanFec1_, AnchoDeAnsi(plantillas_.fecha1()).c_str());
    SetWindowTextW(labelPlanFec2_, AnchoDeAnsi(plantillas_.fecha2()).c_str());
    // The hours list is refilled from scratch for each frame shown.
    SendMessageW(listBox1_, LB_RESETCONTENT, 0, 0);
    for (const std::string& hora : plantillas_.horas())
        SendMessageW(listBox1_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnchoDeAnsi(hora).c_str()));
}

std::vector<std::size_t> VentanaMarcos::seleccionadas() const
{
    // LB_GETSELCOUNT gives LB_ERR (-1) on a single-selection list; max turns that into an empty
    // result.
    const auto cuantas = static_cast<int>(SendMessageW(listBox2_, LB_GETSELCOUNT, 0, 0));
    std::vector<int> lineas(static_cast<std::size_t>(std::max(0, cuantas)));
    if (!lineas.empty())
        SendMessageW(listBox2_, LB_GETSELITEMS, lineas.size(), reinterpret_cast<LPARAM>(lineas.data()));
    return {lineas.begin(), lineas.end()};
}

void VentanaMarcos::terminar()
{
    // The flag is set before FormClose runs, so a failure inside it that reaches terminarPorFallo
    // does not start a second close.
    if (!cerrado_) {
        cerrado_ = true;
        const std::vector<std::size_t> lineas = seleccionadas();
        protegido([&] { plantillas_.FormClose(lineas); });
    }
    // cerrar is called whether or not FormClose ran on this call.
    cerrar();
}

void VentanaMarcos::terminarPorFallo()
{
    // Once closing has begun (the failure came from FormClose), the close goes on by itself.
    if (cerrado_) return;
    cerrado_ = true;
    cerrar();
}

bool VentanaMarcos::teclaMarcos(WPARAM tecla)
{
    const auto lineas = static_cast<int>(SendMessageW(listBox2_, LB_GETCOUNT, 0, 0));
    // An empty list leaves every key to the list box.
    if (lineas <= 0) return false;
    const auto actual = static_cast<int>(SendMessageW(listBox2_, LB_GETCARETINDEX, 0, 0));
    const int alto = std::max(1, static_cast<int>(SendMessageW(listBox2_, LB_GETITEMHEIGHT, 0, 0)));
    RECT cliente{};
    GetClientRect(listBox2_, &cliente);
    // A page is the number of whole rows that fit: 160 client pixels with 16-pixel rows gives 10.
    const int pagina = std::max(1, static_cast<int>(cliente.bottom) / alto);
    int destino = 0;
    switch (tecla) {
    case VK_SPACE:
    case VK_RETURN: {
        // Space or Enter chooses the frame in view, or leaves it.
        if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
        const auto linea = static_cast<WPARAM>(actual);
        // Toggles the caret line: LB_GETSEL is nonzero when it is selected, so its negation is the
        // new state.
        SendMessageW(listBox2_, LB_SETSEL, !SendMessageW(listBox2_, LB_GETSEL, linea, 0),
                     static_cast<LPARAM>(linea));
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
        // Left and right are swallowed so they do not move the caret.
        return true;
    case VK_UP:
        destino = actual - 1;
        break;
    case VK_DOWN:
        destino = actual + 1;
        break;
    case VK_PRIOR:
        destino = actual - pagina;
        break;
    case VK_NEXT:
        destino = actual + pagina;
        break;
    case VK_HOME:
        destino = 0;
        break;
    case VK_END:
        destino = lineas - 1;
        break;
    default:
        return false;
    }
    // The keyboard moves through the frames, showing each, without choosing any.
    destino = std::clamp(destino, 0, lineas - 1);
    // Only the caret moves; the selection is left as it was.
    SendMessageW(listBox2_, LB_SETCARETINDEX, static_cast<WPARAM>(destino), FALSE);
    // The frame is shown again only when the caret really moved.
    if (destino != actual) ListBox2Click(destino);
    return true;
}

LRESULT CALLBACK VentanaMarcos::SubclaseMarcos(HWND lista, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR,
                                               DWORD_PTR datos)
{
    auto* propia = reinterpret_cast<VentanaMarcos*>(datos);
    switch (mensaje) {
    case WM_KEYDOWN:
        if (propia->teclaMarcos(w)) return 0;
        break;
    case WM_CHAR:
        // The list never sees the character of Space or Enter, whether or not teclaMarcos handled
        // its key-down.
        if (w == L' ' || w == L'\r') return 0;
        break;
    case WM_LBUTTONUP: {
        // A click shows the frame of its line, whatever that line's choice becomes.
        const LRESULT resultado = DefSubclassProc(lista, mensaje, w, l);
        const auto linea = static_cast<DWORD>(SendMessageW(lista, LB_ITEMFROMPOINT, 0, l));
        // A nonzero high word means the point lies outside every item; the low word holds the
        // line.
        if (HIWORD(linea) == 0) propia->ListBox2Click(LOWORD(linea));
        return resultado;
    }
    case WM_NCDESTROY:
        // The subclass is removed as the list goes away, so the procedure is never called with a
        // dead window pointer.
        RemoveWindowSubclass(lista, &VentanaMarcos::SubclaseMarcos, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(lista, mensaje, w, l);
}

} // namespace

void MostrarVentanaMarcos(HWND propietario, Plantillas& plantillas)
{
    // The window lives only for this call.
    VentanaMarcos ventana(propietario, plantillas);
    ventana.ejecutar();
}
