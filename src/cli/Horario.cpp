/*
 * Writes the timetable page of the working folder to --salida, or to kHorarios inside that folder,
 * and prints the page's path.
 */
#include "cli/Orden.h"

#include "comun/FicheroElegido.h"
#include "comun/Informe.h"
#include "import/Horario.h"

#include <iostream>

namespace fs = std::filesystem;

int OrdenHorario(const Opciones& opciones)
{
    const fs::path carpeta = CarpetaDeTrabajo(opciones);
    const fs::path salida = opciones.valor("--salida").value_or((carpeta / kHorarios).string());
    EscribirHorarios(carpeta, salida);
    std::cout << RutaTexto(salida) << "\n";
    return kSalidaBien;
}
