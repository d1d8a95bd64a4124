/*
 * Drives the main window's logic through a fake view that notes each request, with export and
 * import runs that note themselves and end as a test says. Without parameters each button runs its
 * own transfer and no result file is written. With a direction and a host handle the window embeds
 * itself, runs that direction on show, and on closing writes the result to Quintara.ini, asking to
 * retry while it cannot. Also covered: a host refusing the window, a failed run, and a host lost
 * before or during the run or the question.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "base/Ruta.h"
#include "comun/ControlPrincipal.h"
#include "comun/ModoIntegrado.h"
#include "comun/TextosVentanas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::string kFallo = "el XML de Séneca no se puede leer";

// A main window that notes what its logic asks of it, as one line each. Closing it ends the logic, as a
// real window's closing does.
class VistaAnotada : public VistaPrincipal {
public:
    std::vector<std::string> anotado;
    ControlPrincipal* control = nullptr;
    // When false, incrustar throws as if the host window did not exist, a failure the logic must
    // survive.
    bool incrustable = true;
    std::deque<bool> respuestas;       // to the question about Quintara.ini, in turn
    std::function<void()> alPreguntar; // what happens while that question is shown
    std::string pregunta;

    void incrustar(std::uint32_t anfitrion) override
    {
        if (!incrustable) throw Error(VentanaInexistente(anfitrion));
        anotar("incrustar " + IdentificadorHex(anfitrion));
    }
    void mostrarError(const std::string& texto) override { anotar("error " + texto); }
    void fijarTemaAyuda(int tema) override { anotar("tema " + std::to_string(tema)); }
    void abrirAyuda(int tema) override { anotar("ayuda " + std::to_string(tema)); }
    void desactivarDirecciones() override { anotar("desactivar"); }
    // Calls terminar so closing ends the logic as a real window would; control must be set before
    // any close.
    void cerrar() override
    {
        anotar("cerrar");
        control->terminar();
    }
    // Keeps the question text with its error and answers from respuestas in turn; once they run
    // out every answer is no, which ends any retry loop.
    bool reintentar(const std::string& texto, const std::string& error) override
    {
        anotar("reintentar");
        pregunta = texto + "\n" + error;
        if (alPreguntar) alPreguntar();
        const bool respuesta = !respuestas.empty() && respuestas.front();
        if (!respuestas.empty()) respuestas.pop_front();
        return respuesta;
    }
    void abandonarTraspaso() override { anotar("abandonar"); }
    void terminarPrograma(int estado) override { anotar("fin " + std::to_string(estado)); }

private:
    void anotar(std::string linea) { anotado.push_back(std::move(linea)); }
};

// The logic over that window, with runs that note themselves and end as told (or throw kFallo when told
// nothing). programa is the folder of Quintara.ini; incrustable, whether the caller's window takes it.
struct Ventana {
    VistaAnotada vista;
    // Runs end without periods unless a test sets another end; an empty optional makes the run
    // throw kFallo instead.
    std::optional<FinTraspaso> fin = FinTraspaso::SinPeriodos;
    std::function<void()> duranteTraspaso;
    // Declared after vista, so the view exists before the logic that is given it is built.
    ControlPrincipal control;

    Ventana(std::vector<std::string> parametros, const std::filesystem::path& programa, bool incrustable = true)
        : control(std::move(parametros), programa, vista,
                  {[this] { return traspaso("exporta"); }, [this] { return traspaso("importa"); }})
    {
        vista.control = &control;
        vista.incrustable = incrustable;
        // Called as on a real form's creation; with parameters it tries to embed in the host,
        // noting "incrustar" or an error.
        control.FormCreate();
    }

    // Notes which direction ran, lets the test act mid-run (set a result, close the host), then
    // ends as fin says.
    FinTraspaso traspaso(const std::string& cual)
    {
        vista.anotado.push_back(cual);
        if (duranteTraspaso) duranteTraspaso();
        if (!fin) throw Error(kFallo);
        return *fin;
    }
};

const std::string kTemaPrincipal = "tema " + std::to_string(TemaAyuda::Principal);
const std::string kTemaImportar = "tema " + std::to_string(TemaAyuda::Importar);

// The ini text expected after an integrated run; Quintara(1) gives a Transformadores section with
// Transformado=1.
std::string Quintara(int resultado)
{
    return "[Transformadores]\nTransformado=" + std::to_string(resultado) + "\n";
}

} // namespace

// Import shows its own help topic while it runs and export the main one, both returning to the
// main topic after. The help button opens the contents, and closing ends with status 0 and no ini
// file.
TEST(ControlPrincipal, SinParametrosCadaBotonCorreSuTraspasoYNoSeDejaResultado)
{
    CarpetaTemporal programa;
    Ventana ventana({}, programa.ruta());
    EXPECT_FALSE(ventana.control.pideModoIntegrado());
    ventana.control.BImportarClick();
    ventana.control.BExportarClick();
    ventana.control.Button1Click();
    ventana.vista.cerrar();
    EXPECT_THAT(ventana.vista.anotado,
                ElementsAre(kTemaImportar, "importa", kTemaPrincipal, kTemaPrincipal, "exporta", kTemaPrincipal,
                            "ayuda " + std::to_string(TemaAyuda::Contenido), "cerrar", "fin 0"));
    EXPECT_FALSE(std::filesystem::exists(programa / "Quintara.ini"));
}

TEST(ControlPrincipal, ConDosParametrosSeIncrustaYCorreLaDireccionPedida)
{
    // Directions are matched regardless of case; listar embeds the window but runs no transfer
    // when shown.
    const std::pair<const char*, const char*> casos[] = {
        {"EXPORTAR", "exporta"}, {"importar", "importa"}, {"listar", nullptr}};
    for (const auto& [direccion, traspaso] : casos) {
        CarpetaTemporal programa;
        Ventana ventana({direccion, "1a2b"}, programa.ruta());
        EXPECT_TRUE(ventana.control.sesion().integrado());
        // Drops what construction noted, the embedding, so only FormShow's steps are checked.
        ventana.vista.anotado.clear();
        ventana.control.FormShow();
        if (traspaso) {
            EXPECT_THAT(ventana.vista.anotado, testing::Contains(traspaso)) << direccion;
        } else {
            EXPECT_THAT(ventana.vista.anotado, IsEmpty()) << direccion;
        }
    }
}

TEST(ControlPrincipal, SinIncrustarseLaVentanaSigueYElResultadoSeDejaIgualmente)
{
    // The handle is given with and without the 0x prefix; embedding fails either way because this
    // view refuses it.
    for (const char* anfitrion : {"1A2B", "0x1A2B"}) {
        CarpetaTemporal programa;
        Ventana ventana({"exportar", anfitrion}, programa.ruta(), false);
        ASSERT_EQ(ventana.vista.anotado.size(), 1u) << anfitrion;
        EXPECT_THAT(ventana.vista.anotado[0], HasSubstr("error ")) << anfitrion;
        EXPECT_FALSE(ventana.control.sesion().integrado());
        // Ordinary mode as far as the run goes, but the caller still reads a result.
        EXPECT_TRUE(ventana.control.pideModoIntegrado());
        ventana.fin = FinTraspaso::Completado;
        ventana.control.FormShow();
        // After a completed run in ordinary mode the window disables its direction buttons and
        // stays open.
        EXPECT_EQ(ventana.vista.anotado.back(), "desactivar");
        ventana.vista.cerrar();
        EXPECT_EQ(ventana.vista.anotado.back(), "fin 0");
        // The result written is 0 because no run set resultadoTraspaso.
        EXPECT_EQ(LeerFichero(programa / "Quintara.ini"), Quintara(0));
    }
}

TEST(ControlPrincipal, TrasElTraspasoLaVentanaHaceLoQueDecideElModo)
{
    struct Caso {
        std::vector<std::string> parametros;
        FinTraspaso fin;
        std::vector<std::string> despues; // after the run and the help topic given back
        int resultado;                    // left in Quintara.ini
    };
    // A completed run disables the directions, and an integrated one also closes, leaving the 1 it
    // set. A forced exit or a missing file closes and leaves 0. A run without periods leaves the
    // window as it was.
    const Caso casos[] = {{{}, FinTraspaso::Completado, {"desactivar"}, 0},
                          {{"listar", "1A2B"}, FinTraspaso::Completado, {"desactivar", "cerrar", "fin 0"}, 1},
                          {{}, FinTraspaso::SalidaForzada, {"cerrar", "fin 0"}, 0},
                          {{"listar", "1A2B"}, FinTraspaso::NoExisteArchivo, {"cerrar", "fin 0"}, 0},
                          {{}, FinTraspaso::SinPeriodos, {}, 0}};
    for (const Caso& caso : casos) {
        CarpetaTemporal programa;
        Ventana ventana(caso.parametros, programa.ruta());
        ventana.fin = caso.fin;
        // Only completed runs set a result, so every other case expects 0 in the ini file.
        ventana.duranteTraspaso = [&] {
            if (caso.fin == FinTraspaso::Completado) ventana.control.sesion().resultadoTraspaso = 1;
        };
        ventana.vista.anotado.clear();
        ventana.control.BExportarClick();
        std::vector<std::string> esperado = {kTemaPrincipal, "exporta", kTemaPrincipal};
        esperado.insert(esperado.end(), caso.despues.begin(), caso.despues.end());
        EXPECT_EQ(ventana.vista.anotado, esperado) << static_cast<int>(caso.fin);
        // Only an integrated run leaves a result, and only once the window has closed.
        const std::filesystem::path ini = programa / "Quintara.ini";
        if (caso.parametros.empty()) {
            EXPECT_FALSE(std::filesystem::exists(ini));
        } else {
            EXPECT_EQ(LeerFichero(ini), Quintara(caso.resultado));
        }
    }
}

TEST(ControlPrincipal, UnTraspasoFallidoSeMuestraYLaVentanaSigue)
{
    CarpetaTemporal programa;
    Ventana ventana({}, programa.ruta());
    // With no end set the run throws kFallo, which appears as an error before the main topic
    // returns.
    ventana.fin.reset();
    ventana.control.BImportarClick();
    EXPECT_THAT(ventana.vista.anotado, ElementsAre(kTemaImportar, "importa", "error " + kFallo, kTemaPrincipal));
}

TEST(ControlPrincipal, PerdidoElAnfitrionDuranteElTraspasoTodoTerminaSinMasAvisos)
{
    CarpetaTemporal programa;
    Ventana ventana({"importar", "1A2B"}, programa.ruta());
    ventana.fin.reset();
    // The host closes while the run is under way, and the run then fails with kFallo.
    ventana.duranteTraspaso = [&] { ventana.control.anfitrionCerrado(); };
    ventana.vista.anotado.clear();
    ventana.control.FormShow();
    // No error box, no help topic for a window that is gone, and the program ends once.
    EXPECT_THAT(ventana.vista.anotado, ElementsAre(kTemaImportar, "importa", "abandonar", "fin 0"));
    ventana.vista.cerrar();
    EXPECT_EQ(ventana.vista.anotado.back(), "cerrar");
    // The result is still written, as 0, since the failed run set none.
    EXPECT_EQ(LeerFichero(programa / "Quintara.ini"), Quintara(0));
}

TEST(ControlPrincipal, SinPoderDejarElResultadoSePreguntaHastaQueSeDejaOSeRenuncia)
{
    struct Caso {
        std::deque<bool> respuestas;
        bool carpetaAlTercerIntento; // the user makes the folder writable while the third question is shown
        int preguntas, estado;
    };
    // One no gives up after a single question with status 1. Retry, retry, no asks three times and
    // ends with 1. In the third case the folder is made during the third question, so that retry
    // writes the file and ends with 0.
    const Caso casos[] = {
        {{false}, false, 1, 1}, {{true, true, false}, false, 3, 1}, {{true, true, true}, true, 3, 0}};
    for (const Caso& caso : casos) {
        CarpetaTemporal carpeta;
        // The program folder is missing, so writing Quintara.ini fails until a case creates it.
        const std::filesystem::path programa = carpeta / "falta";
        Ventana ventana({"exportar", "1A2B"}, programa);
        ventana.vista.respuestas = caso.respuestas;
        int preguntas = 0;
        ventana.vista.alPreguntar = [&] {
            if (++preguntas == 3 && caso.carpetaAlTercerIntento) std::filesystem::create_directory(programa);
        };
        // Closing is what writes the result, and so what raises the questions.
        ventana.vista.cerrar();
        EXPECT_EQ(preguntas, caso.preguntas);
        EXPECT_EQ(ventana.vista.anotado.back(), "fin " + std::to_string(caso.estado));
        EXPECT_THAT(ventana.vista.pregunta, HasSubstr(RutaTexto(programa / "Quintara.ini")));
        EXPECT_EQ(std::filesystem::exists(programa / "Quintara.ini"), caso.estado == 0);
    }
}

TEST(ControlPrincipal, PerdidoElAnfitrionNadaSePreguntaYElProgramaTermina)
{
    CarpetaTemporal carpeta;
    // Before the question: none is shown.
    Ventana antes({"exportar", "1A2B"}, carpeta / "falta");
    antes.control.anfitrionCerrado();
    EXPECT_THAT(antes.vista.anotado, ElementsAre("incrustar 1A2B", "abandonar", "fin 1"));
    // While it is shown: a "Reintentar" that comes after is not obeyed.
    Ventana durante({"exportar", "1A2B"}, carpeta / "falta");
    durante.vista.respuestas = {true};
    durante.vista.alPreguntar = [&] { durante.control.anfitrionCerrado(); };
    durante.vista.cerrar();
    EXPECT_THAT(durante.vista.anotado,
                ElementsAre("incrustar 1A2B", "cerrar", "reintentar", "abandonar", "fin 1"));
}
