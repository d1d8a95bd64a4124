/*
 * Plays a user of the desktop program, one window at a time. A Usuario keeps every window it has
 * already handled in vistas_, so siguiente always yields a window the run has not shown before.
 * Each public step takes that window, checks its class and text (or its list and grid contents),
 * answers it through its controls, and for most steps presses a button and waits for the window to
 * close before returning. The steps must be called in the order the program opens its windows; a
 * window of another class makes the step throw, naming what arrived. LeerNiveles turns a sample
 * school's niveles.csv into the values darNiveles types.
 */
#include "Usuario.h"

#include "win/Controles.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The windows a run opens, each of its own class; the system's file dialogs are of class "#32770".
constexpr const wchar_t* kDialogoSistema = L"#32770";
const wchar_t* const kClasesDeUnTraspaso[] = {ClaseVentana::kCaja, kDialogoSistema, ClaseVentana::kCursos,
                                              ClaseVentana::kMarcos};

// The file name field of the system's file dialogs: an edit (edt1) or a combo box holding one (cmb13).
constexpr int kNombreFichero = 0x480;
constexpr int kComboNombreFichero = 0x47C;

// Every failure of a step is a std::runtime_error carrying the Spanish text, which gtest reports
// as it stands.
std::runtime_error Fallo(const std::string& texto)
{
    return std::runtime_error(texto);
}

// Builds the name used in failure messages: the class, then the window text in «», plus the box
// body after " | " for the program's own boxes, so a wrong box can be told apart by what it says.
std::string Describir(HWND ventana)
{
    const std::wstring clase = ClaseDe(ventana);
    std::wstring texto = Texto(ventana);
    if (clase == ClaseVentana::kCaja)
        if (const HWND cuerpo = ::GetDlgItem(ventana, IdControl::kTextoCaja)) texto += L" | " + Texto(cuerpo);
    return Utf8(clase + L" «" + texto + L"»");
}

// EnumChildWindows callback: the LPARAM points at the caller's HWND; returning FALSE at the first
// child of class "Edit" stops the walk, so that is the one kept.
BOOL CALLBACK BuscarEdicion(HWND hijo, LPARAM hallada)
{
    if (ClaseDe(hijo) != L"Edit") return TRUE;
    *reinterpret_cast<HWND*>(hallada) = hijo;
    return FALSE;
}

// Dialogs with a plain edit are typed into directly; otherwise the Edit inside the combo is used,
// and the combo itself only when no such child exists.
HWND CampoNombreFichero(HWND dialogo)
{
    if (const HWND edicion = ::GetDlgItem(dialogo, kNombreFichero)) return edicion;
    const HWND combo = Control(dialogo, kComboNombreFichero);
    HWND edicion = nullptr;
    ::EnumChildWindows(combo, BuscarEdicion, reinterpret_cast<LPARAM>(&edicion));
    return edicion ? edicion : combo;
}

// The CSV bytes are taken as UTF-8 by building a path from a u8string, and the path does the
// conversion to wide characters.
std::wstring Ancho(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// LB_GETTEXTLEN answers LB_ERR (negative) for an index out of range, giving an empty text. The
// buffer has one extra character for the terminator, and is then cut to the count LB_GETTEXT
// reports, or to nothing if that is negative.
std::wstring ElementoLista(HWND lista, int indice)
{
    const LRESULT largo = ::SendMessageW(lista, LB_GETTEXTLEN, static_cast<WPARAM>(indice), 0);
    if (largo < 0) return {};
    std::wstring texto(static_cast<std::size_t>(largo) + 1, L'\0');
    const LRESULT copiados =
        ::SendMessageW(lista, LB_GETTEXT, static_cast<WPARAM>(indice), reinterpret_cast<LPARAM>(texto.data()));
    texto.resize(static_cast<std::size_t>(std::max<LRESULT>(copiados, 0)));
    return texto;
}

} // namespace

std::vector<NivelCurso> LeerNiveles(const fs::path& csv)
{
    std::ifstream entrada(csv);
    std::vector<NivelCurso> niveles;
    std::string linea;
    // The header row is read and dropped.
    std::getline(entrada, linea); // CLAVE;NIVEL;CURSO
    while (std::getline(entrada, linea)) {
        // Files saved with CRLF endings would otherwise leave '\r' at the end of the course.
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        // Worked example: "ABC;1;2" gives a = 3 and b = 5, so the clave is "ABC", the nivel is "1"
        // and the curso is "2". Anything after the second ';', later semicolons included, belongs
        // to the curso.
        const std::size_t a = linea.find(';'), b = linea.find(';', a + 1);
        // Lines with fewer than two separators, blank lines included, are skipped without
        // complaint.
        if (a == std::string::npos || b == std::string::npos) continue;
        niveles.push_back(
            {Ancho(linea.substr(0, a)), Ancho(linea.substr(a + 1, b - a - 1)), Ancho(linea.substr(b + 1))});
    }
    return niveles;
}

