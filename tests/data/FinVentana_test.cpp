/*
 * Checks FinVentana: terminarCon runs its step once and reports success, a failure caught by
 * proteger or terminarCon ends the window, and relanzar throws the first failure kept, or nothing
 * when there was none.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "comun/FinVentana.h"

#include <gtest/gtest.h>

TEST(FinVentana, ElPasoQueTerminaCorreUnaSolaVez)
{
    int cierresPorFallo = 0, pasos = 0;
    FinVentana fin([&] { ++cierresPorFallo; });
    EXPECT_TRUE(fin.terminarCon([&] { ++pasos; }));
    EXPECT_FALSE(fin.terminarCon([&] { ++pasos; }));
    EXPECT_EQ(pasos, 1);
    EXPECT_EQ(cierresPorFallo, 0);
    EXPECT_NO_THROW(fin.relanzar());
}

TEST(FinVentana, ElPrimerFalloTerminaLaVentanaYSeLanzaTrasElla)
{
    int cierresPorFallo = 0;
    FinVentana fin([&] { ++cierresPorFallo; });
    fin.proteger([] { throw Error("primero"); });
    EXPECT_TRUE(fin.terminada());
    // Whatever fails while the window goes, the run reports the first failure.
    EXPECT_FALSE(fin.terminarCon([] { throw Error("segundo"); }));
    fin.proteger([] { throw Error("tercero"); });
    // Three failures, yet the callback given at construction is expected to run twice.
    EXPECT_EQ(cierresPorFallo, 2);
    EXPECT_EQ(MensajeDe([&] { fin.relanzar(); }), "primero");
}

TEST(FinVentana, UnPasoQueFallaNoTerminaConExito)
{
    FinVentana fin([] {});
    EXPECT_FALSE(fin.terminarCon([] { throw Error("sin niveles"); }));
    EXPECT_EQ(MensajeDe([&] { fin.relanzar(); }), "sin niveles");
}
