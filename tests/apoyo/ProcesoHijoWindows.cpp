#include "apoyo/FalloInyectado.h"

#include <iostream>
#include <sstream>

// Windows cannot fork: accion runs in this process, its standard output and error captured, and the
// value it returns stands for the child's exit status. Nothing here isolates a crash; the tests that
// need that are left out of the Windows build.
std::string EnProcesoHijo(const std::function<int()>& accion)
{
    std::ostringstream texto;
    std::streambuf* const salida = std::cout.rdbuf(texto.rdbuf());
    std::streambuf* const errores = std::cerr.rdbuf(texto.rdbuf());
    int estado = 0;
    try {
        estado = accion();
    } catch (...) {
        std::cout.rdbuf(salida);
        std::cerr.rdbuf(errores);
        throw;
    }
    std::cout.rdbuf(salida);
    std::cerr.rdbuf(errores);
    return texto.str() + "|salida=" + std::to_string(estado);
}

// There is no root to give up on Windows.
std::string SinPrivilegios(const std::function<int()>& accion)
{
    return EnProcesoHijo(accion);
}
