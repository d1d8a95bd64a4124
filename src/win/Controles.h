#pragma once
// The window classes and control ids of the Windows desktop program. Its tests find the windows by
// class and drive the controls by id, with window messages only.

namespace ClaseVentana {
// The main window ("MForm"); in integrated mode a child of the caller's window.
inline constexpr const wchar_t* kPrincipal = L"TransZentarPlanif.MForm";
// The level and course window ("ControlCursos").
inline constexpr const wchar_t* kCursos = L"TransZentarPlanif.ControlCursos";
// The time-frame window ("Plantillas").
inline constexpr const wchar_t* kMarcos = L"TransZentarPlanif.Plantillas";
// Every message box and question of the program (never the system's MessageBox).
inline constexpr const wchar_t* kCaja = L"TransZentarPlanif.Caja";
} // namespace ClaseVentana

namespace IdControl {
// Main window: the two direction buttons ("OK"), "&Salir", "F1 AYUDA".
inline constexpr int kExportar = 1001;
inline constexpr int kImportar = 1002;
inline constexpr int kSalir = 1003;
inline constexpr int kAyuda = 1004;

// Level and course window. The grid is a report-view list (SysListView32), one item per course, its
// columns those of the grid of the other desktop program ("CÓD.SÉNECA", "ESTUDIOS", "NIVEL", "CURSO").
inline constexpr int kRejilla = 1101;
// The editor of a cell: an EDIT child of the window that exists only while a cell is edited. Enter
// (WM_KEYDOWN VK_RETURN sent to it) stores its text and moves on: from NIVEL to CURSO, from CURSO to the
// next course's NIVEL, with the editor open again there.
inline constexpr int kEditorCelda = 1102;
inline constexpr int kOk = 1103;            // "&OK"
inline constexpr int kSalidaForzada = 1104; // "Forzar Salida Sin Terminar Proceso "
inline constexpr int kTituloIncidencia = 1105;
inline constexpr int kTextoIncidencia = 1106;
inline constexpr int kAvisoSalida = 1107;
// The navigator's buttons, in order: first, page up, previous, next, page down, last, edit (opens the
// editor on the current course's NIVEL, or on the current editable cell), store, cancel, refresh.
inline constexpr int kNavPrimero = 1110;
inline constexpr int kNavPaginaAnterior = 1111;
inline constexpr int kNavAnterior = 1112;
inline constexpr int kNavSiguiente = 1113;
inline constexpr int kNavPaginaSiguiente = 1114;
inline constexpr int kNavUltimo = 1115;
inline constexpr int kNavEditar = 1116;
inline constexpr int kNavGrabar = 1117;
inline constexpr int kNavCancelar = 1118;
inline constexpr int kNavRefrescar = 1119;

// Time-frame window: the frame list (a multiple-selection LISTBOX: its selected items are the choice),
// the frame in view and its hours, and "&Continuar".
inline constexpr int kListaMarcos = 1201;
inline constexpr int kListaHoras = 1202;
inline constexpr int kNombreMarco = 1203;
inline constexpr int kFecha1 = 1204;
inline constexpr int kFecha2 = 1205;
inline constexpr int kContinuar = 1206;

// Message boxes (class kCaja): the text and the secondary text (STATIC), and the buttons. OK and
// Cancel keep the system's ids (IDOK, IDCANCEL), "Reintentar" is IDRETRY.
inline constexpr int kTextoCaja = 1301;
inline constexpr int kDetalleCaja = 1302;
inline constexpr int kVerInforme = 1311;
inline constexpr int kVerHorarios = 1312;
inline constexpr int kTerminarSinDejarlo = 1313;
} // namespace IdControl
