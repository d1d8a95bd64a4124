#include "apoyo/Apoyo.h"
#include "comun/Sesion.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// A program folder "bin" and the data folder installed with it, each with or without the reference table.
TEST(RutaSenematerias, JuntoAlProgramaPrimeroYDespuesEnLaCarpetaDeDatosInstalada)
{
    struct Caso {
        bool junto, instalada;
        bool esperaInstalada;
    };
    const Caso casos[] = {
        {true, true, false},
        {true, false, false},
        {false, true, true},
        {false, false, false}, // neither: the usual place, so that the error names it
    };
    for (const auto& c : casos) {
        CarpetaTemporal tmp;
        const fs::path programa = tmp / "bin";
        const fs::path datos = (programa / TRANSZENTAR_DATOS).lexically_normal();
        fs::create_directories(programa);
        fs::create_directories(datos);
        if (c.junto) EscribirFichero(programa / "SENEMATERIAS.DBF", "");
        if (c.instalada) EscribirFichero(datos / "SENEMATERIAS.DBF", "");
        SCOPED_TRACE(::testing::Message() << "junto " << c.junto << ", instalada " << c.instalada);
        EXPECT_EQ(RutaSenematerias(programa), (c.esperaInstalada ? datos : programa) / "SENEMATERIAS.DBF");
    }
}
