#include "cli/Rechazos.h"

#include <gtest/gtest.h>

std::unique_ptr<CentroImportado> Rechazos::modelo_;

// Each mistake is refused with status 1 and a message that names it, before any table, CURSOST2 or the
// earlier result is touched: every file of the working folder is left byte for byte as it was.
TEST_P(Rechazos, SeRechazaSinTocarNingunFichero)
{
    const CasoRechazo& c = GetParam();
    const CentroImportado centro(*modelo_);
    const std::vector<std::string> args = c.preparar(centro);
    const auto antes = FicherosDe(centro.qtemp());
    const Salida s = Transzentar(centro.tmp, args);
    if (c.mensaje.empty()) {
        EXPECT_EQ(s.estado, 0) << s.errores;
        return;
    }
    EXPECT_EQ(s.estado, 1) << s.errores;
    EXPECT_NE(s.errores.find(c.mensaje), std::string::npos) << s.errores;
    EXPECT_TRUE(FicherosDe(centro.qtemp()) == antes);
}
