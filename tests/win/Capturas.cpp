// capturas_windows CARPETA: the three windows of the Windows desktop program as a user sees them
// during an export of the sample school with two time frames, saved as BMP files in CARPETA
// (scripts/capturas-windows runs it under wine and Xvfb and turns them into PNG).
#include "Escenario.h"
#include "Escritorio.h"
#include "Usuario.h"

#include "win/Controles.h"

#include <exception>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void Guardar(HWND ventana, const fs::path& carpeta, const char* nombre)
{
    // Drawn whole before the picture is taken.
    ::RedrawWindow(ventana, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GuardarImagen(ventana, carpeta / nombre);
    std::cout << "guardada " << (carpeta / nombre).string() << "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "uso: capturas_windows CARPETA\n";
        return 2;
    }
    try {
        const fs::path carpeta = fs::absolute(argv[1]);
        Escenario escenario;
        escenario.copiarCentro("centro-dos-marcos");
        const auto programa = escenario.arrancar();
        std::vector<HWND> vistas;
        const HWND principal = EsperarVentana(*programa, ClaseVentana::kPrincipal, vistas);
        Guardar(principal, carpeta, "ventana-principal-windows.bmp");

        Pulsar(principal, IdControl::kExportar);
        Usuario usuario(*programa);
        usuario.abrirExportacion(escenario.seneca());
        usuario.darNiveles(LeerNiveles(Centro("centro-dos-marcos") / "niveles.csv"),
                           [&](HWND cursos) { Guardar(cursos, carpeta, "niveles-y-cursos-windows.bmp"); });
        usuario.elegirMarco(fs::path(kPrimerMarco).wstring(),
                            [&](HWND marcos) { Guardar(marcos, carpeta, "marcos-horarios-windows.bmp"); });
        usuario.cerrarCon(usuario.caja(kFinalizado), IDOK, "Proceso finalizado");
        Pulsar(principal, IdControl::kSalir);
        DWORD estado = 1;
        return programa->esperarFin(estado) && estado == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "capturas_windows: " << e.what() << "\n";
        return 1;
    }
}
