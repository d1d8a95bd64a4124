#pragma once
#include "apoyo/Apoyo.h"

#include <string>
#include <vector>

// What a program run left: its exit status and both outputs.
struct Salida {
    int estado = -1;
    std::string salida, errores;
};

// Runs a program with the given arguments, its outputs collected in files of the temporary folder.
Salida Ejecutar(const CarpetaTemporal& tmp, const std::string& programa, const std::vector<std::string>& args);
// Runs the command transzentar.
Salida Transzentar(const CarpetaTemporal& tmp, const std::vector<std::string>& args);
// Runs the command transzentar inside the test's own process, as the program built in DIR_BIN would run it:
// for the tests that need no process of their own (its exit status, a signal, the system's own streams).
Salida EnProceso(const std::vector<std::string>& args);

// The sample schools' folders as the start of the arguments that name their files.
inline const std::string kCentro = kCentroEjemplo.string() + "/";
inline const std::string kDosMarcos = kCentroDosMarcos.string() + "/";

// The arguments of an export of a sample school (kCentro, kDosMarcos) into tmp/QTEMP, more options after.
std::vector<std::string> Exportar(const CarpetaTemporal& tmp, const std::string& centro,
                                  const std::vector<std::string>& mas = {});
