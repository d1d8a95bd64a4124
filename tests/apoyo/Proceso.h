#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Runs a program (found on the PATH when it has no folder) with its arguments as given, no shell in
// between, its standard input empty and its outputs into the files named; waits for it. Its exit
// status; -1 when a signal ended it; 127 when it could not be started. One implementation per system
// (ProcesoPosix.cpp, ProcesoWindows.cpp).
int EjecutarProceso(const std::vector<std::string>& argumentos, const std::filesystem::path& salida,
                    const std::filesystem::path& errores);

// A program started as EjecutarProceso does, its outputs thrown away, and left running meanwhile.
class ProcesoEnCurso {
public:
    explicit ProcesoEnCurso(const std::vector<std::string>& argumentos);
    ProcesoEnCurso(const ProcesoEnCurso&) = delete;
    ProcesoEnCurso& operator=(const ProcesoEnCurso&) = delete;
    ~ProcesoEnCurso(); // waits for it
    // Ends it at once, with no chance to tidy up, as a power cut would (SIGKILL, TerminateProcess).
    void matar();
    // Waits for it to end: its exit status, -1 when a signal ended it, 127 when it could not be started.
    int esperar();

private:
    std::intptr_t proceso_ = -1; // a process id on POSIX, a HANDLE on Windows
    int estado_ = 127;
};

// Sets an environment variable, which the processes started afterwards inherit.
void FijarVariable(const std::string& nombre, const std::string& valor);

// The system's empty device, to pass as a file that is not a file.
extern const char* const kDispositivoNulo;
