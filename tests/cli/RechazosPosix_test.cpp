/*
 * Adds to the refusal cases the inputs that are not regular files, a character device and a named
 * pipe, given to the export or to the import. Each must end with status 1 and a message naming
 * what kind of file it is, with the working folder left untouched.
 */
#include "cli/Rechazos.h"

#include "apoyo/CasosNombrados.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A device or a named pipe given as an input file is refused like any other mistake.
const std::vector<CasoRechazo> kFicherosEspeciales = {
    {"un dispositivo como fichero de Séneca",
     [](const CentroImportado& c) { return c.exportar("/dev/null", c.planificacion()); },
     "«/dev/null» no es un fichero (es un dispositivo)"},
    {"una tubería como fichero de planificación",
     [](const CentroImportado& c) {
         // The pipe is made in the temporary folder beside QTEMP, so the working folder's snapshot
         // never includes it.
         mkfifo((c.tmp / "tuberia").c_str(), 0600);
         return c.exportar(c.seneca(), c.tmp / "tuberia");
     },
     "tuberia» no es un fichero (es una tubería con nombre)"},
    {"una tubería al importar",
     [](const CentroImportado& c) {
         mkfifo((c.tmp / "tuberia").c_str(), 0600);
         return c.importar(c.tmp / "tuberia");
     },
     "no es un fichero"},
};

INSTANTIATE_TEST_SUITE_P(FicherosEspeciales, Rechazos, ::testing::ValuesIn(kFicherosEspeciales), PorSuNombre());

} // namespace
