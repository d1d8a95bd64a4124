#include "cli/Orden.h"

#include "comun/FicheroElegido.h"
#include "comun/Informe.h"
#include "import/Horario.h"

#include <iostream>

namespace fs = std::filesystem;

int OrdenHorario(const std::vector<std::string>& args)
{
    const Opciones opciones = LeerOpciones(args, {"--dir", "--salida"}, {});
    if (!opciones.argumentos.empty()) throw ErrorUso{"Argumento inesperado: " + opciones.argumentos.front() + "."};
    const fs::path carpeta = CarpetaDeTrabajo(opciones);
    const fs::path salida = opciones.valor("--salida").value_or((carpeta / kHorarios).string());
    try {
        EscribirHorarios(carpeta, salida);
        std::cout << RutaTexto(salida) << "\n";
        return kSalidaBien;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return kSalidaError;
    }
}
