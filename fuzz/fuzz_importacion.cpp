// The whole import on any SOLUC, over the working tables of the sample school.
#include "Apoyo.h"
#include "base/Error.h"
#include "import/Importacion.h"

#include <cstdint>

namespace {

const std::filesystem::path& Trabajo()
{
    // The lambda runs once per process. It exports the sample school into QTEMP and copies the
    // Séneca file once, so each input pays only for the import.
    static const std::filesystem::path carpeta = [] {
        const auto qtemp = CarpetaPropia() / "QTEMP";
        ExportarEjemplo(qtemp);
        Copiar(SENECA, CarpetaPropia() / "seneca.xml");
        return qtemp;
    }();
    return carpeta;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const auto& qtemp = Trabajo();
    // Only SOLUC.DBF is replaced for each input; the other working tables are not rewritten.
    Escribir(qtemp / "SOLUC.DBF", {reinterpret_cast<const char*>(datos), largo});
    SesionTraspaso sesion;
    // An empty path is what elegirFichero returns for the planning dialog.
    UsuarioInmediato usuario(CarpetaPropia() / "seneca.xml", {});
    try {
        EjecutarImportacion(sesion, usuario, qtemp);
    } catch (const Error&) {
    }
    return 0;
}
