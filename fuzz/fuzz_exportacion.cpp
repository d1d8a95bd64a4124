// The whole export on any Séneca file, with the sample school's planning file.
#include "Apoyo.h"
#include "base/Error.h"
#include "export/Exportacion.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const auto seneca = CarpetaPropia() / "seneca.xml";
    Escribir(seneca, {reinterpret_cast<const char*>(datos), largo});
    SesionTraspaso sesion;
    UsuarioInmediato usuario(seneca, PLANIFICACION);
    try {
        EjecutarExportacion(sesion, usuario, CarpetaPropia() / "QTEMP", SENEMATERIAS);
    } catch (const Error&) {
    }
    return 0;
}
