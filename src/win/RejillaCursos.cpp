/*
 * Runs the course grid on a report-view list control whose rows mirror ControlCursos row by row.
 * The list, its header and the cell editor are subclassed with this object as data, so their
 * messages reach mensajeLista, mensajeCabecera and mensajeEditor through Subclase, each inside the
 * window's protegido. The grid keeps its own current cell in fila_ and columna_ and paints it with
 * custom draw instead of the list's row selection. The editor's text goes back to ControlCursos
 * through guardar when editing ends or the focus moves on.
 */
#include "win/RejillaCursos.h"

#include "base/Error.h"
#include "comun/TextosVentanas.h"
#include "export/Cursos.h"
#include "win/Controles.h"
#include "win/VentanaGdi.h"
#include "win/VentanaTexto.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

const auto& kTitulos = TextosVentanaCursos::kColumnas;
// Ties the title count to the enum, so indexing kTitulos by a Columna stays in range.
static_assert(std::size(TextosVentanaCursos::kColumnas) == RejillaCursos::NumColumnas);
// Display widths in characters, and the fields as CURSOST names them.
constexpr std::array<int, RejillaCursos::NumColumnas> kAnchosVisibles = {10, 40, 5, 3};
// Same order as the Columna enum; abrirEditor looks a field up here to limit the editor to that
// field's width.
constexpr std::array<const char*, RejillaCursos::NumColumnas> kCampos = {"CLAVE", "ESTUD", "NIVEL", "CURSO"};

constexpr COLORREF kColorCelda = ColorGdi(Colores::kCelda);
constexpr COLORREF kColorAlterno = ColorGdi(Colores::kCeldaAlterna);
constexpr COLORREF kColorTitulo = ColorGdi(Colores::kTituloRejilla);
constexpr COLORREF kColorBordeTitulo = ColorGdi(Colores::kBordeTituloRejilla);

// guardar sends every column other than Nivel to fijarCurso, so only these two may ever get an
// editor.
bool Editable(int columna)
{
    return columna == RejillaCursos::Nivel || columna == RejillaCursos::Curso;
}

bool DentroDe(HWND ventana, HWND control)
{
    return control && (control == ventana || IsChild(ventana, control));
}

} // namespace

RejillaCursos::RejillaCursos(Ventana ventana, ControlCursos& cursos, const RECT& lugar, HFONT fuente,
                             HFONT negrita)
    : ventana_(std::move(ventana)), cursos_(cursos), fuente_(fuente), negrita_(negrita)
{
    lista_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL |
                                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                             lugar.left, lugar.top, lugar.right - lugar.left, lugar.bottom - lugar.top,
                             ventana_.ventana, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdControl::kRejilla)),
                             GetModuleHandleW(nullptr), nullptr);
    if (!lista_) throw Error("No se puede crear la rejilla de niveles y cursos.");
    cabecera_ = ListView_GetHeader(lista_);
    // The subclass data is this, so the object must outlive the controls and stay at its address.
    // The header's subclass must be in place before WM_SETFONT so the layout it triggers passes
    // through mensajeCabecera.
    SetWindowSubclass(lista_, &RejillaCursos::Subclase, kLista, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(cabecera_, &RejillaCursos::Subclase, kCabecera, reinterpret_cast<DWORD_PTR>(this));
    // Setting the font lays the header out again, now two lines high.
    SendMessageW(lista_, WM_SETFONT, reinterpret_cast<WPARAM>(fuente_), TRUE);
    ListView_SetExtendedListViewStyle(lista_, LVS_EX_GRIDLINES);
    ListView_SetBkColor(lista_, kColorCelda);
    // The rows take their height from the list's images: one blank image as high as a row.
    HIMAGELIST alturas = ImageList_Create(1, MedidasFuente(fuente_).tmHeight + 6, ILC_COLOR32, 1, 0);
    // The report view sizes its rows from the small image list: a font 13 pixels high gives rows
    // of 19.
    ListView_SetImageList(lista_, alturas, LVSIL_SMALL);
    crearColumnas();
}

void RejillaCursos::crearColumnas()
{
    for (int columna = 0; columna < NumColumnas; ++columna) {
        std::wstring titulo = Ancho(kTitulos[static_cast<std::size_t>(columna)]);
        LVCOLUMNW datos{};
        datos.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        datos.fmt = LVCFMT_LEFT;
        datos.pszText = titulo.data();
        // A placeholder; ajustarColumnas sets the real widths once the rows are loaded.
        datos.cx = 50;
        datos.iSubItem = columna;
        ListView_InsertColumn(lista_, columna, &datos);
    }
}

