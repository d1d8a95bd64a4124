/*
 * Creates a randomly named folder under the system's temporary folder on construction and removes
 * it with everything in it on destruction.
 */
#include "apoyo/CarpetaTemporal.h"

#include <random>
#include <system_error>

namespace fs = std::filesystem;

CarpetaTemporal::CarpetaTemporal()
{
    std::random_device azar;
    ruta_ = fs::temp_directory_path() / ("tzp-prueba-" + std::to_string(azar()) + std::to_string(azar()));
    fs::create_directories(ruta_);
}

CarpetaTemporal::~CarpetaTemporal()
{
    std::error_code ignorado;
    fs::remove_all(ruta_, ignorado);
}
