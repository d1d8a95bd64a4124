#pragma once
#include "Escritorio.h"

#include "win/Controles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The tests of the desktop program: each needs a screen, and ends with the program ended.
class Escritorio : public testing::Test {
protected:
    void SetUp() override
    {
        // scripts/windows starts Xvfb for the whole run: in CI a test that cannot run fails.
        const char* pantalla = std::getenv("DISPLAY");
        if (pantalla && *pantalla) return;
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "Sin pantalla (DISPLAY): falta Xvfb";
        GTEST_SKIP() << "Sin pantalla (DISPLAY): prueba omitida";
    }

    // The program ends by itself, normally.
    static void EsperarFin(const Proceso& programa)
    {
        DWORD estado = 1;
        ASSERT_TRUE(programa.esperarFin(estado)) << "el programa no terminó";
        EXPECT_EQ(estado, 0u);
    }

    // The ordinary main window, once the program shows it.
    static HWND Principal(const Proceso& programa)
    {
        std::vector<HWND> vistas;
        return EsperarVentana(programa, ClaseVentana::kPrincipal, vistas);
    }
};
