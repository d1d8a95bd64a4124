/*
 * Converts a filesystem path to its UTF-8 text, held byte for byte in a std::string.
 */
#include "base/Ruta.h"

std::string RutaTexto(const std::filesystem::path& ruta)
{
    const std::u8string texto = ruta.u8string();
    return std::string(texto.begin(), texto.end());
}
