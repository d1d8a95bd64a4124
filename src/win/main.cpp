/*
 * Program entry: it initialises the common controls, builds the main window from the UTF-8 command
 * line and the default folders, shows it and runs the main loop, whose result is the exit code. An
 * exception thrown while building, showing or running is shown in an ownerless error box, and the
 * program exits with 1.
 */
#include "base/ErrorSistema.h"
#include "win/Bucle.h"
#include "win/InteraccionWindows.h"
#include "win/Recursos.h"
#include "win/VentanaPrincipal.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

namespace {

// The command line without the program's name, UTF-8.
std::vector<std::string> Parametros()
{
    int cuantos = 0;
    LPWSTR* argumentos = CommandLineToArgvW(GetCommandLineW(), &cuantos);
    std::vector<std::string> parametros;
    // Starting at 1 skips the program's name in element 0.
    for (int i = 1; i < cuantos; ++i)
        parametros.push_back(Utf8(argumentos[i]));
    // The array from CommandLineToArgvW is freed with LocalFree once it has been copied.
    LocalFree(argumentos);
    return parametros;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const INITCOMMONCONTROLSEX controles{sizeof(INITCOMMONCONTROLSEX),
                                         ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controles);
    try {
        VentanaPrincipal ventana(Parametros(), {CarpetaTrabajoPorDefecto(), CarpetaPrograma()});
        ventana.mostrar();
        return BuclePrincipal();
    } catch (const std::exception& e) {
        MostrarError(nullptr, MensajeError(e));
        return 1;
    }
}
