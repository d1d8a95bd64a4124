#include "comun/ControlPrincipal.h"

#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "comun/ModoIntegrado.h"
#include "comun/TextosVentanas.h"

#include <cstdio>
#include <optional>
#include <utility>

ControlPrincipal::ControlPrincipal(std::vector<std::string> parametros, std::filesystem::path programa,
                                   VistaPrincipal& vista, Traspasos traspasos)
    : parametros_(std::move(parametros)), programa_(std::move(programa)), vista_(vista),
      traspasos_(std::move(traspasos))
{
}

bool ControlPrincipal::pideModoIntegrado() const
{
    return parametros_.size() == kParametrosIntegrado;
}

void ControlPrincipal::FormCreate()
{
    sesion_.resultadoTraspaso = 0;
    if (!pideModoIntegrado()) return;
    try {
        vista_.incrustar(IdentificadorDeVentana(parametros_.at(1)));
        sesion_.modoIntegrado = static_cast<int>(parametros_.size());
    } catch (const std::exception& e) {
        // Not attached: the window keeps its border and no result code is written at close.
        vista_.mostrarError(MensajeError(e));
    }
}

void ControlPrincipal::FormShow()
{
    switch (DireccionPedida(parametros_.at(0))) {
    case Direccion::Importar:
        BImportarClick();
        break;
    case Direccion::Exportar:
        BExportarClick();
        break;
    case Direccion::Ninguna:
        break;
    }
}

void ControlPrincipal::BExportarClick()
{
    ejecutar(TemaAyuda::Principal, traspasos_.exportar);
}

void ControlPrincipal::BImportarClick()
{
    ejecutar(TemaAyuda::Importar, traspasos_.importar);
}

void ControlPrincipal::Button1Click()
{
    vista_.abrirAyuda(TemaAyuda::Contenido);
}

void ControlPrincipal::ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso)
{
    // F1 in the run's windows, and in this one while it runs, opens the run's own help.
    vista_.fijarTemaAyuda(temaAyuda);
    std::optional<FinTraspaso> resultado;
    try {
        resultado = traspaso();
    } catch (const std::exception& e) {
        if (!terminado_) vista_.mostrarError(MensajeError(e));
    }
    // Ended meanwhile (the caller's window is gone): the window may be gone with it.
    if (terminado_) return;
    vista_.fijarTemaAyuda(TemaAyuda::Principal);
    if (!resultado) return;
    const TrasTraspaso despues = DecidirTrasTraspaso(*resultado, sesion_.integrado());
    if (despues.desactivarBotones) vista_.desactivarDirecciones();
    if (despues.cerrar) vista_.cerrar();
}

void ControlPrincipal::terminar()
{
    if (terminado_) return;
    terminado_ = true;
    // Started with two parameters, the program is someone's integrated run: whatever happened, the
    // caller reads the code of this process, never one left by an earlier run.
    vista_.terminarPrograma(pideModoIntegrado() ? dejarResultado() : 0);
}

int ControlPrincipal::dejarResultado()
{
    for (;;) {
        try {
            DejarResultado(programa_, sesion_.resultadoTraspaso);
            return 0;
        } catch (const std::exception& e) {
            if (!reintentarEscritura(MensajeError(e))) {
                std::fprintf(stderr, "%s\n", MensajeError(e).c_str());
                return 1;
            }
        }
    }
}

bool ControlPrincipal::reintentarEscritura(const std::string& error)
{
    // The caller waits for this process to end: every answer, and the loss of its window, ends it.
    if (sinAnfitrion_) return false;
    const bool otraVez =
        vista_.reintentar(TextosCajas::ResultadoNoDejado(RutaTexto(FicheroIni(programa_))), error);
    return otraVez && !sinAnfitrion_;
}

void ControlPrincipal::anfitrionCerrado()
{
    sinAnfitrion_ = true;
    // Closes the windows of a run, or the question about Quintara.ini, which then ends the program.
    vista_.abandonarTraspaso();
    terminar();
}
