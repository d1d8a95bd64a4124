// The levels file of the export, as any spreadsheet may have saved it: only Error may come out, and every
// level and course number read fits its field of the courses table.
#include "Apoyo.h"
#include "base/Error.h"
#include "cli/Niveles.h"
#include "export/TablasTrabajo.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const auto fichero = CarpetaPropia() / "niveles.csv";
    Escribir(fichero, {reinterpret_cast<const char*>(datos), largo});
    try {
        for (const auto& [clave, dato] : LeerNiveles(fichero))
            if (dato.nivel.size() > static_cast<std::size_t>(AnchoDe(CamposCursosT(), "NIVEL")) ||
                dato.curso.size() > static_cast<std::size_t>(AnchoDe(CamposCursosT(), "CURSO")))
                std::abort();
    } catch (const Error&) {
    }
    return 0;
}
