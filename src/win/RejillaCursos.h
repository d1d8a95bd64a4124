#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>

class ControlCursos;

// The grid of the level and course window: a report-view list with one item per course and the columns
// "CÓD.SÉNECA", "ESTUDIOS", "NIVEL" and "CURSO", over the window's logic. It keeps a current cell; the
// cell editor, a child of the window that exists only while a cell is edited, stores what is typed in
// CURSOST as soon as the editing ends. Enter moves to the next column, from the last one to the next
// course's level, opening the editor where the cell is editable.
class RejillaCursos {
public:
    enum Columna { Clave, Estudios, Nivel, Curso, NumColumnas };

    // What the grid needs from its window: to know that another column was entered, and to run a step
    // of the logic where a failure ends the window.
    struct Ventana {
        HWND ventana;
        std::function<void()> columnaCambiada;
        std::function<void(const std::function<void()>&)> protegido;
    };

    RejillaCursos(Ventana ventana, ControlCursos& cursos, const RECT& lugar, HFONT fuente, HFONT negrita);
    RejillaCursos(const RejillaCursos&) = delete;
    RejillaCursos& operator=(const RejillaCursos&) = delete;

    HWND lista() const { return lista_; }
    bool esEditor(HWND control) const { return control && control == editor_; }

    // The rows are read again from the logic; the current cell stays where it was.
    void recargar();
    // Makes that cell the current one (a column change is told to the window).
    void ir(int fila, int columna);
    // The cell where the window opens: current, without any column being entered.
    void empezarEn(int fila, int columna);
    // Moves the current row by that many rows, or to the first or last one; the focus comes to the grid.
    void navegar(int filas, bool hastaElExtremo);
    int filasPorPagina() const;
    // Opens the editor on the current cell, or on the current course's level when the cell is read only.
    void editar();
    // The value being typed is stored and the editor closes.
    void terminarEdicion();
    // The editor closes, what was typed in it dropped.
    void cancelarEdicion();

    // The list's notifications to the window (WM_NOTIFY).
    LRESULT notificacion(NMHDR& aviso);
    // A posted request to close an editor that lost the focus (see kCerrarEditor).
    void cerrarEditorSuelto(HWND editor);
    // The message the grid posts to its window to close an editor that lost the focus.
    static constexpr UINT kCerrarEditor = WM_APP + 1;

private:
    // The list, its header and the editor are subclassed, each as one part of the grid.
    enum Parte : UINT_PTR { kLista, kCabecera, kEditor };
    static LRESULT CALLBACK Subclase(HWND control, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR parte,
                                     DWORD_PTR datos);
    std::optional<LRESULT> mensajeLista(UINT mensaje, WPARAM w, LPARAM l);
    std::optional<LRESULT> mensajeCabecera(UINT mensaje, WPARAM w, LPARAM l);
    std::optional<LRESULT> mensajeEditor(HWND editor, UINT mensaje, WPARAM w, LPARAM l);

    void crearColumnas();
    void ajustarColumnas();
    bool teclaLista(WPARAM tecla);
    bool teclaEditor(WPARAM tecla);
    void abrirEditor(const std::wstring* tecleado);
    void avanzarColumna();
    void guardar(HWND editor);
    void mostrarFila(int fila);
    void pulsacion(const NMITEMACTIVATE& pulsada, bool doble);
    LRESULT pintarCelda(NMLVCUSTOMDRAW& celda) const;
    LRESULT pintarCabecera(NMCUSTOMDRAW& titulo) const;
    std::wstring textoCelda(int fila, int columna) const;

    Ventana ventana_;
    ControlCursos& cursos_;
    HFONT fuente_;
    HFONT negrita_;
    HWND lista_ = nullptr;
    HWND cabecera_ = nullptr;
    HWND editor_ = nullptr;
    int fila_ = 0;
    int columna_ = Nivel;
    int filaEditada_ = 0;
    int columnaEditada_ = Nivel;
    POINT celdaAlPulsar_{-1, -1};
};