// Polls all four classes a run can open, not only the one expected, so that a wrong window is
// caught at once instead of waiting out the timeout. If several new windows exist, the last one
// enumerated is kept.
HWND Usuario::siguiente(const wchar_t* clase)
{
    HWND nueva = nullptr;
    EsperarQue([&] {
        for (const wchar_t* posible : kClasesDeUnTraspaso)
            for (HWND ventana : programa_.ventanas(posible))
                if (std::find(vistas_.begin(), vistas_.end(), ventana) == vistas_.end()) nueva = ventana;
        // Waiting also stops when the process has ended, and the message then says so.
        return nueva != nullptr || !programa_.vivo();
    });
    if (!nueva)
        throw Fallo("no llegó la ventana esperada (" + Utf8(clase) + ")" +
                    (programa_.vivo() ? "" : ": el programa terminó"));
    // The window counts as seen even when its class is wrong, so a later step will not take it up
    // again.
    vistas_.push_back(nueva);
    if (ClaseDe(nueva) != clase) throw Fallo("se esperaba " + Utf8(clase) + " y llegó " + Describir(nueva));
    return nueva;
}

HWND Usuario::caja(const std::wstring& texto, const std::wstring& detalle)
{
    // Besides the text, the title must be "TransZentarPlanif". The detail check is skipped when
    // detalle is empty.
    const HWND caja = siguiente(ClaseVentana::kCaja);
    // A run with incidents puts them before the detail.
    const bool igual = Texto(caja) == L"TransZentarPlanif" &&
                       Texto(Control(caja, IdControl::kTextoCaja)) == texto &&
                       (detalle.empty() || Texto(Control(caja, IdControl::kDetalleCaja)).ends_with(detalle));
    if (!igual)
        throw Fallo("se esperaba la caja «" + Utf8(texto) + "» y llegó " + Describir(caja) +
                    (detalle.empty()
                         ? ""
                         : " con el detalle «" + Utf8(Texto(Control(caja, IdControl::kDetalleCaja))) + "»"));
    return caja;
}

void Usuario::aceptar(const std::wstring& texto)
{
    cerrarCon(caja(texto), IDOK, Utf8(texto));
}

