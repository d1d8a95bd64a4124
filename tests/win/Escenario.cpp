/*
 * Prepares the Windows desktop program's tests. It creates a fresh system working folder marked as
 * theirs and copies the program and SENEMATERIAS.DBF into the scenario folder. It provides the
 * sample school's input files, and for import tests it fills the working folder by running the
 * command-line export and colocar. Any helper command that fails raises runtime_error with its
 * log.
 */
#include "Escenario.h"

#include "apoyo/Apoyo.h"
#include "apoyo/Proceso.h"
#include "data/Fichero.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Left in the working folder by the tests, so that they never empty one they did not make.
constexpr const char* kMarca = "pruebas-del-programa-de-escritorio.txt";

std::string Texto(const fs::path& ruta)
{
    // The path goes through wstring, so non-ASCII folder names become UTF-8 text for messages and
    // arguments.
    return Utf8(fs::absolute(ruta).wstring());
}

fs::path CarpetaTrabajoVacia()
{
    const fs::path trabajo = *CarpetaTrabajoDelSistema();
    // An existing folder without the marker is refused; one with the marker, or none at all, is
    // removed and recreated with a "seneca" subfolder and a new marker.
    if (fs::exists(trabajo) && !fs::exists(trabajo / kMarca))
        throw std::runtime_error(Texto(trabajo) + " ya existe y no la hicieron estas pruebas: no se toca. "
                                                  "Ejecútelas en un prefijo de wine o un equipo sin Quintara.");
    fs::remove_all(trabajo);
    fs::create_directories(trabajo / "seneca");
    EscribirFichero(trabajo / kMarca, "Carpeta de trabajo de las pruebas del programa de escritorio.\n");
    return trabajo;
}

} // namespace

fs::path Centro(const std::string& centro)
{
    return fs::absolute(fs::path(EJEMPLOS) / centro);
}

void Ejecutar(const std::vector<std::string>& argumentos, const fs::path& registro)
{
    // The log receives both output and errors; the message names the program and its first
    // argument, e.g. "falló …/transzentar exportar".
    if (EjecutarProceso(argumentos, registro, registro) != 0)
        throw std::runtime_error("falló " + argumentos.front() + " " + argumentos.at(1) + ":\n" +
                                 LeerFichero(registro));
}

void ExportarConLaOrden(const std::string& centro, const fs::path& carpeta, const fs::path& registro)
{
    fs::create_directories(carpeta / "seneca");
    for (const char* nombre : {"seneca.xml", "planificacion.xml"})
        fs::copy_file(Centro(centro) / nombre, carpeta / "seneca" / nombre, fs::copy_options::overwrite_existing);
    std::vector<std::string> orden{Texto(fs::path(DIR_BIN) / "transzentar"),
                                   "exportar",
                                   "--dir",
                                   Texto(carpeta),
                                   "--seneca",
                                   Texto(carpeta / "seneca" / "seneca.xml"),
                                   "--planificacion",
                                   Texto(carpeta / "seneca" / "planificacion.xml"),
                                   "--niveles",
                                   Texto(Centro(centro) / "niveles.csv"),
                                   "--no-recuperar"};
    // Only the two-frame school gets --marcos with kPrimerMarco.
    if (centro == "centro-dos-marcos") orden.insert(orden.end(), {"--marcos", kPrimerMarco});
    Ejecutar(orden, registro);
}

// trabajo_ is set first, so a foreign working folder aborts construction before anything is
// copied.
Escenario::Escenario() : trabajo_(CarpetaTrabajoVacia())
{
    fs::copy_file(fs::absolute(PROGRAMA_ESCRITORIO), carpeta_ / "transzentarplanif.exe");
    fs::copy_file(fs::absolute(fs::path(DIR_BIN) / "SENEMATERIAS.DBF"), carpeta_ / "SENEMATERIAS.DBF");
}

void Escenario::copiarCentro(const std::string& centro) const
{
    for (const char* nombre : {"seneca.xml", "planificacion.xml"})
        fs::copy_file(Centro(centro) / nombre, seneca() / nombre, fs::copy_options::overwrite_existing);
}

void Escenario::prepararImportacion(const std::string& centro) const
{
    // The export and then colocar run on the working folder, each writing its own log.
    ExportarConLaOrden(centro, trabajo_, temporal("exportar.txt"));
    Ejecutar({Texto(fs::path(DIR_HERRAMIENTAS) / "colocar"), Texto(trabajo_)}, temporal("colocar.txt"));
}

std::unique_ptr<Proceso> Escenario::arrancar(const std::vector<std::wstring>& parametros) const
{
    // Starts the copied executable with the given parameters.
    return std::make_unique<Proceso>(carpeta_ / "transzentarplanif.exe", parametros);
}