void RejillaCursos::ajustarColumnas()
{
    // Each width is the larger of the visible characters times the average character width and the
    // bold title, plus 14: with an average width of 6 the code column gets max(60, title) + 14.
    const int letra = MedidasFuente(fuente_).tmAveCharWidth;
    std::array<int, NumColumnas> anchos{};
    for (std::size_t columna = 0; columna < anchos.size(); ++columna)
        anchos[columna] =
            std::max(kAnchosVisibles[columna] * letra, AnchoTexto(negrita_, Ancho(kTitulos[columna]))) + 14;
    // The studies take what the other columns leave, so the grid never scrolls sideways.
    RECT cliente{};
    GetClientRect(lista_, &cliente);
    // Client 500 with the others at 84, 50 and 40 leaves 326 for the studies; a narrow list still
    // keeps their title whole.
    anchos[Estudios] = std::max<int>(AnchoTexto(negrita_, Ancho(kTitulos[Estudios])) + 14,
                                     cliente.right - anchos[Clave] - anchos[Nivel] - anchos[Curso]);
    for (int columna = 0; columna < NumColumnas; ++columna)
        ListView_SetColumnWidth(lista_, columna, anchos[static_cast<std::size_t>(columna)]);
}

void RejillaCursos::recargar()
{
    // Every item is rebuilt, inserted empty and then filled column by column; the widths are set
    // after the rows so the client width read reflects any scroll bar they bring.
    ListView_DeleteAllItems(lista_);
    const int filas = static_cast<int>(cursos_.numFilas());
    for (int fila = 0; fila < filas; ++fila) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = fila;
        item.pszText = const_cast<wchar_t*>(L"");
        ListView_InsertItem(lista_, &item);
        mostrarFila(fila);
    }
    ajustarColumnas();
    // With no rows, fila_ is left as it was and nothing is selected.
    if (filas > 0) ir(std::clamp(fila_, 0, filas - 1), columna_);
}

void RejillaCursos::mostrarFila(int fila)
{
    for (int columna = 0; columna < NumColumnas; ++columna) {
        std::wstring texto = textoCelda(fila, columna);
        ListView_SetItemText(lista_, fila, columna, texto.data());
    }
}

std::wstring RejillaCursos::textoCelda(int fila, int columna) const
{
    // The pointer order follows the Columna enum, so the column indexes it directly.
    const ControlCursos::Fila& datos = cursos_.fila(static_cast<std::size_t>(fila));
    const std::string* campos[NumColumnas] = {&datos.clave, &datos.estud, &datos.nivel, &datos.curso};
    return AnchoDeAnsi(*campos[columna]);
}

