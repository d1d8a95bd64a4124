// The command line of the command, one argument per line, run in this process: only an exit status may
// come out. Each run starts from a fresh copy of a folder with the sample school's files and its working
// tables, and is its current folder and its default working folder; an argument that could name a place
// outside it (a separator or "..") is not run, so that no run touches anything else.
#include "Apoyo.h"
#include "cli/Ordenes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files every run starts from: those of the sample school and an export of it with its timetable.
const fs::path& Plantilla()
{
    static const fs::path carpeta = [] {
        const fs::path plantilla = CarpetaPropia() / "plantilla";
        fs::create_directories(plantilla);
        for (const fs::path fichero : {SENECA, PLANIFICACION, NIVELES})
            Copiar(fichero, plantilla / fichero.filename());
        ExportarEjemplo(plantilla / "QTEMP");
        Copiar(SOLUC, plantilla / "QTEMP" / "SOLUC.DBF");
        return plantilla;
    }();
    return carpeta;
}

// The run's own folder, fresh from the template, as the current folder until the end of the object; the
// fuzzer's own paths are relative to the one before.
class Ejecucion {
public:
    explicit Ejecucion(const fs::path& carpeta)
    {
        fs::remove_all(carpeta);
        Copiar(Plantilla(), carpeta);
        fs::current_path(carpeta);
        ::setenv("QTEMP", (carpeta / "QTEMP").c_str(), 1);
        ::setenv("HOME", carpeta.c_str(), 1);
    }
    Ejecucion(const Ejecucion&) = delete;
    Ejecucion& operator=(const Ejecucion&) = delete;
    ~Ejecucion() { fs::current_path(anterior_); }

private:
    fs::path anterior_ = fs::current_path();
};

std::vector<std::string> Argumentos(std::string_view texto)
{
    std::vector<std::string> args;
    for (std::size_t inicio = 0; inicio <= texto.size();) {
        const auto fin = std::min(texto.find('\n', inicio), texto.size());
        args.emplace_back(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
    }
    return args;
}

bool Encerrado(const std::string& arg)
{
    return arg.find_first_of("/\\") == std::string::npos && arg.find("..") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const std::vector<std::string> args = Argumentos({reinterpret_cast<const char*>(datos), largo});
    for (const std::string& arg : args)
        if (!Encerrado(arg)) return -1;
    const Ejecucion ejecucion(CarpetaPropia() / "ejecucion");
    std::ostringstream salida, errores;
    (void)EjecutarOrden(args, {salida, errores, fs::path(SENEMATERIAS).parent_path()});
    return 0;
}
