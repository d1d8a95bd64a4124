#include "apoyo/CasosNombrados.h"

#include <utility>

namespace {

// The accented letters of Spanish descriptions, and the plain letter each stands for in a name.
constexpr std::string_view kConAcento[] = {"á", "é", "í", "ó", "ú", "ü", "ñ", "Á",
                                           "É", "Í", "Ó", "Ú", "Ü", "Ñ", "ª", "º"};
constexpr std::string_view kSinAcento = "aeiouunAEIOUUNao";

// The letter, digit or underscore that begins the text, accents dropped, and how many bytes it takes; 0 and
// one byte for anything else.
std::pair<char, std::size_t> Letra(std::string_view texto)
{
    const char c = texto.front();
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return {c, 1};
    for (std::size_t i = 0; i < std::size(kConAcento); ++i)
        if (texto.starts_with(kConAcento[i])) return {kSinAcento[i], kConAcento[i].size()};
    return {0, 1};
}

} // namespace

std::string NombreDeCaso(std::string_view descripcion)
{
    std::string nombre;
    bool empiezaPalabra = true;
    while (!descripcion.empty()) {
        const auto [letra, bytes] = Letra(descripcion);
        descripcion.remove_prefix(bytes);
        if (letra == 0) {
            empiezaPalabra = true;
            continue;
        }
        nombre += empiezaPalabra && letra >= 'a' && letra <= 'z' ? static_cast<char>(letra - 'a' + 'A') : letra;
        empiezaPalabra = false;
    }
    return nombre;
}
