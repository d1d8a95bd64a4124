/*
 * Asks the user for an XML file through Interaccion and checks what the chosen name is on disk
 * before anything reads it. A regular file passes. Any other existing entry throws Error, with
 * QueEs naming its kind. A missing or never-chosen name ends with a result message and, in
 * integrated mode, result code -1.
 */
#include "comun/FicheroElegido.h"

#include "base/Error.h"
#include "base/Ruta.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string QueEs(fs::file_type tipo)
{
    switch (tipo) {
    case fs::file_type::directory:
        return "es una carpeta";
    case fs::file_type::block:
    case fs::file_type::character:
        return "es un dispositivo";
    case fs::file_type::fifo:
        return "es una tubería con nombre";
    case fs::file_type::socket:
        return "es un socket";
    default:
        return "es de un tipo que no se puede leer";
    }
}

} // namespace

bool ElegirFicheroExistente(SesionTraspaso& sesion, Interaccion& interaccion, DialogoFichero dialogo,
                            fs::path& fichero)
{
    if (auto elegido = interaccion.elegirFichero(dialogo)) fichero = *elegido;
    std::error_code fallo;
    // An empty path gets a default file_status of type none, so it fails both is_regular_file and
    // exists and reaches the message. The error_code keeps status from throwing, and a failed
    // status reads as not existing.
    const fs::file_status estado = fichero.empty() ? fs::file_status() : fs::status(fichero, fallo);
    if (fs::is_regular_file(estado)) return true;
    if (fs::exists(estado))
        throw Error("«" + RutaTexto(fichero) + "» no es un fichero (" + QueEs(estado.type()) +
                    "): elija el fichero XML.");
    // A dialog cancelled before any file was chosen looked for nothing, so there is no path to name.
    interaccion.mensaje(fichero.empty() ? "No existe archivo"
                                        : "No existe archivo\n" + RutaTexto(fs::absolute(fichero, fallo)),
                        TipoMensaje::Resultado);
    if (sesion.integrado()) sesion.resultadoTraspaso = -1;
    return false;
}
