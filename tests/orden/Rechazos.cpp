/*
 * Runs each rejection case on a fresh copy of one imported sample school: a case with an empty
 * message must succeed, and any other must exit with status 1, print its message among the errors,
 * and leave the working folder's files as they were.
 */
#include "orden/Rechazos.h"

#include <gtest/gtest.h>

void ComprobarRechazos(const std::vector<CasoRechazo>& casos)
{
    const CentroImportado modelo;
    for (const CasoRechazo& c : casos) {
        // Each case gets its own copy, so changes made by one case never reach the next.
        const CentroImportado centro(modelo);
        const std::vector<std::string> args = c.preparar(centro);
        // The snapshot is taken after preparar, so only changes made by the command itself are
        // caught.
        const auto antes = FicherosDe(centro.qtemp());
        const Salida s = Transzentar(centro.tmp, args);
        if (c.mensaje.empty()) {
            EXPECT_EQ(s.estado, 0) << c.nombre << ": " << s.errores;
            continue;
        }
        EXPECT_EQ(s.estado, 1) << c.nombre << ": " << s.errores;
        EXPECT_NE(s.errores.find(c.mensaje), std::string::npos) << c.nombre << ": " << s.errores;
        EXPECT_TRUE(FicherosDe(centro.qtemp()) == antes) << c.nombre;
    }
}