void RejillaCursos::ir(int fila, int columna)
{
    // Both values are clamped: with 3 rows, ir(7, 5) lands on row 2, column Curso. The old and new
    // rows are redrawn because the highlight follows fila_ and columna_, which the list knows
    // nothing of; the old index is clamped as the rows may have shrunk.
    const int filas = ListView_GetItemCount(lista_);
    if (filas == 0) return;
    fila = std::clamp(fila, 0, filas - 1);
    columna = std::clamp(columna, 0, NumColumnas - 1);
    const bool otraColumna = columna != columna_;
    const int anterior = fila_;
    fila_ = fila;
    columna_ = columna;
    ListView_SetItemState(lista_, fila, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(lista_, fila, FALSE);
    ListView_RedrawItems(lista_, std::min(anterior, filas - 1), std::min(anterior, filas - 1));
    ListView_RedrawItems(lista_, fila, fila);
    if (otraColumna) ventana_.columnaCambiada();
}

void RejillaCursos::empezarEn(int fila, int columna)
{
    // Setting columna_ first makes ir see no column change, so columnaCambiada is not called.
    columna_ = columna;
    ir(fila, columna);
}

void RejillaCursos::navegar(int filas, bool hastaElExtremo)
{
    // The open editor's value is stored before the row moves under it.
    terminarEdicion();
    const int total = ListView_GetItemCount(lista_);
    if (total == 0) return;
    // From row 5, ten rows up gives -5, clamped to 0 by ir; to the extreme, a negative count means
    // the first row.
    const int destino = hastaElExtremo ? (filas < 0 ? 0 : total - 1) : fila_ + filas;
    ir(destino, columna_);
    SetFocus(lista_);
}

int RejillaCursos::filasPorPagina() const
{
    return std::max(1, ListView_GetCountPerPage(lista_));
}

void RejillaCursos::editar()
{
    if (ListView_GetItemCount(lista_) == 0) return;
    // Moving to Nivel is a column change, so the window hears of it.
    if (!Editable(columna_)) ir(fila_, Nivel);
    abrirEditor(nullptr);
}

void RejillaCursos::abrirEditor(const std::wstring* tecleado)
{
    terminarEdicion();
    ListView_EnsureVisible(lista_, fila_, FALSE);
    RECT celda{};
    ListView_GetSubItemRect(lista_, fila_, columna_, LVIR_BOUNDS, &celda);
    // The editor is a child of the window, not the list, so the cell's corners go into window
    // coordinates.
    MapWindowPoints(lista_, ventana_.ventana, reinterpret_cast<POINT*>(&celda), 2);
    const std::wstring texto = tecleado ? *tecleado : textoCelda(fila_, columna_);
    HWND editor =
        CreateWindowExW(0, WC_EDITW, texto.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, celda.left,
                        celda.top, celda.right - celda.left, celda.bottom - celda.top, ventana_.ventana,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdControl::kEditorCelda)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!editor) throw Error("No se puede abrir la edición de la celda.");
    SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(fuente_), FALSE);
    SendMessageW(editor, EM_LIMITTEXT,
                 static_cast<WPARAM>(AnchoDe(CamposCursosT(), kCampos[static_cast<std::size_t>(columna_)])), 0);
    // Raised above the list, whose WS_CLIPSIBLINGS keeps it from painting over the editor.
    SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowSubclass(editor, &RejillaCursos::Subclase, kEditor, reinterpret_cast<DWORD_PTR>(this));
    editor_ = editor;
    // Kept apart so guardar writes to the cell the editor opened on, even if the current cell has
    // moved since.
    filaEditada_ = fila_;
    columnaEditada_ = columna_;
    SetFocus(editor);
    // A key typed on the cell replaces its value; the other ways in offer the value to change.
    const std::size_t largo = texto.size();
    // A typed "3" gives largo 1 and a selection from 1 to 1, the caret after it; otherwise the
    // whole text is selected.
    SendMessageW(editor, EM_SETSEL, tecleado ? largo : 0, static_cast<LPARAM>(largo));
}

void RejillaCursos::terminarEdicion()
{
    if (!editor_) return;
    // editor_ is cleared before storing and destroying, so the WM_KILLFOCUS these steps raise
    // finds editor != editor_ and stores nothing twice; the focus goes to the list first so it is
    // not left on a destroyed window.
    HWND editor = std::exchange(editor_, nullptr);
    guardar(editor);
    if (GetFocus() == editor) SetFocus(lista_);
    DestroyWindow(editor);
}

void RejillaCursos::cancelarEdicion()
{
    if (!editor_) return;
    HWND editor = std::exchange(editor_, nullptr);
    if (GetFocus() == editor) SetFocus(lista_);
    DestroyWindow(editor);
}

void RejillaCursos::guardar(HWND editor)
{
    const std::string valor = AnsiDeAncho(TextoDeControl(editor));
    const auto fila = static_cast<std::size_t>(filaEditada_);
    const int columna = columnaEditada_;
    // Run under protegido, so a failure from fijarNivel or fijarCurso goes to the window; the row
    // is then shown again with what the logic holds.
    ventana_.protegido([&] {
        if (columna == Nivel)
            cursos_.fijarNivel(fila, valor);
        else
            cursos_.fijarCurso(fila, valor);
        mostrarFila(static_cast<int>(fila));
    });
}

void RejillaCursos::cerrarEditorSuelto(HWND editor)
{
    // Skipped when this editor was already closed or replaced, or has the focus again by the time
    // the posted message arrives; its value was stored when the focus left.
    if (editor_ != editor || GetFocus() == editor) return;
    editor_ = nullptr;
    DestroyWindow(editor);
}

void RejillaCursos::avanzarColumna()
{
    const int filas = ListView_GetItemCount(lista_);
    if (filas == 0) return;
    int fila = fila_;
    // From Curso on row 2 of 5 the next cell is row 3, Nivel; from the last row's Curso nothing
    // moves. Estudios is not editable, so Enter from Clave only moves and the next Enter opens
    // Nivel.
    int columna = columna_ + 1;
    if (columna >= NumColumnas) {
        if (fila + 1 >= filas) return;
        ++fila;
        columna = Nivel;
    }
    ir(fila, columna);
    if (Editable(columna)) abrirEditor(nullptr);
}

