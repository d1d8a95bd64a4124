/*
 * Dispatches a command line to the command it names, using one static table that both the option
 * parser and the help read. EjecutarOrden answers the help and version words itself. Otherwise it
 * looks the command up, reads its options and runs it, mapping each kind of failure to an exit
 * status and a message on the error stream. An unknown name travels as OrdenDesconocida, so it
 * gets a short message and the nearest command by a case-insensitive edit distance instead of the
 * whole help.
 */
#include "cli/Ordenes.h"

#include "base/ErrorSistema.h"
#include "cli/OpcionesOrden.h"
#include "text/Texto.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

// Declared ahead because the table names it while its body reads the table.
int OrdenAyuda(const Opciones& opciones, const EntornoOrden& entorno);

// The commands: the parser and the help both read them from here.
const std::vector<DefinicionOrden>& Ordenes()
{
    // Built on the first call only; BuscarOrden hands out pointers into it that stay valid for the
    // rest of the run.
    static const std::vector<DefinicionOrden> ordenes = {
        {.nombre = "exportar",
         .opciones = {kSeneca, kPlanificacion, kDir, kSenematerias, kNiveles, kNoRecuperar, kMarcos},
         .resumen = "Transforma los ficheros XML de Séneca y de Planificación en las tablas de trabajo.",
         .ejemplo = "--seneca seneca.xml --planificacion planificacion.xml --niveles niveles.csv",
         .ejecutar = OrdenExportar},
        {.nombre = "importar",
         .opciones = {kSeneca, kDir},
         .resumen = "Escribe el horario calculado (SOLUC) como documento XML para Séneca.",
         .ejemplo = kEjemploImportar,
         .ejecutar = OrdenImportar},
        {.nombre = "niveles",
         .opciones = {kSeneca, kDir},
         .trasUso = "> niveles.csv",
         .resumen = "Escribe en la salida estándar el fichero para --niveles, listo para rellenar: "
                    "CLAVE;NIVEL;CURSO;ESTUDIOS (UTF-8 con BOM, que Excel y LibreOffice abren con sus acentos), "
                    "una línea por curso del fichero de Séneca, con los "
                    "niveles y cursos que guardó una exportación anterior (CURSOST2).",
         .ejemplo = "--seneca seneca.xml > niveles.csv",
         .ejecutar = OrdenNiveles},
        {.nombre = "ver",
         .argumentos = "TABLA.DBF",
         .opciones = {kDir},
         .resumen = "Muestra una tabla como CSV (UTF-8, separado por ';').",
         .ejemplo = "PROFT.DBF",
         .ejecutar = OrdenVer},
        {.nombre = "horario",
         .opciones = {kDir, kSalida},
         .resumen = "Dibuja el horario de SOLUC (profesores, grupos y aulas) en una página HTML imprimible.",
         .ejemplo = kEjemploHorario,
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
    // Every call returns the same vector, so the begin and end iterators belong to one range; the
    // match is exact and case-sensitive.
    const auto orden = std::find_if(Ordenes().begin(), Ordenes().end(),
                                    [&](const DefinicionOrden& o) { return o.nombre == nombre; });
    return orden == Ordenes().end() ? nullptr : &*orden;
}

// A name that is none of the commands: told in a few lines, not with the whole help, which would scroll
// the error out of sight.
struct OrdenDesconocida {
    std::string nombre;
};

// How many letters must be inserted, deleted, changed or swapped with their neighbour to go from one name
// to the other, case aside.
std::size_t Distancia(std::string_view a, std::string_view b)
{
    const std::string x = MayusculasAscii(std::string(a)), y = MayusculasAscii(std::string(b));
    // d[i][j] holds the distance between the first i letters of x and the first j of y; row and
    // column 0 count pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
    for (std::size_t i = 0; i <= x.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= y.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i)
        for (std::size_t j = 1; j <= y.size(); ++j) {
            d[i][j] =
                std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
            // An adjacent swap costs one edit: for VER against VRE, d[3][3] takes d[1][1] + 1 = 1
            // instead of the 2 of two changes.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[x.size()][y.size()];
}

// The command the user most likely meant: the nearest one, when at most two letters and less than half
// of the name are wrong.
std::optional<std::string_view> OrdenParecida(const std::string& nombre)
{
    std::optional<std::string_view> parecida;
    // Starting at 3 admits only distances of 0 to 2, and the strict comparison keeps the earliest
    // command of the table on a tie.
    std::size_t mejor = 3;
    for (const DefinicionOrden& orden : Ordenes()) {
        const std::size_t distancia = Distancia(nombre, orden.nombre);
        // The half rule rejects short near misses: vx against ver is 2 edits, and 2 * 2 = 4 is not
        // below 3, so nothing is suggested; exportr against exportar is 1 edit, and 2 < 8, so
        // exportar is suggested.
        if (distancia < mejor && 2 * distancia < std::max(nombre.size(), orden.nombre.size())) {
            mejor = distancia;
            parecida = orden.nombre;
        }
    }
    return parecida;
}

const DefinicionOrden& OrdenConocida(const std::string& nombre)
{
    const DefinicionOrden* orden = BuscarOrden(nombre);
    // Not an ErrorUso, so EjecutarOrden gives it its own short message, also when it comes from
    // ayuda with an unknown name.
    if (orden == nullptr) throw OrdenDesconocida{nombre};
    return *orden;
}

int OrdenAyuda(const Opciones& opciones, const EntornoOrden& entorno)
{
    if (opciones.argumentos.size() > 1) throw ErrorUso{"ayuda admite una sola orden."};
    entorno.salida << (opciones.argumentos.empty() ? TextoDeUso(Ordenes())
                                                   : AyudaDeOrden(OrdenConocida(opciones.argumentos.front())));
    return kSalidaBien;
}

} // namespace

int EjecutarOrden(const std::vector<std::string>& args, const EntornoOrden& entorno)
{
    // Bad usage of a known command shows that command's help, an unknown one the command it is closest to,
    // a missing one the whole help.
    const DefinicionOrden* orden = nullptr;
    try {
        // With no words at all, orden stays null and the whole help follows the message.
        if (args.empty()) throw ErrorUso{"Falta la orden."};
        const std::string& nombre = args.front();
        // Answered before the lookup, so these words are never reported as unknown commands.
        if (kAyuda.nombradaPor(nombre)) {
            entorno.salida << TextoDeUso(Ordenes());
            return kSalidaBien;
        }
        if (kVersion.nombradaPor(nombre)) {
            entorno.salida << "transzentar " << TRANSZENTAR_VERSION << "\n";
            return kSalidaBien;
        }
        // Set before the options are read, so that an ErrorUso from LeerOpciones or from the
        // command itself is followed by this command's help.
        orden = &OrdenConocida(nombre);
        const Opciones opciones = LeerOpciones(*orden, {args.begin() + 1, args.end()});
        if (opciones.ayuda) {
            entorno.salida << AyudaDeOrden(*orden);
            return kSalidaBien;
        }
        return orden->ejecutar(opciones, entorno);
    } catch (const OrdenDesconocida& e) {
        entorno.errores << "Orden desconocida: " << e.nombre << ".\n";
        if (const auto parecida = OrdenParecida(e.nombre))
            entorno.errores << "¿Quiso decir " << *parecida << "?\n";
        entorno.errores << "Las órdenes y su uso: transzentar ayuda\n";
        return kSalidaUso;
    } catch (const ErrorUso& e) {
        entorno.errores << e.mensaje << "\n\n"
                        << (orden != nullptr ? AyudaDeOrden(*orden) : TextoDeUso(Ordenes()));
        return kSalidaUso;
    } catch (const std::exception& e) {
        // Any other failure gets only its message, with no help, and the error status.
        entorno.errores << MensajeError(e) << "\n";
        return kSalidaError;
    }
}
