// The settings file beside the program, as anyone may have written it, with the run's result code left in
// it: only Error may come out, and what the caller reads back under [Transformadores] is that code.
#include "Apoyo.h"
#include "base/Error.h"
#include "comun/ModoIntegrado.h"
#include "text/Texto.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Leer(const fs::path& fichero)
{
    std::ifstream entrada(fichero, std::ios::binary);
    std::ostringstream contenido;
    contenido << entrada.rdbuf();
    return contenido.str();
}

std::string SinBlancos(std::string_view texto)
{
    const auto inicio = texto.find_first_not_of(" \t\r");
    if (inicio == std::string_view::npos) return {};
    return std::string(texto.substr(inicio, texto.find_last_not_of(" \t\r") - inicio + 1));
}

// The value of the key in the first section so named, read as the caller reads it: names without regard
// to case, blanks around them ignored.
std::optional<std::string> ValorLeido(const std::string& contenido, std::string_view seccion,
                                      std::string_view clave)
{
    std::istringstream lineas(contenido);
    bool dentro = false;
    for (std::string linea; std::getline(lineas, linea);) {
        const std::string limpia = SinBlancos(linea);
        if (limpia.size() >= 2 && limpia.front() == '[' && limpia.back() == ']') {
            if (dentro) return std::nullopt;
            dentro = IgualesSinMayusculas(SinBlancos(limpia.substr(1, limpia.size() - 2)), seccion);
            continue;
        }
        const auto igual = linea.find('=');
        if (dentro && igual != std::string::npos &&
            IgualesSinMayusculas(SinBlancos(linea.substr(0, igual)), clave))
            return SinBlancos(linea.substr(igual + 1));
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const fs::path& programa = CarpetaPropia();
    Escribir(FicheroIni(programa), {reinterpret_cast<const char*>(datos), largo});
    try {
        DejarResultado(programa, -1);
    } catch (const Error&) {
        return 0;
    }
    if (ValorLeido(Leer(FicheroIni(programa)), "Transformadores", "Transformado") != "-1") std::abort();
    return 0;
}
