#include "cli/Orden.h"

#include "comun/ErrorSistema.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The commands: the parser and --help both read them from here.
const std::vector<DefinicionOrden>& Ordenes()
{
    const Opcion seneca{.nombre = "--seneca", .valor = "FICHERO", .obligatoria = true};
    const Opcion dir{.nombre = "--dir", .valor = "CARPETA"};
    static const std::vector<DefinicionOrden> ordenes = {
        {.nombre = "exportar",
         .opciones = {seneca,
                      {.nombre = "--planificacion", .valor = "FICHERO", .obligatoria = true},
                      dir,
                      {.nombre = "--senematerias", .valor = "FICHERO"},
                      {.nombre = "--niveles",
                       .valor = "FICHERO.csv",
                       .ayuda =
                           "fichero CSV con líneas CLAVE;NIVEL;CURSO (una cuarta columna se ignora),\n"
                           "el nivel (hasta 5 caracteres) y el curso (hasta 3) de cada curso; en UTF-8, con o\n"
                           "sin BOM, o en Windows-1252, como lo guarde la hoja de cálculo."},
                      {.nombre = "--no-recuperar",
                       .ayuda = "no recupera los niveles y cursos de una exportación anterior."},
                      {.nombre = "--marcos",
                       .valor = "CÓDIGO[,CÓDIGO]",
                       .ayuda = "el Marco Horario (o los dos) cuando el centro tiene varios."}},
         .resumen = "Transforma los ficheros XML de Séneca y de Planificación en las tablas de trabajo.",
         .ejecutar = OrdenExportar},
        {.nombre = "importar",
         .opciones = {seneca, dir},
         .resumen = "Escribe el horario calculado (SOLUC) como documento XML para Séneca.",
         .ejecutar = OrdenImportar},
        {.nombre = "niveles",
         .opciones = {seneca, dir},
         .trasUso = "> niveles.csv",
         .resumen = "Escribe en la salida estándar el fichero para --niveles, listo para rellenar:\n"
                    "CLAVE;NIVEL;CURSO;ESTUDIOS (UTF-8), una línea por curso del fichero de Séneca, con\n"
                    "los niveles y cursos que guardó una exportación anterior (CURSOST2).",
         .ejecutar = OrdenNiveles},
        {.nombre = "ver",
         .argumentos = "TABLA.DBF",
         .opciones = {dir},
         .resumen = "Muestra una tabla como CSV (UTF-8, separado por ';').",
         .ejecutar = OrdenVer},
        {.nombre = "horario",
         .opciones = {dir, {.nombre = "--salida", .valor = "FICHERO.html"}},
         .resumen = "Dibuja el horario de SOLUC (profesores, grupos y aulas) en una página HTML imprimible;\n"
                    "por omisión horarios.html en la carpeta de trabajo.",
         .ejecutar = OrdenHorario},
    };
    return ordenes;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw ErrorUso{"Falta la orden."};
        const std::string& nombre = args.front();
        if (nombre == "--help" || nombre == "-h") {
            std::cout << TextoDeUso(Ordenes());
            return kSalidaBien;
        }
        if (nombre == "--version") {
            std::cout << "transzentar " << TRANSZENTAR_VERSION << "\n";
            return kSalidaBien;
        }
        const auto orden = std::find_if(Ordenes().begin(), Ordenes().end(),
                                        [&](const DefinicionOrden& o) { return o.nombre == nombre; });
        if (orden == Ordenes().end()) throw ErrorUso{"Orden desconocida: " + nombre + "."};
        return orden->ejecutar(LeerOpciones(*orden, {args.begin() + 1, args.end()}));
    } catch (const ErrorUso& e) {
        std::cerr << e.mensaje << "\n\n" << TextoDeUso(Ordenes());
        return kSalidaUso;
    } catch (const std::exception& e) {
        std::cerr << MensajeError(e) << "\n";
        return kSalidaError;
    }
}
