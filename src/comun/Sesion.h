#pragma once
#include "comun/Interaccion.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The report of the last completed run, for the front ends to name or open.
struct ResumenInforme {
    std::filesystem::path informe;   // the transfer report; empty when it could not be written
    std::filesystem::path horarios;  // the timetable pictures (import only); empty otherwise
    std::vector<std::string> lineas; // short summary, one line each, UTF-8
    std::string incidencias;         // the incidents counted by kind in one sentence; empty when none
};

// The state one program shares between its runs (the main window owns it).
struct SesionTraspaso {
    std::filesystem::path ficheroSeneca;        // last Séneca file chosen; kept when a dialog is cancelled
    std::filesystem::path ficheroPlanificacion; // last planning file chosen
    bool dialogoRepetido = false;               // a dialog had to be shown again; never cleared
    int modoIntegrado = 0;                      // 2 once embedded in the caller's window
    int resultadoTraspaso = 0;                  // 1 completed, -1 missing file (integrated), 0 otherwise
    ResumenInforme informe;                     // of the last completed run

    bool integrado() const { return modoIntegrado == 2; }
};

// Where a run works and where the program lives.
struct Carpetas {
    std::filesystem::path trabajo;  // the working folder with the tables
    std::filesystem::path programa; // the executable's folder (SENEMATERIAS.DBF, Quintara.ini)
};

// How a run ended (an error ends it by throwing Error instead).
enum class FinTraspaso {
    Completado,      // "Proceso finalizado" shown; the buttons are to be disabled
    NoExisteArchivo, // "No existe archivo" shown; in integrated mode the window is to close
    SalidaForzada,   // the user forced the exit in the level and course dialog; the program ends
    SinPeriodos      // the import found no PERIODOS.DBF; nothing written
};

// The working folder: C:\QTEMP on Windows; elsewhere $QTEMP, by default QTEMP in the user's home.
std::filesystem::path CarpetaTrabajoPorDefecto();
// The folder where a file dialog starts: the first of the folders remembered (the one of the Séneca file just
// chosen, the dialog's own from last time) that still is one; else the working folder's "seneca" subfolder,
// else the working folder, else the user's documents folder (given by the system), which a fresh computer
// has even before the timetable product made its working folder.
std::filesystem::path CarpetaInicialDialogo(const std::vector<std::filesystem::path>& recordadas,
                                            const std::filesystem::path& trabajo,
                                            const std::filesystem::path& documentos);
// Where one program's file dialogs start: each where the user left it last time (kept in the user's settings,
// which the front end reads and writes), the planning file's in the folder of the Séneca file just chosen;
// then as CarpetaInicialDialogo() goes on.
class CarpetasDialogo {
public:
    explicit CarpetasDialogo(std::filesystem::path trabajo) : trabajo_(std::move(trabajo)) {}

    // guardada: the dialog's folder in the user's settings; documentos: the user's documents folder.
    std::filesystem::path inicial(DialogoFichero dialogo, const std::filesystem::path& guardada,
                                  const std::filesystem::path& documentos) const;
    // Notes the file chosen in the dialog; returns its folder, to keep in the user's settings.
    std::filesystem::path elegido(DialogoFichero dialogo, const std::filesystem::path& fichero);

private:
    std::filesystem::path trabajo_;
    std::filesystem::path seneca_; // folder of the Séneca file chosen last in this program
};

// The reference subject table of a program in the given folder: the one beside it, else the one installed
// with it in the data folder (TRANSZENTAR_DATOS, relative to the program's folder); when neither exists,
// the one beside it, so that the error names the usual place.
std::filesystem::path RutaSenematerias(const std::filesystem::path& programa);
