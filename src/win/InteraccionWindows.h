#pragma once
#include "comun/Interaccion.h"
#include "comun/Sesion.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

// The runs' user as the Windows program sees it: the program's own boxes, the system's file dialogs and
// the two run windows, the wait cursor while working and the normal cursor over every window that asks.
// Each file dialog starts in the folder where the user left it last time (kept in the user's settings,
// HKCU\Software\TransZentarPlanif), the planning file's in the folder of the Séneca file just chosen.
class InteraccionWindows : public Interaccion {
public:
    // sesion: the mode decides whether the final message says where the result is.
    InteraccionWindows(HWND ventana, const SesionTraspaso& sesion, std::filesystem::path carpetaTrabajo);

    void mensaje(const std::string& texto, TipoMensaje tipo) override;
    // The final box as DecidirCajaFinal() makes it: outside integrated mode "Ver informe" and "Ver horarios"
    // open the run's files in the user's browser and leave the box open.
    void mensajeFinal(const std::string& texto, const std::string& detalle) override;
    bool preguntar(const std::string& titulo, const std::string& texto) override;
    std::optional<std::filesystem::path> elegirFichero(DialogoFichero dialogo) override;
    void mostrarCursos(ControlCursos& cursos) override;
    void mostrarMarcos(Plantillas& plantillas) override;
    void ocupado(bool activo) override;

    // Whether the wait cursor is on.
    bool estaOcupado() const { return nivelOcupado_ > 0; }
    // The caller's window has gone: the open boxes close and every further request ends the run.
    void abandonar();
    // The window a box or dialog is to be shown over: the program's window in front.
    HWND encima() const;

private:
    void comprobarAbandono() const;
    // Runs a request to the user with the normal cursor.
    template <typename Peticion> auto conCursorNormal(Peticion peticion);

    HWND ventana_;
    const SesionTraspaso& sesion_;
    CarpetasDialogo carpetas_;
    int nivelOcupado_ = 0;
    bool abandonado_ = false;
};

// A box of the program with one "Aceptar" button and the critical icon: the errors that end a run.
void MostrarError(HWND dueno, const std::string& texto);
