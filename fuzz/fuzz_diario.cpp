// The journal that an interrupted run leaves, as anyone may have written it: whatever it says, what it is
// read as stays inside the working folder (or is an import's document), and finishing it touches nothing
// beside the folder.
#include "Apoyo.h"
#include "base/Error.h"
#include "comun/FicherosPropios.h"
#include "comun/Publicacion.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& Trabajo()
{
    static const fs::path carpeta = CarpetaPropia() / "QTEMP";
    return carpeta;
}

// Files of the working folder a journal may change, and one beside it that nothing may touch.
void Preparar()
{
    fs::create_directories(Trabajo() / kCarpetaProvisional);
    for (const char* nombre : {"PROFT.DBF", "PROFT.MDX", "horarios.html"})
        Escribir(Trabajo() / nombre, "vieja");
    for (const char* nombre : {"PROFT.DBF", "horarios.html.transzentar-nuevo"})
        Escribir(nombre[0] == 'P' ? Trabajo() / kCarpetaProvisional / nombre : Trabajo() / nombre, "nueva");
    Escribir(CarpetaPropia() / "victima", "ajena");
}

bool Dentro(const fs::path& ruta, const fs::path& carpeta)
{
    return (ruta.parent_path() / "").lexically_normal() == (carpeta / "").lexically_normal();
}

// Every change the reader accepts lies in the working folder or its provisional folder, or is an import's
// document beside its provisional, named by a complete folder.
void ComprobarCambios(const std::string& texto)
{
    std::vector<CambioFichero> cambios;
    try {
        cambios = LeerDiario(Trabajo(), texto);
    } catch (const Error&) {
        return;
    }
    for (const CambioFichero& cambio : cambios) {
        const bool documento = cambio.destino.is_absolute() &&
                               cambio.destino.filename().string().starts_with(kPrefijoResultado) &&
                               cambio.provisional == Provisional(cambio.destino);
        const bool propio = Dentro(cambio.destino, Trabajo()) ||
                            Dentro(cambio.destino, Trabajo() / kCarpetaProvisional) ||
                            cambio.destino == Trabajo() / kCarpetaProvisional;
        const bool origenPropio = cambio.provisional.empty() || Dentro(cambio.provisional, Trabajo()) ||
                                  Dentro(cambio.provisional, Trabajo() / kCarpetaProvisional);
        if (!documento && !(propio && origenPropio)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const std::string texto(reinterpret_cast<const char*>(datos), largo);
    ComprobarCambios(texto);
    Preparar();
    Escribir(Trabajo() / kDiarioPublicacion, texto);
    try {
        CompletarPublicacion(Trabajo());
    } catch (const Error&) {
    }
    if (!fs::exists(CarpetaPropia() / "victima")) std::abort();
    return 0;
}
