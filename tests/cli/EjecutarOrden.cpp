/*
 * Runs the program under test and collects its results. Ejecutar puts the program path in front of
 * the arguments, runs it as a separate process with both outputs sent to files in the temporary
 * folder, and reads them back into a Salida. Transzentar fixes the program to the built binary.
 * EnProceso runs the command inside the test process, with string streams instead of files.
 * Exportar only assembles an export's argument list.
 */
#include "cli/EjecutarOrden.h"

#include "apoyo/Proceso.h"
#include "cli/Ordenes.h"

#include <sstream>

Salida Ejecutar(const CarpetaTemporal& tmp, const std::string& programa, const std::vector<std::string>& args)
{
    // The program path becomes the first argument, the one the process sees as its own name.
    std::vector<std::string> argumentos{programa};
    argumentos.insert(argumentos.end(), args.begin(), args.end());
    // The names are fixed, so each run overwrites the previous run's output files in the same
    // temporary folder.
    const std::filesystem::path salida = tmp / "salida.txt", errores = tmp / "errores.txt";
    const int estado = EjecutarProceso(argumentos, salida, errores);
    return {estado, LeerFichero(salida), LeerFichero(errores)};
}

Salida Transzentar(const CarpetaTemporal& tmp, const std::vector<std::string>& args)
{
    return Ejecutar(tmp, DIR_BIN "/transzentar", args);
}

Salida EnProceso(const std::vector<std::string>& args)
{
    std::ostringstream salida, errores;
    // The two streams and DIR_BIN are handed to the command, so whatever it writes ends up here
    // instead of on the test's own streams.
    const int estado = EjecutarOrden(args, {salida, errores, DIR_BIN});
    return {estado, salida.str(), errores.str()};
}

std::vector<std::string> Exportar(const CarpetaTemporal& tmp, const std::string& centro,
                                  const std::vector<std::string>& mas)
{
    // The list starts with the command name, not a program path; Ejecutar or Transzentar adds
    // that.
    std::vector<std::string> args = {"exportar",
                                     "--dir",
                                     (tmp / "QTEMP").string(),
                                     "--seneca",
                                     centro + "seneca.xml",
                                     "--planificacion",
                                     centro + "planificacion.xml"};
    args.insert(args.end(), mas.begin(), mas.end());
    return args;
}
