/*
 * Builds the HORARIOS_NO_REGULARES section: RecorrerProfesores walks each teacher's task cells and
 * calls EscribirCeldaNoRegular on each, which writes the cell's activity and the minutes of its
 * slot.
 */
#include "import/ImportarNoRegulares.h"

#include "import/InformeImportacion.h"
#include "import/RecorrerProfesores.h"

#include <string>

namespace {

void EscribirCeldaNoRegular(ContextoImportacion& ctx, EscritorXml& celda)
{
    const std::string tarea = TareaDeCelda(ctx);
    long long minutos = 0;
    // A cell whose slot is not in DIASHORAST is still written, with 0 minutes, and noted in the
    // report.
    if (BuscarTramo(ctx))
        minutos = EnteroDeCelda(ctx, ctx.diashorast, "MINUTOS");
    else
        AnotarCelda(ctx, Incidencia::CeldaSinTramo);
    celda.dato("X_ACTIVIDAD", tarea);
    celda.dato("N_MINSEN", std::to_string(minutos));
}

} // namespace

void ImportarNoRegulares(ContextoImportacion& ctx, EscritorXml& bloqueDatos)
{
    bloqueDatos.abrirGrupo("HORARIOS_NO_REGULARES", ctx.proft.numRegistros());
    RecorrerProfesores(ctx, bloqueDatos, "HORARIO_NO_REGULAR_PROFESOR_", TipoCelda::NoRegular,
                       [&ctx](EscritorXml& celda) { EscribirCeldaNoRegular(ctx, celda); });
    bloqueDatos.cerrar();
}
