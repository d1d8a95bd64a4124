/*
 * Each DEPENDENCIAS record of two or more values gives an AULAT row whose key, trimmed and cut to
 * 10 characters, fills the first and last columns. One-value records are skipped, duplicates are
 * kept, and no section gives no rows.
 */
#include "apoyo/Apoyo.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportarAulas, LaClaveDelEspacioEsLaAbreviaturaDelAula)
{
    struct Caso {
        std::string secciones;
        Filas esperadas;
    };
    const Caso casos[] = {
        {SeccionXml("DEPENDENCIAS",
                    {RegistroXml({" 12345 ", "Aula de Música", "otro"}), RegistroXml({"99"}),
                     RegistroXml({"123456789012", "Gimnasio"}), RegistroXml({"12345", "Aula repetida"})}),
         {{"12345", "Aula de Música", "", "", "12345"},
          {"1234567890", "Gimnasio", "", "", "1234567890"},
          {"12345", "Aula repetida", "", "", "12345"}}},
        {"", {}},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        EXPECT_EQ(entorno.exportar(caso.secciones, ExportarAulas, "AULAT"), caso.esperadas);
    }
}

} // namespace
