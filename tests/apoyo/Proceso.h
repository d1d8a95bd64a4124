#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Runs a program (found on the PATH when it has no folder) with its arguments as given, no shell in
// between, its standard input empty and its outputs into the files named; waits for it. Its exit
// status; -1 when a signal ended it; 127 when it could not be started. One implementation per system
// (ProcesoPosix.cpp, ProcesoWindows.cpp).
int EjecutarProceso(const std::vector<std::string>& argumentos, const std::filesystem::path& salida,
                    const std::filesystem::path& errores);

// The system's empty device, to pass as a file that is not a file.
extern const char* const kDispositivoNulo;
