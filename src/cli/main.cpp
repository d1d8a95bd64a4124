/*
 * Defines the program's commands and runs the one named on the command line. Ejecutar answers the
 * help and version words, finds the command in one static table, reads its options and calls it,
 * turning errors into exit statuses. Any usage error, an unknown command included, is printed on
 * standard error, followed by the help of the command when one was found or by the whole help
 * otherwise. On Windows the entry point converts the wide arguments to UTF-8 before the same call;
 * elsewhere they are passed on as given.
 */
#include "cli/Orden.h"

#include "base/ErrorSistema.h"
#include "data/Fichero.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Declared ahead because the table names it while its body reads the table.
int OrdenAyuda(const Opciones& opciones);

// The commands: the parser and the help both read them from here.
const std::vector<DefinicionOrden>& Ordenes()
{
    // seneca and dir matter only on the first call, when the static table below is initialised
    // from them; each command that lists them gets its own copy of the same definition.
    const Opcion seneca{.nombre = "--seneca",
                        .valor = "FICHERO",
                        .obligatoria = true,
                        .ayuda = "el fichero XML exportado de Séneca."};
    const Opcion dir{.nombre = "--dir",
                     .valor = "CARPETA",
                     .ayuda = "la carpeta de trabajo con las tablas; sin ella, la que indica la variable QTEMP "
                              "o, si no está definida, ~/QTEMP."};
    // Built on the first call only; BuscarOrden hands out pointers into it that stay valid for the
    // rest of the run.
    static const std::vector<DefinicionOrden> ordenes = {
        {.nombre = "exportar",
         .opciones = {seneca,
                      {.nombre = "--planificacion",
                       .valor = "FICHERO",
                       .obligatoria = true,
                       .ayuda = "el fichero XML de Planificación."},
                      dir,
                      {.nombre = "--senematerias",
                       .valor = "FICHERO",
                       .ayuda = "la tabla de referencia de materias; sin ella, SENEMATERIAS.DBF junto al "
                                "programa o en su carpeta de datos (../share/transzentarplanif)."},
                      {.nombre = "--niveles",
                       .valor = "FICHERO.csv",
                       .ayuda = "fichero CSV con líneas CLAVE;NIVEL;CURSO (una cuarta columna se ignora), el "
                                "nivel (hasta 5 caracteres) y el curso (hasta 3) de cada curso; en UTF-8, con o "
                                "sin BOM, o en Windows-1252, como lo guarde la hoja de cálculo. La orden niveles "
                                "lo escribe listo para rellenar."},
                      {.nombre = "--no-recuperar",
                       .ayuda = "no recupera los niveles y cursos de una exportación anterior."},
                      {.nombre = "--marcos",
                       .valor = "CÓDIGO[,CÓDIGO]",
                       .ayuda = "el Marco Horario (o los dos) cuando el centro tiene varios."}},
         .resumen = "Transforma los ficheros XML de Séneca y de Planificación en las tablas de trabajo.",
         .ejemplo = "--seneca seneca.xml --planificacion planificacion.xml --niveles niveles.csv",
         .ejecutar = OrdenExportar},
        {.nombre = "importar",
         .opciones = {seneca, dir},
         .resumen = "Escribe el horario calculado (SOLUC) como documento XML para Séneca.",
         .ejemplo = "--seneca ~/QTEMP/seneca/seneca.xml",
         .ejecutar = OrdenImportar},
        {.nombre = "niveles",
         .opciones = {seneca, dir},
         .trasUso = "> niveles.csv",
         .resumen = "Escribe en la salida estándar el fichero para --niveles, listo para rellenar: "
                    "CLAVE;NIVEL;CURSO;ESTUDIOS (UTF-8), una línea por curso del fichero de Séneca, con los "
                    "niveles y cursos que guardó una exportación anterior (CURSOST2).",
         .ejemplo = "--seneca seneca.xml > niveles.csv",
         .ejecutar = OrdenNiveles},
        {.nombre = "ver",
         .argumentos = "TABLA.DBF",
         .opciones = {dir},
         .resumen = "Muestra una tabla como CSV (UTF-8, separado por ';').",
         .ejemplo = "PROFT.DBF",
         .ejecutar = OrdenVer},
        {.nombre = "horario",
         .opciones = {dir,
                      {.nombre = "--salida",
                       .valor = "FICHERO.html",
                       .ayuda = "dónde escribe horario su página; por omisión, horarios.html en la carpeta de "
                                "trabajo."}},
         .resumen = "Dibuja el horario de SOLUC (profesores, grupos y aulas) en una página HTML imprimible.",
         .ejemplo = "--salida ~/horarios.html",
         .ejecutar = OrdenHorario},
        {.nombre = "ayuda",
         .argumentos = "[ORDEN]",
         .resumen = "Muestra el uso de la orden, sus opciones y un ejemplo; sin orden, esta ayuda.",
         .ejemplo = "exportar",
         .ejecutar = OrdenAyuda},
    };
    return ordenes;
}