void Usuario::finalizado(const std::wstring& detalle, const std::vector<int>& ver, bool abrir)
{
    // When abrir is false, the loop only looks up each named button in the final box, which makes
    // sure it is there, and never presses it.
    const HWND final = caja(kFinalizado, detalle);
    for (int boton : ver) {
        const HWND control = Control(final, boton);
        if (!abrir) continue;
        // Sent, not posted: it returns once the box has dealt with the press.
        DWORD_PTR hecho = 0;
        // The press waits at most 60000 ms. A zero return means a timeout or a failure, and the
        // step throws.
        if (!::SendMessageTimeoutW(final, WM_COMMAND, MAKEWPARAM(boton, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(control), SMTO_NORMAL, 60000, &hecho))
            throw Fallo("la caja final no atendió «" + Utf8(Texto(control)) + "»");
        // After a "Ver ..." press the box must still exist and be visible, because OK is pressed
        // on it afterwards.
        if (!::IsWindow(final) || !::IsWindowVisible(final))
            throw Fallo("«" + Utf8(Texto(control)) + "» cerró la caja final");
    }
    cerrarCon(final, IDOK, "Proceso finalizado");
}

void Usuario::abrirExportacion(const fs::path& carpeta)
{
    // The order is fixed: the notice, the Séneca box and its dialog, then the planning box and its
    // dialog. Both files come from the same folder.
    aceptar(kAviso);
    aceptar(kSeneca);
    elegirFichero(kDialogoSeneca, carpeta / "seneca.xml");
    aceptar(kPlanificacion);
    elegirFichero(kDialogoPlanificacion, carpeta / "planificacion.xml");
}

void Usuario::elegirFichero(const std::wstring& titulo, const fs::path& ruta)
{
    const HWND dialogo = siguiente(kDialogoSistema);
    // File dialogs share the system class, so the title is what tells the Séneca dialog from the
    // planning one.
    if (Texto(dialogo) != titulo)
        throw Fallo("se esperaba el diálogo " + Utf8(titulo) + " y llegó " + Describir(dialogo));
    Escribir(CampoNombreFichero(dialogo), ruta.wstring());
    cerrarCon(dialogo, IDOK, Utf8(titulo));
}

void Usuario::cancelarFichero(const std::wstring& titulo)
{
    const HWND dialogo = siguiente(kDialogoSistema);
    if (Texto(dialogo) != titulo)
        throw Fallo("se esperaba el diálogo " + Utf8(titulo) + " y llegó " + Describir(dialogo));
    cerrarCon(dialogo, IDCANCEL, Utf8(titulo));
}

HWND Usuario::editor(HWND cursos) const
{
    HWND editor = nullptr;
    // The cell editor is a child control that may appear only after the grid has been put into
    // editing, so it is polled until it is both present and visible.
    if (!EsperarQue([&] {
            editor = ::GetDlgItem(cursos, IdControl::kEditorCelda);
            return editor && ::IsWindowVisible(editor);
        }))
        throw Fallo("el editor de la celda no se abrió");
    return editor;
}

void Usuario::teclear(HWND cursos, const std::wstring& texto, bool intro) const
{
    const HWND celda = editor(cursos);
    Escribir(celda, texto);
    if (!intro) return;
    DWORD_PTR hecho = 0;
    // Enter is sent as a key press to the editor itself, with a 60000 ms limit, so the value is
    // committed before the next step.
    if (!::SendMessageTimeoutW(celda, WM_KEYDOWN, VK_RETURN, 0, SMTO_NORMAL, 60000, &hecho))
        throw Fallo("el editor de la celda no atendió Intro");
}

void Usuario::darNiveles(const std::vector<NivelCurso>& niveles,
                         const std::function<void(HWND)>& antesDelUltimoIntro)
{
    const HWND cursos = siguiente(ClaseVentana::kCursos);
    const HWND rejilla = Control(cursos, IdControl::kRejilla);
    // The grid fills after the window shows, so its rows are polled for; a grid that stays empty
    // fails.
    if (!EsperarQue([&] { return FilasDe(rejilla) > 0; })) throw Fallo("la rejilla de cursos está vacía");
    std::vector<const NivelCurso*> filas;
    // Every course key in column 0 must have a row in niveles before anything is typed, so a
    // missing course fails without any cell being edited. The pointers in filas point into
    // niveles, which outlives the call.
    for (int fila = 0; fila < FilasDe(rejilla); ++fila) {
        const std::wstring clave = Celda(programa_, rejilla, fila, 0);
        const auto dado =
            std::find_if(niveles.begin(), niveles.end(), [&](const NivelCurso& n) { return n.clave == clave; });
        if (dado == niveles.end()) throw Fallo("el curso " + Utf8(clave) + " no está en niveles.csv");
        filas.push_back(&*dado);
    }
    // Moves to the first row and enters editing through the navigator. From there the editor takes
    // the level, then the course, with an Enter after each.
    Pulsar(cursos, IdControl::kNavPrimero);
    Pulsar(cursos, IdControl::kNavEditar);
    for (std::size_t fila = 0; fila < filas.size(); ++fila) {
        const int n = static_cast<int>(fila);
        teclear(cursos, filas[fila]->nivel, true);
        const bool ultima = fila + 1 == filas.size();
        // For the last row, when a hook is given, the course is typed without Enter; the hook sees
        // that state, then the course is typed again and committed.
        teclear(cursos, filas[fila]->curso, !ultima || !antesDelUltimoIntro);
        if (ultima && antesDelUltimoIntro) {
            antesDelUltimoIntro(cursos);
            teclear(cursos, filas[fila]->curso, true);
        }
        // Each Enter stores the value before the editor moves on.
        if (!EsperarQue([&] {
                // Columns 2 and 3 must show the level and course typed for that row, or the step
                // throws with what the grid holds.
                return Celda(programa_, rejilla, n, 2) == filas[fila]->nivel &&
                       Celda(programa_, rejilla, n, 3) == filas[fila]->curso;
            }))
            throw Fallo("la rejilla no guardó lo tecleado en el curso " + Utf8(filas[fila]->clave) + ": " +
                        Utf8(Celda(programa_, rejilla, n, 2)) + "/" + Utf8(Celda(programa_, rejilla, n, 3)));
    }
    cerrarCon(cursos, IdControl::kOk, "la ventana de niveles y cursos");
}

void Usuario::elegirMarco(const std::wstring& marco, const std::function<void(HWND)>& antesDeContinuar)
{
    const HWND marcos = siguiente(ClaseVentana::kMarcos);
    const HWND lista = Control(marcos, IdControl::kListaMarcos);
    std::vector<std::wstring> vistos;
    // The wait's result is not checked here; an empty list leads to the "not in the list" failure
    // below.
    EsperarQue([&] { return ::SendMessageW(lista, LB_GETCOUNT, 0, 0) > 0; });
    const auto cuantos = static_cast<int>(::SendMessageW(lista, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < cuantos; ++i)
        vistos.push_back(ElementoLista(lista, i));
    const auto elegido = std::find(vistos.begin(), vistos.end(), marco);
    if (elegido == vistos.end()) throw Fallo("el marco " + Utf8(marco) + " no está en la lista");
    ::SendMessageW(lista, LB_SETSEL, TRUE, static_cast<LPARAM>(elegido - vistos.begin()));
    if (antesDeContinuar) antesDeContinuar(marcos);
    cerrarCon(marcos, IdControl::kContinuar, "la ventana de marcos horarios");
}

// Every closing step comes here: the button press, then a wait for the window to close, with
// nombre used in the failure text.
void Usuario::cerrarCon(HWND ventana, int boton, const std::string& nombre)
{
    Pulsar(ventana, boton);
    EsperarCierre(ventana, nombre);
}