bool RejillaCursos::teclaLista(WPARAM tecla)
{
    // True means handled and the list never sees the key; other keys, up and down among them, keep
    // the list's own handling, and LVN_ITEMCHANGED brings fila_ along.
    switch (tecla) {
    case VK_RETURN:
        avanzarColumna();
        return true;
    case VK_LEFT:
        ir(fila_, std::max(0, columna_ - 1));
        return true;
    case VK_RIGHT:
        ir(fila_, std::min(NumColumnas - 1, columna_ + 1));
        return true;
    case VK_F2:
        if (Editable(columna_) && ListView_GetItemCount(lista_) > 0) abrirEditor(nullptr);
        return true;
    default:
        return false;
    }
}

bool RejillaCursos::teclaEditor(WPARAM tecla)
{
    switch (tecla) {
    case VK_RETURN:
        terminarEdicion();
        avanzarColumna();
        return true;
    case VK_ESCAPE:
        cancelarEdicion();
        return true;
    case VK_TAB:
        // Tab stores the value and leaves the grid, as from the grid itself.
        terminarEdicion();
        // Searched from the list, as the editor is not a tab stop; Shift held takes the previous
        // stop.
        if (HWND siguiente = GetNextDlgTabItem(ventana_.ventana, lista_, GetKeyState(VK_SHIFT) < 0))
            SetFocus(siguiente);
        return true;
    default:
        return false;
    }
}

void RejillaCursos::pulsacion(const NMITEMACTIVATE& pulsada, bool doble)
{
    LVHITTESTINFO lugar{};
    lugar.pt = pulsada.ptAction;
    ListView_SubItemHitTest(lista_, &lugar);
    if (lugar.iItem < 0) {
        // A click below the rows leaves the current cell where it was.
        ir(fila_, columna_);
        return;
    }
    // celdaAlPulsar_ was taken at the button press, before the click moved anything, so a single
    // click opens the editor only on a cell that was already current.
    const bool yaActual = lugar.iItem == celdaAlPulsar_.y && lugar.iSubItem == celdaAlPulsar_.x;
    ir(lugar.iItem, lugar.iSubItem);
    if (Editable(lugar.iSubItem) && (doble || yaActual)) abrirEditor(nullptr);
}

LRESULT RejillaCursos::notificacion(NMHDR& aviso)
{
    switch (aviso.code) {
    case NM_CUSTOMDRAW:
        return pintarCelda(reinterpret_cast<NMLVCUSTOMDRAW&>(aviso));
    case LVN_ITEMCHANGED: {
        const auto& cambio = reinterpret_cast<const NMLISTVIEW&>(aviso);
        // Keeps fila_ in step when the list moves its focus by itself, as with the arrow keys.
        if ((cambio.uChanged & LVIF_STATE) && (cambio.uNewState & LVIS_FOCUSED) && cambio.iItem >= 0)
            fila_ = cambio.iItem;
        return 0;
    }
    case NM_CLICK:
    case NM_DBLCLK:
        pulsacion(reinterpret_cast<const NMITEMACTIVATE&>(aviso), aviso.code == NM_DBLCLK);
        return 0;
    default:
        return 0;
    }
}

