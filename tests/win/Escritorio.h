#pragma once
// Driving the Windows desktop program from another process, as its tests and its screenshots do: the
// program started with CreateProcess, its windows found by class, its controls reached by id and
// worked with window messages only.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Generous: wine is slow to start a program and to show its first window.
inline constexpr std::chrono::milliseconds kEspera{std::chrono::seconds(90)};

// A kernel handle, closed at the end.
struct CerrarManejador {
    void operator()(HANDLE manejador) const { ::CloseHandle(manejador); }
};
using Manejador = std::unique_ptr<void, CerrarManejador>;

// Checks condicion now and then until it holds; false when the time ran out first.
bool EsperarQue(const std::function<bool()>& condicion, std::chrono::milliseconds limite = kEspera);

// UTF-8 for messages, from the system's UTF-16.
std::string Utf8(const std::wstring& texto);
// The text of a window or control of any process (WM_GETTEXT, which the system carries across), line
// ends as "\n".
std::wstring Texto(HWND ventana);
std::wstring ClaseDe(HWND ventana);
// The control's text is set as typing would leave it (WM_SETTEXT).
void Escribir(HWND control, const std::wstring& texto);
// The button of that id in the window is pressed, as a click tells its window (WM_COMMAND, BN_CLICKED).
// Posted: the program may open a modal window in answer, which must not hold the test.
void Pulsar(HWND ventana, int id);
// The control of that id; an error when the window has none after a while.
HWND Control(HWND ventana, int id);

// A program started with its arguments, ended at the end if it is still running.
class Proceso {
public:
    // With leerSalida, its standard output is a pipe the test reads with linea().
    Proceso(const std::filesystem::path& programa, const std::vector<std::wstring>& argumentos,
            bool leerSalida = false);
    ~Proceso();
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;

    DWORD id() const { return id_; }
    HANDLE manejador() const { return proceso_.get(); }
    bool vivo() const;
    // Waits for the process to end: true and its exit status, or false when the time ran out.
    bool esperarFin(DWORD& estado, std::chrono::milliseconds limite = kEspera) const;
    // The first line of its output, without the line end; an error when none came in time.
    std::string linea();
    // Its visible top-level windows of that class, in the order the system gives them.
    std::vector<HWND> ventanas(const wchar_t* clase) const;

private:
    Manejador proceso_;
    Manejador salida_; // the test's end of the pipe
    DWORD id_ = 0;
    std::string leido_;
};

// A visible top-level window of the process of that class, other than those in vistas, when one comes
// in time; it is then added to vistas.
HWND EsperarVentana(const Proceso& proceso, const wchar_t* clase, std::vector<HWND>& vistas);
// Waits until the window is gone; an error when it stays.
void EsperarCierre(HWND ventana, const std::string& nombre);

// The text of a cell of a report-view list of another process (LVM_GETITEMTEXTW, through a buffer
// placed in that process, since the system carries no list-view message across).
std::wstring Celda(const Proceso& proceso, HWND lista, int fila, int columna);
int FilasDe(HWND lista);

// The window's place on the screen saved as a 24-bit BMP file, as the screen shows it.
void GuardarImagen(HWND ventana, const std::filesystem::path& fichero);
