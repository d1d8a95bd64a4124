#pragma once
#include "app/EjecutorModal.h"
#include "comun/Interaccion.h"
#include "comun/ModoIntegrado.h"
#include "comun/Sesion.h"

#include <QPointer>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

// The runs' user as the desktop program sees it: modal message boxes, file dialogs and the two
// dialog windows, the wait cursor while working and the normal cursor over every dialog.
// Each file dialog starts in the folder where the user left it last time (kept in the user's own
// settings), the planning file's in the folder of the Séneca file just chosen.
class InteraccionQt : public EjecutorModal, public Interaccion {
    Q_OBJECT
public:
    // sesion: the mode decides whether the final message says where the result is.
    InteraccionQt(QWidget* ventana, const SesionTraspaso& sesion, std::filesystem::path carpetaTrabajo);
    ~InteraccionQt() override;

    void mensaje(const std::string& texto, TipoMensaje tipo) override;
    // The final box as DecidirCajaFinal() makes it: outside integrated mode "Ver informe" and "Ver horarios"
    // open the run's files in the user's browser and leave the box open.
    void mensajeFinal(const std::string& texto, const std::string& detalle) override;
    bool preguntar(const std::string& titulo, const std::string& texto) override;
    std::optional<std::filesystem::path> elegirFichero(DialogoFichero dialogo) override;
    void mostrarCursos(ControlCursos& cursos) override;
    void mostrarMarcos(Plantillas& plantillas) override;
    void ocupado(bool activo) override;

    // The caller's window has gone: the open dialogs close and every further request ends the run.
    void abandonar();

    // Runs a modal dialog with the normal cursor, ending it early if the run is abandoned.
    int ejecutarModal(QDialog& dialogo) override;

private:
    void comprobarAbandono() const;
    QWidget* encima() const;
    // ver: the buttons that open a file, beside OK; verPorDefecto: the first of them is the default.
    void caja(const std::string& texto, const std::string& detalle, const std::vector<BotonVer>& ver = {},
              bool verPorDefecto = false);

    QWidget* ventana_;
    const SesionTraspaso& sesion_;
    CarpetasDialogo carpetas_;
    int nivelOcupado_ = 0;
    bool abandonado_ = false;
    std::vector<QPointer<QDialog>> abiertos_;
};
