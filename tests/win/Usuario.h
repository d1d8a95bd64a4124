#pragma once
#include "Escritorio.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The level and course given to one course, by its Séneca code, as a sample school's niveles.csv has them.
struct NivelCurso {
    std::wstring clave, nivel, curso;
};
std::vector<NivelCurso> LeerNiveles(const std::filesystem::path& csv);

// The user of a run, played by the test: each step waits for the next window of the program, checks
// that it is the one expected, answers it and waits until it has closed. A window of another kind
// fails the step at once, naming what came.
class Usuario {
public:
    explicit Usuario(const Proceso& programa) : programa_(programa) {}

    // The next new window of the run (a box, a file dialog, the level or the frame window), which must
    // be of that class.
    HWND siguiente(const wchar_t* clase);
    // A box with that text (and, when given, a secondary text that ends with detalle), left unanswered.
    HWND caja(const std::wstring& texto, const std::wstring& detalle = {});
    // A box with that text, answered with OK.
    void aceptar(const std::wstring& texto);
    // The final box of a completed run, answered with OK; ver names its "Ver ..." buttons. With abrir, each
    // of them is pressed first, and the box must stay open after it.
    void finalizado(const std::wstring& detalle, const std::vector<int>& ver, bool abrir = false);
    // The opening of an export: the notice, then each file asked for and chosen in its dialog, from the
    // folder given.
    void abrirExportacion(const std::filesystem::path& carpeta);
    // The system's file dialog of that title: the path typed as its file name, then Open; or Cancel.
    void elegirFichero(const std::wstring& titulo, const std::filesystem::path& ruta);
    void cancelarFichero(const std::wstring& titulo);
    // The level window: every course given its level and course number, typed into the cell editor, Enter
    // after each; then OK. antesDelUltimoIntro, when given, sees the window with the last value typed.
    void darNiveles(const std::vector<NivelCurso>& niveles,
                    const std::function<void(HWND)>& antesDelUltimoIntro = {});
    // The frame window: the frame of that name selected in the list, then "&Continuar".
    void elegirMarco(const std::wstring& marco, const std::function<void(HWND)>& antesDeContinuar = {});

    // Presses the button of the window and waits until the window has closed.
    void cerrarCon(HWND ventana, int boton, const std::string& nombre);
    // Types into the open cell editor of the level window, then Enter when asked.
    void teclear(HWND cursos, const std::wstring& texto, bool intro) const;

private:
    HWND editor(HWND cursos) const;

    const Proceso& programa_;
    std::vector<HWND> vistas_;
};

// The texts of a run's windows that the scenarios answer.
inline const std::wstring kAviso = L"Debe disponer de 2 ficheros XML. Uno procedente de SÉNECA, y otro de "
                                   L"PLANIFICACIÓN.\nAmbos ficheros deberán estar ubicados en una misma carpeta.";
inline const std::wstring kSeneca = L"Seleccione ahora el fichero XML procedente de SÉNECA";
inline const std::wstring kPlanificacion = L"Seleccione ahora el fichero XML procedente de PLANIFICACIÓN";
inline const std::wstring kSenecaImportar = L"Seleccione ahora el fichero XML procedente de SÉNECA\n"
                                            L"que utilizó en su momento para la recogida de datos. ";
inline const std::wstring kDialogoSeneca = L"Archivo XML de SÉNECA";
inline const std::wstring kDialogoPlanificacion = L"Archivo XML de PLANIFICACIÓN";
inline const std::wstring kNoExiste = L"No existe archivo";
inline const std::wstring kFinalizado = L"Proceso finalizado";
