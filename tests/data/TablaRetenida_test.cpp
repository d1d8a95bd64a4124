#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "apoyo/Proceso.h"
#include "base/Error.h"
#include "data/Fichero.h"
#include "data/Tabla.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

// A table that another program holds, on every system: the other program is this test program run
// again, which opens the table and keeps it until told to let it go.

namespace fs = std::filesystem;

namespace {

constexpr const char* kCarpeta = "TZP_PRUEBA_RETENER_CARPETA";
constexpr const char* kModo = "TZP_PRUEBA_RETENER_MODO";
constexpr auto kEspera = std::chrono::seconds(60);

bool Esperar(const fs::path& fichero)
{
    const auto limite = std::chrono::steady_clock::now() + kEspera;
    while (!fs::exists(fichero) && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(fichero);
}

// The other program: with the table layer's own lock ("tabla"), or plainly opened for reading, as a
// program that knows nothing of locks keeps a file ("abierta").
class OtroPrograma {
public:
    OtroPrograma(const fs::path& carpeta, const std::string& modo) : carpeta_(carpeta)
    {
        FijarVariable(kCarpeta, carpeta.string());
        FijarVariable(kModo, modo);
        proceso_.emplace(std::vector<std::string>{RutaDelPrograma().string(), "--gtest_also_run_disabled_tests",
                                                  "--gtest_filter=DISABLED_OtroPrograma.RetieneLaTabla"});
        listo_ = Esperar(carpeta_ / "listo");
    }
    OtroPrograma(const OtroPrograma&) = delete;
    OtroPrograma& operator=(const OtroPrograma&) = delete;
    ~OtroPrograma()
    {
        EscribirFichero(carpeta_ / "fin", "");
        proceso_->esperar();
        fs::remove(carpeta_ / "listo");
        fs::remove(carpeta_ / "fin");
    }
    bool listo() const { return listo_; }

private:
    fs::path carpeta_;
    std::optional<ProcesoEnCurso> proceso_;
    bool listo_ = false;
};

const std::vector<Campo> kCampos = {CampoCaracter("ABREV", 4)};

std::string EnUso(const fs::path& carpeta)
{
    return "La tabla PROFT está en uso por otro programa (" + (carpeta / "PROFT.DBF").string() +
           "): cierre Quintara o el programa que tenga abierta la tabla y vuelva a intentarlo.";
}

} // namespace

// Run only as the other program of the tests below.
TEST(DISABLED_OtroPrograma, RetieneLaTabla)
{
    const char* carpeta = std::getenv(kCarpeta);
    const char* modo = std::getenv(kModo);
    ASSERT_TRUE(carpeta != nullptr && modo != nullptr);
    const fs::path ruta = RutaUtf8(carpeta);
    std::optional<Tabla> tabla;
    std::ifstream abierta;
    if (std::string(modo) == "tabla")
        tabla.emplace(Tabla::abrir(ruta, "PROFT"));
    else
        abierta.open(ruta / "PROFT.DBF", std::ios::binary);
    EscribirFichero(ruta / "listo", "");
    EXPECT_TRUE(Esperar(ruta / "fin"));
}

TEST(TablaRetenida, OtroProgramaConLaTablaAbiertaYBloqueadaLaRetieneSinQueSeToque)
{
    CarpetaTemporal carpeta;
    CrearTablaPrueba(carpeta.ruta(), "PROFT", kCampos, {{"AAA"}});
    const std::string antes = LeerFichero(carpeta / "PROFT.DBF");
    {
        const OtroPrograma otro(carpeta.ruta(), "tabla");
        ASSERT_TRUE(otro.listo());
        EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "PROFT", Acceso::Compartido); }),
                  EnUso(carpeta.ruta()));
        EXPECT_EQ(MensajeDe([&] { Tabla::rehacer(carpeta.ruta(), "PROFT", kCampos).cerrar(); }),
                  EnUso(carpeta.ruta()));
        EXPECT_EQ(MensajeDe([&] { Tabla::borrar(carpeta.ruta(), "PROFT"); }), EnUso(carpeta.ruta()));
        EXPECT_EQ(LeerFichero(carpeta / "PROFT.DBF"), antes);
    }
    EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "PROFT"));
    EXPECT_EQ(Contenido(carpeta.ruta()), std::set<std::string>{"PROFT.DBF"});
}

// A program that keeps the table open without locking it: where the system lets a file open elsewhere be
// replaced (POSIX), the table is rebuilt; where it does not (Windows), that is told as a table in use
// before anything is written, and no temporary file is left.
TEST(TablaRetenida, OtroProgramaConLaTablaAbiertaSinBloqueo)
{
    CarpetaTemporal carpeta;
    CrearTablaPrueba(carpeta.ruta(), "PROFT", kCampos, {{"AAA"}});
    const std::string antes = LeerFichero(carpeta / "PROFT.DBF");
    {
        const OtroPrograma otro(carpeta.ruta(), "abierta");
        ASSERT_TRUE(otro.listo());
        EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "PROFT", Acceso::Compartido));
        const std::string rehacer = MensajeDe([&] { Tabla::rehacer(carpeta.ruta(), "PROFT", kCampos).cerrar(); });
        if (kRenombraAbierto) {
            EXPECT_EQ(rehacer, "(sin error)");
        } else {
            EXPECT_EQ(rehacer, EnUso(carpeta.ruta()));
            EXPECT_EQ(LeerFichero(carpeta / "PROFT.DBF"), antes);
        }
    }
    EXPECT_EQ(Contenido(carpeta.ruta()), std::set<std::string>{"PROFT.DBF"});
}