const DefinicionOrden* BuscarOrden(const std::string& nombre)
{
    // Every call returns the same vector, so both iterators belong to one range; the match is
    // exact and case-sensitive.
    const auto orden = std::find_if(Ordenes().begin(), Ordenes().end(),
                                    [&](const DefinicionOrden& o) { return o.nombre == nombre; });
    return orden == Ordenes().end() ? nullptr : &*orden;
}

const DefinicionOrden& OrdenConocida(const std::string& nombre)
{
    const DefinicionOrden* orden = BuscarOrden(nombre);
    // An unknown name is a usage error like any other. For transzentar xyz, orden is still null,
    // so the whole help follows. For transzentar ayuda xyz, orden is ayuda, so ayuda's help
    // follows.
    if (orden == nullptr) throw ErrorUso{"Orden desconocida: " + nombre + "."};
    return *orden;
}

int OrdenAyuda(const Opciones& opciones)
{
    // With no name the whole help, with one name that command's help.
    if (opciones.argumentos.size() > 1) throw ErrorUso{"ayuda admite una sola orden."};
    std::cout << (opciones.argumentos.empty() ? TextoDeUso(Ordenes())
                                              : AyudaDeOrden(OrdenConocida(opciones.argumentos.front())));
    return kSalidaBien;
}

int Ejecutar(const std::vector<std::string>& args)
{
    // Bad usage of a known command shows that command's help, anything else the whole help.
    const DefinicionOrden* orden = nullptr;
    try {
        // With no words at all, orden stays null, so the message is followed by the whole help.
        if (args.empty()) throw ErrorUso{"Falta la orden."};
        const std::string& nombre = args.front();
        // Recognised here only as the first word, before the lookup, so these are never taken for
        // unknown commands.
        if (nombre == "--help" || nombre == "-h") {
            std::cout << TextoDeUso(Ordenes());
            return kSalidaBien;
        }
        if (nombre == "--version") {
            std::cout << "transzentar " << TRANSZENTAR_VERSION << "\n";
            return kSalidaBien;
        }
        // Set before the options are read, so that an ErrorUso from LeerOpciones or from the
        // command is followed by this command's help.
        orden = &OrdenConocida(nombre);
        const Opciones opciones = LeerOpciones(*orden, {args.begin() + 1, args.end()});
        if (opciones.ayuda) {
            std::cout << AyudaDeOrden(*orden);
            return kSalidaBien;
        }
        // The command's own status becomes the exit status through main or wmain.
        return orden->ejecutar(opciones);
    } catch (const ErrorUso& e) {
        std::cerr << e.mensaje << "\n\n" << (orden != nullptr ? AyudaDeOrden(*orden) : TextoDeUso(Ordenes()));
        return kSalidaUso;
    } catch (const std::exception& e) {
        // Any other failure gets its message alone and the error status.
        std::cerr << MensajeError(e) << "\n";
        return kSalidaError;
    }
}

} // namespace

#ifdef _WIN32
#include <windows.h>

// Windows gives the arguments as UTF-16, whatever the code page; they are read as such and passed on as
// UTF-8, and the console shows UTF-8. Output stays as written, without CR added (CSV, reports).
int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    SalidaBinaria();
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; each wide argument is turned into UTF-8 through
    // std::filesystem::path, and its char8_t units are copied byte for byte into a std::string.
    for (int i = 1; i < argc; ++i) {
        const std::u8string texto = std::filesystem::path(argv[i]).u8string();
        args.emplace_back(texto.begin(), texto.end());
    }
    return Ejecutar(args);
}
#else
int main(int argc, char** argv)
{
    // Passes the arguments after the program's name as the system gives them; with argc 1 the list
    // is empty, and Ejecutar reports the missing command.
    return Ejecutar({argv + 1, argv + argc});
}
#endif
