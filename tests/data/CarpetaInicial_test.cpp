#include "apoyo/CarpetaTemporal.h"
#include "comun/Sesion.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// A file dialog starts in the first folder remembered that still exists, else in the working folder's
// "seneca", else in the working folder, else in the user's documents: never in the program's own folder.
TEST(CarpetaInicialDialogo, LaPrimeraQueExisteYSiNingunaLosDocumentos)
{
    CarpetaTemporal tmp;
    const fs::path trabajo = tmp / "QTEMP", documentos = tmp / "Documentos", recordada = tmp / "centro";
    struct Caso {
        const char* nombre;
        std::vector<fs::path> crear, recordadas;
        fs::path esperada;
    };
    const Caso casos[] = {
        {"equipo nuevo", {}, {}, documentos},
        {"carpeta de trabajo sin seneca", {trabajo}, {}, trabajo},
        {"con seneca", {trabajo / "seneca"}, {}, trabajo / "seneca"},
        {"recordada que ya no existe", {trabajo / "seneca"}, {tmp / "borrada", {}}, trabajo / "seneca"},
        {"recordada", {trabajo / "seneca", recordada}, {{}, recordada}, recordada},
    };
    for (const Caso& caso : casos) {
        fs::remove_all(trabajo);
        fs::remove_all(recordada);
        for (const fs::path& carpeta : caso.crear)
            fs::create_directories(carpeta);
        EXPECT_EQ(CarpetaInicialDialogo(caso.recordadas, trabajo, documentos), caso.esperada) << caso.nombre;
    }
}

// Each dialog starts where it was left; the planning one, where the Séneca file was just chosen.
TEST(CarpetasDialogo, LaPlanificacionEmpiezaJuntoAlFicheroDeSenecaRecienElegido)
{
    CarpetaTemporal tmp;
    const fs::path centro = tmp / "centro", antes = tmp / "antes", documentos = tmp / "Documentos";
    fs::create_directories(centro);
    fs::create_directories(antes);
    CarpetasDialogo carpetas(tmp / "QTEMP");
    EXPECT_EQ(carpetas.inicial(DialogoFichero::Planificacion, antes, documentos), antes);
    EXPECT_EQ(carpetas.elegido(DialogoFichero::Seneca, centro / "seneca.xml"), centro);
    EXPECT_EQ(carpetas.inicial(DialogoFichero::Planificacion, antes, documentos), centro);
    EXPECT_EQ(carpetas.inicial(DialogoFichero::Seneca, antes, documentos), antes);
    // A planning file chosen elsewhere is kept in the settings, and leaves the Séneca folder as it was.
    EXPECT_EQ(carpetas.elegido(DialogoFichero::Planificacion, antes / "plan.xml"), antes);
    EXPECT_EQ(carpetas.inicial(DialogoFichero::Planificacion, antes, documentos), centro);
}
