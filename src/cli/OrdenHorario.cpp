/*
 * Runs the horario command: it checks the working folder, requires the SOLUC table there, writes
 * the timetable page to the path given with --salida or, without it, to kHorarios inside the
 * working folder, and prints the path it wrote on the command's output.
 */
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"

#include "base/Error.h"
#include "base/Ruta.h"
#include "comun/Informe.h"
#include "comun/Publicacion.h"
#include "data/Tabla.h"
#include "import/Horario.h"
#include "import/Importacion.h"

#include <ostream>

namespace fs = std::filesystem;

int OrdenHorario(const Opciones& opciones, const EntornoOrden& entorno)
{
    const fs::path carpeta = CarpetaDeTrabajo(opciones);
    ComprobarCarpetaTrabajo(carpeta);
    CompletarPublicacion(carpeta);
    if (!Tabla::existe(carpeta, "SOLUC"))
        throw Error("No existe la tabla SOLUC en la carpeta " + RutaTexto(carpeta) +
                    ": calcule antes el horario con Quintara, que la escribe en esa carpeta, y vuelva a "
                    "dibujarlo.");
    const fs::path salida = opciones.ruta(kSalida).value_or(carpeta / kHorarios);
    EscribirHorarios(carpeta, salida);
    entorno.salida << RutaTexto(salida) << "\n";
    return kSalidaBien;
}
