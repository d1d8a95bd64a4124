#pragma once
#include "comun/Sesion.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses of the command.
enum EstadoSalida : int {
    kSalidaBien = 0,
    kSalidaError = 1,
    kSalidaUso = 2,
    kSalidaFaltaRespuesta = 3,
};

// Bad usage: the message is shown with the usage text and the command ends with status 2.
struct ErrorUso {
    std::string mensaje;
};

// Where a command writes, and the folder of the program that runs it: the process's own in the program,
// others when a test runs a command in its own process.
struct EntornoOrden {
    std::ostream& salida;                  // its results: tables, files written, the run's summary
    std::ostream& errores;                 // its warnings and messages, and what is missing from its answers
    std::filesystem::path carpetaPrograma; // beside which the reference table of subjects is looked for
};

// One option of a command: "--nombre VALOR" when it takes a value, a flag when valor is empty. Each option
// is declared once (cli/OpcionesOrden.h); the command table, the help and the commands all name that object.
struct Opcion {
    std::string_view nombre;  // "--seneca"
    std::string_view corta{}; // its one-letter form ("-h"), which only the help has
    std::string_view valor{}; // what the usage text calls its value ("FICHERO"); empty for a flag
    bool obligatoria = false;
    std::string_view ayuda; // its explanation in the help, one sentence or more

    // Whether a word of the command line is the option, by its name or by its one-letter form.
    bool nombradaPor(std::string_view palabra) const
    {
        return palabra == nombre || (!corta.empty() && palabra == corta);
    }
};

// What asks for the help in the place of a command or of an option.
inline constexpr Opcion kAyuda{.nombre = "--help", .corta = "-h", .ayuda = "muestra esta ayuda."};
// What asks for the program's version in the place of a command.
inline constexpr Opcion kVersion{.nombre = "--version", .ayuda = "muestra la versión."};

// The command line, option by option (only those given are set).
class Opciones {
public:
    // The options of the command so named, which the usage errors name.
    explicit Opciones(std::string_view orden) : orden_(orden) {}

    bool ayuda = false;                  // -h or --help: the command's help instead of its run
    std::vector<std::string> argumentos; // what is not an option

    // Notes the option as given, with its value; a flag's is empty.
    void dar(const Opcion& opcion, std::string valor);
    bool tiene(const Opcion& opcion) const { return valores_.count(opcion.nombre) > 0; }
    // The option's value, when it was given.
    std::optional<std::string> valor(const Opcion& opcion) const;
    // The value of an option that names a file or a folder (UTF-8 text), when it was given.
    std::optional<std::filesystem::path> ruta(const Opcion& opcion) const;
    // The value of an option that the command cannot run without; ErrorUso when it was not given.
    std::string obligatoria(const Opcion& opcion) const;
    // The file or folder named by an option that the command cannot run without; ErrorUso when not given.
    std::filesystem::path rutaObligatoria(const Opcion& opcion) const;

private:
    std::string_view orden_;
    std::map<std::string_view, std::string> valores_; // by option name
};

// One command: what its parser accepts and what --help says of it.
struct DefinicionOrden {
    std::string_view nombre;
    std::string_view argumentos{}; // what it takes without an option ("TABLA.DBF"); empty when nothing
    std::vector<Opcion> opciones{};
    std::string_view trasUso{}; // shown after the options in the usage line ("> niveles.csv")
    std::string_view resumen;   // its description
    std::string_view ejemplo;   // what follows "transzentar NOMBRE" in its example
    int (*ejecutar)(const Opciones& opciones, const EntornoOrden& entorno) = nullptr; // the exit status
};

// Reads the command's "--nombre valor", "--nombre=valor" and "--flag" options; any other option, a missing
// value, a missing required option or, for a command that takes none, an argument is bad usage. kAyuda in the
// place of an option asks for the command's help: the rest is then not read.
Opciones LeerOpciones(const DefinicionOrden& orden, const std::vector<std::string>& args);
// The help of all commands: the usage line of each, its description, every option once.
std::string TextoDeUso(const std::vector<DefinicionOrden>& ordenes);
// The help of one command: its usage line, its description, its options and an example.
std::string AyudaDeOrden(const DefinicionOrden& orden);

// Messages that list records stop after this many lines, so that a file of a million records does not
// flood the terminal.
constexpr std::size_t kMaximoListado = 20;
// Prints the list's lines, each indented by two blanks, up to kMaximoListado of them, then "  y N más" for
// the rest; linea(i) gives the i-th line and is called only for those printed.
void ImprimirListado(std::ostream& salida, std::size_t total,
                     const std::function<std::string(std::size_t)>& linea);

// The working folder: --dir, or the default one.
std::filesystem::path CarpetaDeTrabajo(const Opciones& opciones);
// The folder of the running executable.
std::filesystem::path CarpetaDelPrograma();

// The pieces of a text between separators; a trailing separator gives a last empty piece.
std::vector<std::string> Partir(const std::string& texto, char separador);
// A CSV value: quoted when it holds the separator ';', a quote or a line break.
std::string ValorCsv(const std::string& utf8);

// The summary of a completed run's report and the paths of its files.
void ImprimirResumen(std::ostream& salida, const ResumenInforme& resumen);

int OrdenNiveles(const Opciones& opciones, const EntornoOrden& entorno);
int OrdenExportar(const Opciones& opciones, const EntornoOrden& entorno);
int OrdenImportar(const Opciones& opciones, const EntornoOrden& entorno);
int OrdenVer(const Opciones& opciones, const EntornoOrden& entorno);
int OrdenHorario(const Opciones& opciones, const EntornoOrden& entorno);