LRESULT RejillaCursos::pintarCelda(NMLVCUSTOMDRAW& celda) const
{
    switch (celda.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        // The grid marks its current cell, not the current row.
        celda.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int fila = static_cast<int>(celda.nmcd.dwItemSpec);
        const bool actual = fila == fila_ && celda.iSubItem == columna_;
        // Odd rows take the alternate colour; CDRF_NEWFONT makes the list use the colours set
        // here.
        celda.clrTextBk = actual ? GetSysColor(COLOR_HIGHLIGHT) : (fila % 2 ? kColorAlterno : kColorCelda);
        celda.clrText = actual ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

LRESULT RejillaCursos::pintarCabecera(NMCUSTOMDRAW& titulo) const
{
    if (titulo.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (titulo.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    PincelGdi fondo(CreateSolidBrush(kColorTitulo));
    PincelGdi borde(CreateSolidBrush(kColorBordeTitulo));
    FillRect(titulo.hdc, &titulo.rc, fondo.get());
    FrameRect(titulo.hdc, &titulo.rc, borde.get());
    // Any item index past the titles falls back on the last one.
    const std::size_t columna = std::min<std::size_t>(titulo.dwItemSpec, std::size(kTitulos) - 1);
    const std::wstring texto = Ancho(kTitulos[columna]);
    RECT zona = titulo.rc;
    InflateRect(&zona, -2, -2);
    const HGDIOBJ antigua = SelectObject(titulo.hdc, negrita_);
    SetBkMode(titulo.hdc, TRANSPARENT);
    SetTextColor(titulo.hdc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(titulo.hdc, texto.c_str(), static_cast<int>(texto.size()), &zona,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(titulo.hdc, antigua);
    return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK RejillaCursos::Subclase(HWND control, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR parte,
                                         DWORD_PTR datos)
{
    auto* rejilla = reinterpret_cast<RejillaCursos*>(datos);
    // WM_NCDESTROY is a window's last message, so the subclass is removed there; the handler still
    // runs for it.
    if (mensaje == WM_NCDESTROY) RemoveWindowSubclass(control, &RejillaCursos::Subclase, parte);
    // A failure must not cross the system's code that called in: it ends the window.
    std::optional<LRESULT> resultado;
    rejilla->ventana_.protegido([&] {
        switch (parte) {
        case kLista:
            resultado = rejilla->mensajeLista(mensaje, w, l);
            break;
        case kCabecera:
            resultado = rejilla->mensajeCabecera(mensaje, w, l);
            break;
        default:
            resultado = rejilla->mensajeEditor(control, mensaje, w, l);
            break;
        }
    });
    // With no result, because the handler passed the message or did not finish, it goes on to the
    // control, unless handling it destroyed the control.
    if (resultado) return *resultado;
    return IsWindow(control) ? DefSubclassProc(control, mensaje, w, l) : 0;
}

std::optional<LRESULT> RejillaCursos::mensajeLista(UINT mensaje, WPARAM w, LPARAM l)
{
    switch (mensaje) {
    case WM_KEYDOWN:
        if (teclaLista(w)) return 0;
        break;
    case WM_CHAR:
        // A character typed on an editable cell starts its editing with it.
        if (w == L'\r') return 0;
        if (w >= L' ' && w != 0x7F) {
            if (Editable(columna_) && ListView_GetItemCount(lista_) > 0) {
                const std::wstring tecleado(1, static_cast<wchar_t>(w));
                abrirEditor(&tecleado);
            }
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Taken before the list handles the press, for pulsacion to compare with.
        celdaAlPulsar_ = {columna_, fila_};
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        // The editor stays over its cell only while the rows stay in place.
        terminarEdicion();
        break;
    case WM_NOTIFY: {
        auto& aviso = *reinterpret_cast<NMHDR*>(l);
        // The header is the list's child, so its custom draw arrives here, not at the window's
        // notificacion.
        if (aviso.hwndFrom == cabecera_ && aviso.code == NM_CUSTOMDRAW)
            return pintarCabecera(reinterpret_cast<NMCUSTOMDRAW&>(aviso));
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

std::optional<LRESULT> RejillaCursos::mensajeCabecera(UINT mensaje, WPARAM w, LPARAM l)
{
    if (mensaje != HDM_LAYOUT) return std::nullopt;
    // Titles two lines high.
    const LRESULT resultado = DefSubclassProc(cabecera_, mensaje, w, l);
    auto* capa = reinterpret_cast<HDLAYOUT*>(l);
    const int alto = 2 * MedidasFuente(negrita_).tmHeight + 8;
    capa->prc->top += alto - capa->pwpos->cy;
    capa->pwpos->cy = alto;
    return resultado;
}

std::optional<LRESULT> RejillaCursos::mensajeEditor(HWND editor, UINT mensaje, WPARAM w, LPARAM l)
{
    switch (mensaje) {
    case WM_KEYDOWN:
        if (teclaEditor(w)) return 0;
        break;
    case WM_CHAR:
        // These keys were acted on at WM_KEYDOWN and are kept out of the text.
        if (w == L'\r' || w == L'\t' || w == 0x1B) return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT resultado = DefSubclassProc(editor, mensaje, w, l);
        // The focus going elsewhere in the window stores the value, as leaving the grid does; the
        // navigator's buttons act on the open editor themselves (its cancel drops the value).
        HWND nuevo = reinterpret_cast<HWND>(w);
        const int id = nuevo ? GetDlgCtrlID(nuevo) : 0;
        const bool navegador = id >= IdControl::kNavPrimero && id <= IdControl::kNavRefrescar;
        // Focus going to another application or to no window leaves the editor open and unsaved.
        // The close is posted rather than done here, so the editor is not destroyed inside its own
        // WM_KILLFOCUS.
        if (editor == editor_ && DentroDe(ventana_.ventana, nuevo) && !navegador) {
            guardar(editor);
            PostMessageW(ventana_.ventana, kCerrarEditor, reinterpret_cast<WPARAM>(editor), 0);
        }
        return resultado;
    }
    default:
        break;
    }
    return std::nullopt;
}
