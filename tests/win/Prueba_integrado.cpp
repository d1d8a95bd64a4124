// Under wine with a screen (Xvfb): the desktop program started as the timetable product starts it, with
// a direction and the handle of a window of another process (llamador_prueba), lives inside that
// window and, however it closes, ends its process leaving the result code in Quintara.ini beside it.
#include "Escenario.h"
#include "PruebaEscritorio.h"
#include "Usuario.h"

#include "apoyo/Apoyo.h"
#include "win/Controles.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

// The caller's window: a plain window of another process, which prints its handle.
class Llamador {
public:
    Llamador() : proceso_(fs::absolute(LLAMADOR), {}, true), manejador_(proceso_.linea())
    {
        ventana_ = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoul(manejador_, nullptr, 16)));
    }

    HWND ventana() const { return ventana_; }
    std::wstring manejador() const { return fs::path(manejador_).wstring(); }
    SIZE cliente() const
    {
        RECT area{};
        ::GetClientRect(ventana_, &area);
        return {area.right, area.bottom};
    }
    // Its client area resized, as the user resizes the product's window.
    void redimensionar(int ancho, int alto) const
    {
        RECT lugar{0, 0, ancho, alto};
        ::AdjustWindowRect(&lugar, WS_OVERLAPPEDWINDOW, FALSE);
        ::SetWindowPos(ventana_, nullptr, 0, 0, lugar.right - lugar.left, lugar.bottom - lugar.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The window destroys itself, as the product's window does when the product ends.
    void cerrar() const { ::PostMessageW(ventana_, WM_CLOSE, 0, 0); }

private:
    Proceso proceso_;
    std::string manejador_;
    HWND ventana_ = nullptr;
};

SIZE Tamano(HWND ventana)
{
    RECT area{};
    ::GetClientRect(ventana, &area);
    return {area.right, area.bottom};
}

bool Iguales(SIZE a, SIZE b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

// One integrated run: the scenario, the caller's window and the program started on it.
struct Integrado {
    Escenario escenario;
    Llamador llamador;
    std::unique_ptr<Proceso> programa;
    std::unique_ptr<Usuario> usuario;

    // The main window, once it lives inside the caller's window: a borderless child that fills it.
    HWND incrustada() const
    {
        HWND hija = nullptr;
        const bool dentro = EsperarQue([&] {
            hija = ::FindWindowExW(llamador.ventana(), nullptr, ClaseVentana::kPrincipal, nullptr);
            return (hija && ::IsWindowVisible(hija) && Iguales(Tamano(hija), llamador.cliente())) ||
                   !programa->vivo();
        });
        if (!dentro || !programa->vivo())
            throw std::runtime_error("la ventana no se incrustó en la del llamador" +
                                     std::string(programa->vivo() ? "" : ": el programa terminó"));
        const auto estilo = static_cast<DWORD>(::GetWindowLongPtrW(hija, GWL_STYLE));
        if (!(estilo & WS_CHILD) || (estilo & (WS_CAPTION | WS_THICKFRAME)))
            throw std::runtime_error("la ventana incrustada no es una hija sin borde");
        return hija;
    }
};

void Salir(Integrado& run)
{
    // Follows the caller's size, then "&Salir" closes it.
    const HWND principal = run.incrustada();
    run.llamador.redimensionar(760, 340);
    EXPECT_TRUE(EsperarQue([&] {
        return Iguales(Tamano(principal), SIZE{760, 340});
    })) << "no siguió el tamaño del llamador: "
        << Tamano(principal).cx << " x " << Tamano(principal).cy;
    Pulsar(principal, IdControl::kSalir);
}

void ImportacionCompleta(Integrado& run)
{
    run.incrustada();
    run.usuario->aceptar(kSenecaImportar);
    run.usuario->elegirFichero(kDialogoSeneca, run.escenario.seneca() / "seneca.xml");
    run.usuario->aceptar(kFinalizado);
    EXPECT_TRUE(fs::exists(run.escenario.seneca() / "ResultadoZentarseneca.xml"));
}

void FicheroCancelado(Integrado& run)
{
    run.incrustada();
    run.usuario->aceptar(kAviso);
    run.usuario->aceptar(kSeneca);
    run.usuario->cancelarFichero(kDialogoSeneca);
    run.usuario->aceptar(kNoExiste);
}

void ManejadorQueNoEsVentana(Integrado& run)
{
    // The Spanish box names the handle; the window stays an ordinary one, which "&Salir" closes.
    const HWND caja = run.usuario->siguiente(ClaseVentana::kCaja);
    const std::wstring texto = Texto(Control(caja, IdControl::kTextoCaja));
    EXPECT_NE(texto.find(L"BEEF"), std::wstring::npos) << Utf8(texto);
    run.usuario->cerrarCon(caja, IDOK, "la caja del manejador erróneo");
    std::vector<HWND> vistas;
    Pulsar(EsperarVentana(*run.programa, ClaseVentana::kPrincipal, vistas), IdControl::kSalir);
}

void LlamadorCerrado(Integrado& run)
{
    run.incrustada();
    run.llamador.cerrar();
}

} // namespace

struct CasoIntegrado {
    const char* nombre;
    const wchar_t* direccion;
    bool manejadorValido; // the caller's handle, or one that is no window
    bool importable;      // working tables and a computed timetable are there
    std::function<void(Integrado&)> usuario;
    const char* codigo; // "Transformado" once the process has ended
};

// Named in the test list by its name alone.
void PrintTo(const CasoIntegrado& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

class ModoIntegrado : public Escritorio, public testing::WithParamInterface<CasoIntegrado> {};

TEST_P(ModoIntegrado, TerminaElProcesoYDejaElCodigo)
{
    const CasoIntegrado& caso = GetParam();
    Integrado run;
    if (caso.importable)
        run.escenario.prepararImportacion("centro-ejemplo");
    else
        run.escenario.copiarCentro("centro-ejemplo");
    // An earlier run left a success: no way of ending may let the caller read it again.
    EscribirFichero(run.escenario.ini(), "[Transformadores]\nTransformado=1\n");
    run.programa =
        run.escenario.arrancar({caso.direccion, caso.manejadorValido ? run.llamador.manejador() : L"BEEF"});
    run.usuario = std::make_unique<Usuario>(*run.programa);
    caso.usuario(run);
    EsperarFin(*run.programa);
    EXPECT_EQ(LeerFichero(run.escenario.ini()),
              std::string("[Transformadores]\nTransformado=") + caso.codigo + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cierres, ModoIntegrado,
    testing::Values(CasoIntegrado{"Salir", L"listar", true, false, Salir, "0"},
                    CasoIntegrado{"TraspasoCompleto", L"importar", true, true, ImportacionCompleta, "1"},
                    CasoIntegrado{"FicheroCancelado", L"exportar", true, false, FicheroCancelado, "-1"},
                    CasoIntegrado{"ManejadorQueNoEsVentana", L"listar", false, false, ManejadorQueNoEsVentana,
                                  "0"},
                    CasoIntegrado{"LlamadorCerrado", L"listar", true, false, LlamadorCerrado, "0"}),
    [](const testing::TestParamInfo<CasoIntegrado>& caso) { return std::string(caso.param.nombre); });
