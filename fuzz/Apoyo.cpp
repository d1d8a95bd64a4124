/*
 * Shared helpers for the fuzz targets. CarpetaPropia gives one scratch folder per process: it is
 * made on first call and removed with its contents at normal exit. Escribir and Copiar fill that
 * folder, and ExportarEjemplo builds the sample working tables in it. UsuarioInmediato answers
 * every dialog from fixed choices, without waiting.
 */
#include "Apoyo.h"

#include "export/Cursos.h"
#include "export/Exportacion.h"
#include "export/Plantihoras.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path Temporal()
{
    std::error_code error;
    const fs::path memoria = "/dev/shm";
    // The error_code overload makes a missing /dev/shm test false instead of throwing; the folder
    // is also used only when this process may write to it.
    return fs::is_directory(memoria, error) && ::access(memoria.c_str(), W_OK) == 0 ? memoria
                                                                                    : fs::temp_directory_path();
}

// Removed, with everything in it, when the process ends normally.
struct Carpeta {
    // The process id in the name keeps fuzzer processes running at once from sharing, or deleting,
    // each other's folder.
    fs::path ruta = Temporal() / ("tzp-fuzz-" + std::to_string(::getpid()));
    Carpeta() { fs::create_directories(ruta); }
    ~Carpeta()
    {
        std::error_code ignorado;
        fs::remove_all(ruta, ignorado);
    }
};

} // namespace

const fs::path& CarpetaPropia()
{
    // A function-local static is built on the first call and destroyed at normal exit, which runs
    // ~Carpeta.
    static const Carpeta carpeta;
    return carpeta.ruta;
}

void Escribir(const fs::path& ruta, std::string_view bytes)
{
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    salida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Copiar(const fs::path& desde, const fs::path& hasta)
{
    if (!fs::is_directory(desde)) {
        // For a file, the target is truncated and refilled from the source's stream buffer.
        std::ofstream(hasta, std::ios::binary | std::ios::trunc) << std::ifstream(desde, std::ios::binary).rdbuf();
        return;
    }
    fs::create_directories(hasta);
    for (const fs::directory_entry& entrada : fs::directory_iterator(desde))
        Copiar(entrada.path(), hasta / entrada.path().filename());
}

void ExportarEjemplo(const fs::path& qtemp)
{
    SesionTraspaso sesion;
    UsuarioInmediato usuario(SENECA, PLANIFICACION);
    // A sample that cannot be exported stops the process before any input is tried.
    if (EjecutarExportacion(sesion, usuario, qtemp, SENEMATERIAS) != FinTraspaso::Completado) std::abort();
}

std::optional<fs::path> UsuarioInmediato::elegirFichero(DialogoFichero dialogo)
{
    return dialogo == DialogoFichero::Seneca ? seneca_ : planificacion_;
}

void UsuarioInmediato::mostrarCursos(ControlCursos& cursos)
{
    cursos.FormShow();
    // A dialog that comes back means a value would not stay: the second showing forces the exit.
    if (vecesCursos_++ > 0) {
        cursos.BitBtn2Click();
        return;
    }
    for (std::size_t i = 0; i < cursos.numFilas(); ++i) {
        cursos.fijarNivel(i, "ESO");
        cursos.fijarCurso(i, "1");
    }
    cursos.BitBtn1Click();
}

void UsuarioInmediato::mostrarMarcos(Plantillas& plantillas)
{
    plantillas.FormActivate();
    plantillas.FormClose({0});
}
