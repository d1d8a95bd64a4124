/*
 * Adds the Séneca activities to the subject table ASIGNOMT that ExportarMaterias rebuilt just
 * before, so the table is opened and not rebuilt; each complete ACTIVIDADES record gives one task
 * row.
 */
#include "data/Tabla.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"
#include "text/Texto.h"

#include <string>

namespace {

// An ACTIVIDADES record.
enum DatoActividad : std::size_t { kMarcaActividad = 1, kCodigoActividad, kNombreActividad };

} // namespace

void ExportarActividades(ContextoExportacion& ctx)
{
    Tabla asignomt = Tabla::abrir(ctx.carpeta, "ASIGNOMT", Acceso::Exclusivo);
    for (const RegistroSeneca& registro : RegistrosCompletos(ctx, "ACTIVIDADES")) {
        const std::string nombre = registro.valor(kNombreActividad);
        std::string codigo = registro.valor(kCodigoActividad);
        // Activities flagged "N" are the non-regular ones: the import knows them by this mark.
        if (registro.valor(kMarcaActividad) == "N") codigo = "#" + codigo;
        asignomt.agregar();
        asignomt.fijar("COD", codigo);
        asignomt.fijar("CODLARGO", Izquierda(nombre, 10));
        asignomt.fijar("NOMBRE", nombre);
        // CODTAREA repeats the code, "#" included, which is the form ExportarPlanificacion looks
        // up for a load's task.
        asignomt.fijar("CODTAREA", codigo);
        asignomt.fijarLogico("ESTAREA", true);
        asignomt.grabar();
    }
    asignomt.cerrar();
}
