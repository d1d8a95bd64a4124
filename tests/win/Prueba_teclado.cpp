// Under wine with a screen (Xvfb): the keyboard of the Windows desktop program where a user could be
// caught out (Enter on a button, the level grid after a refusal, F1 in a copy placed alone), driven from
// another process as in the other desktop tests.
#include "Escenario.h"
#include "PruebaEscritorio.h"
#include "Usuario.h"

#include "apoyo/Apoyo.h"
#include "win/Controles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The control that has the keyboard in the program's thread that owns the window.
HWND Foco(HWND ventana)
{
    GUITHREADINFO hilo{};
    hilo.cbSize = sizeof hilo;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(ventana, nullptr), &hilo)) return nullptr;
    return hilo.hwndFocus;
}

// A key pressed on the control, as the system tells the control that has the focus.
void Tecla(HWND control, WPARAM tecla)
{
    ::PostMessageW(control, WM_KEYDOWN, tecla, 1);
}

} // namespace

TEST_F(Escritorio, IntroPulsaElBotonQueTieneElFoco)
{
    // The keyboard is on the export's OK when the window opens: Enter there starts the export, as Space does.
    Escenario escenario;
    escenario.copiarCentro("centro-ejemplo");
    const auto programa = escenario.arrancar();
    const HWND principal = Principal(*programa);
    const HWND exportar = Control(principal, IdControl::kExportar);
    ASSERT_TRUE(EsperarQue([&] { return Foco(principal) == exportar; })) << "el OK de exportar no tiene el foco";
    Tecla(exportar, VK_RETURN);
    Usuario usuario(*programa);
    usuario.aceptar(kAviso);
    usuario.aceptar(kSeneca);
    usuario.cancelarFichero(kDialogoSeneca);
    usuario.aceptar(kNoExiste);
    Pulsar(principal, IdControl::kSalir);
    EsperarFin(*programa);
}

TEST_F(Escritorio, TrasFaltarUnDatoElCursorEstaEnElPrimeroQueFalta)
{
    // Only the first course's level given: the message names the three courses still incomplete, and the
    // window comes back with its cursor on the first course's number, the forced exit offered.
    Escenario escenario;
    escenario.copiarCentro("centro-ejemplo");
    const auto programa = escenario.arrancar();
    Pulsar(Principal(*programa), IdControl::kExportar);
    Usuario usuario(*programa);
    usuario.abrirExportacion(escenario.seneca());
    const HWND cursos = usuario.siguiente(ClaseVentana::kCursos);
    Pulsar(cursos, IdControl::kNavEditar);
    usuario.teclear(cursos, L"ESO", true);
    // The message comes over the window, which closes once it is answered.
    Pulsar(cursos, IdControl::kOk);
    usuario.aceptar(L"¡Atención! Falta algún Dato\nFalta el NIVEL o el CURSO de:\n"
                    L"1º de Educación Secundaria Obligatoria (6001)\n"
                    L"2º de Educación Secundaria Obligatoria (6002)\n"
                    L"1º de Bachillerato (Ciencias y Tecnología) (6003)");
    EsperarCierre(cursos, "la ventana de niveles y cursos");

    const HWND otra = usuario.siguiente(ClaseVentana::kCursos);
    const HWND rejilla = Control(otra, IdControl::kRejilla);
    EXPECT_TRUE(EsperarQue([&] { return ::IsWindowVisible(Control(otra, IdControl::kSalidaForzada)) != FALSE; }))
        << "la salida forzada no se ofrece";
    Pulsar(otra, IdControl::kNavEditar);
    usuario.teclear(otra, L"1", true);
    EXPECT_TRUE(EsperarQue([&] {
        return Celda(*programa, rejilla, 0, 2) == L"ESO" && Celda(*programa, rejilla, 0, 3) == L"1";
    })) << "lo tecleado no fue al curso del primer curso: "
        << Utf8(Celda(*programa, rejilla, 0, 2)) << "/" << Utf8(Celda(*programa, rejilla, 0, 3));
    Pulsar(otra, IdControl::kSalidaForzada);
    EsperarFin(*programa);
}

TEST_F(Escritorio, F1SinLaCarpetaDeAyudaMuestraLasPaginasDelPrograma)
{
    // A copy of the program placed alone, as in the timetable product's folder: F1 writes the pages built
    // into it into the user's temporary folder, from where the browser opens them.
    wchar_t temporal[MAX_PATH + 1] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temporal), 0u);
    const fs::path copia = fs::path(temporal) / "TransZentarPlanif" / "ayuda";
    fs::remove_all(copia);
    Escenario escenario;
    ASSERT_FALSE(fs::exists(escenario.temporal("ayuda")));
    const auto programa = escenario.arrancar();
    const HWND principal = Principal(*programa);
    Tecla(Control(principal, IdControl::kExportar), VK_F1);
    EXPECT_TRUE(EsperarQue([&] {
        for (const char* pagina : {"indice.html", "exportar.html", "marcos.html", "importar.html"})
            if (!fs::exists(copia / pagina) ||
                LeerFichero(copia / pagina) != LeerFichero(fs::path(PAGINAS_AYUDA) / pagina))
                return false;
        return true;
    })) << "las páginas de ayuda no se escribieron en "
        << Utf8(copia.wstring());
    Pulsar(principal, IdControl::kSalir);
    EsperarFin(*programa);
}
