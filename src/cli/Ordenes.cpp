#include "cli/Ordenes.h"

#include "base/ErrorSistema.h"
#include "cli/OpcionesOrden.h"

#include <algorithm>
#include <exception>
#include <ostream>

namespace {

int OrdenAyuda(const Opciones& opciones, const EntornoOrden& entorno);

// The commands: the parser and the help both read them from here.
const std::vector<DefinicionOrden>& Ordenes()
{
    static const std::vector<DefinicionOrden> ordenes = {
        {.nombre = "exportar",
         .opciones = {kSeneca, kPlanificacion, kDir, kSenematerias, kNiveles, kNoRecuperar, kMarcos},
         .resumen = "Transforma los ficheros XML de Séneca y de Planificación en las tablas de trabajo.",
         .ejemplo = "--seneca seneca.xml --planificacion planificacion.xml --niveles niveles.csv",
         .ejecutar = OrdenExportar},
        {.nombre = "importar",
         .opciones = {kSeneca, kDir},
         .resumen = "Escribe el horario calculado (SOLUC) como documento XML para Séneca.",
         .ejemplo = "--seneca ~/QTEMP/seneca/seneca.xml",
         .ejecutar = OrdenImportar},
        {.nombre = "niveles",
         .opciones = {kSeneca, kDir},
         .trasUso = "> niveles.csv",
         .resumen = "Escribe en la salida estándar el fichero para --niveles, listo para rellenar: "
                    "CLAVE;NIVEL;CURSO;ESTUDIOS (UTF-8), una línea por curso del fichero de Séneca, con los "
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
    const auto orden = std::find_if(Ordenes().begin(), Ordenes().end(),
                                    [&](const DefinicionOrden& o) { return o.nombre == nombre; });
    return orden == Ordenes().end() ? nullptr : &*orden;
}

const DefinicionOrden& OrdenConocida(const std::string& nombre)
{
    const DefinicionOrden* orden = BuscarOrden(nombre);
    if (orden == nullptr) throw ErrorUso{"Orden desconocida: " + nombre + "."};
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
    // Bad usage of a known command shows that command's help, anything else the whole help.
    const DefinicionOrden* orden = nullptr;
    try {
        if (args.empty()) throw ErrorUso{"Falta la orden."};
        const std::string& nombre = args.front();
        if (PideAyuda(nombre)) {
            entorno.salida << TextoDeUso(Ordenes());
            return kSalidaBien;
        }
        if (nombre == "--version") {
            entorno.salida << "transzentar " << TRANSZENTAR_VERSION << "\n";
            return kSalidaBien;
        }
        orden = &OrdenConocida(nombre);
        const Opciones opciones = LeerOpciones(*orden, {args.begin() + 1, args.end()});
        if (opciones.ayuda) {
            entorno.salida << AyudaDeOrden(*orden);
            return kSalidaBien;
        }
        return orden->ejecutar(opciones, entorno);
    } catch (const ErrorUso& e) {
        entorno.errores << e.mensaje << "\n\n"
                        << (orden != nullptr ? AyudaDeOrden(*orden) : TextoDeUso(Ordenes()));
        return kSalidaUso;
    } catch (const std::exception& e) {
        entorno.errores << MensajeError(e) << "\n";
        return kSalidaError;
    }
}
