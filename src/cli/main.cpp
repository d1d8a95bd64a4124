#include "cli/Ordenes.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "data/Fichero.h"

#include <windows.h>

// Windows gives the arguments as UTF-16, whatever the code page; they are read as such and passed on as
// UTF-8, and the console shows UTF-8. Output stays as written, without CR added (CSV, reports).
int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    SalidaBinaria();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u8string texto = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(texto.begin(), texto.end());
    }
    return EjecutarOrden(args, {std::cout, std::cerr, CarpetaDelPrograma()});
}
#else
int main(int argc, char** argv)
{
    return EjecutarOrden({argv + 1, argv + argc}, {std::cout, std::cerr, CarpetaDelPrograma()});
}
#endif
