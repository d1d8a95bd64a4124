/*
 * Walks PROFT and, for each teacher, reads SOLUC filtered on that teacher's abbreviation twice.
 * The first pass counts the cells of the requested kind, and the teacher's group is opened with
 * that count. The second pass writes each cell through the callback. The counts are pushed to
 * ctx's per-kind vectors in PROFT order, for the report.
 */
#include "import/RecorrerProfesores.h"

#include "text/Texto.h"

#include <string>

namespace {

bool EsDelTipo(const ContextoImportacion& ctx, TipoCelda tipo)
{
    // Day-0 cells belong to no section, whatever their ASIG.
    if (EnteroDeCelda(ctx, ctx.soluc, "DIA") == 0) return false;
    const bool tarea = ctx.soluc.texto("ASIG").starts_with('#');
    return tipo == TipoCelda::NoRegular ? tarea : !tarea;
}

} // namespace

void RecorrerProfesores(ContextoImportacion& ctx, EscritorXml& seccion, std::string_view prefijo, TipoCelda tipo,
                        const EscritorCelda& escribirCelda)
{
    int numProfesor = 1;
    for (ctx.proft.primero(); !ctx.proft.fin(); ctx.proft.siguiente()) {
        const std::string empleado = ctx.proft.texto("X_EMPLEADO");
        const std::string tomaPosesion = ctx.proft.texto("F_TOMAPOS");
        const std::string grupoProfesor = std::string(prefijo) + std::to_string(numProfesor++);

        ctx.soluc.quitarFiltro();
        ctx.soluc.filtrar("PROF", ctx.proft.texto("ABREV"));
        std::size_t celdas = 0;
        for (; !ctx.soluc.fin(); ctx.soluc.siguiente())
            if (EsDelTipo(ctx, tipo)) ++celdas;
        // The group is written once its cells are counted, so that nothing of it need be kept.
        seccion.abrirGrupo(grupoProfesor, celdas);
        (tipo == TipoCelda::Regular ? ctx.celdasRegulares : ctx.celdasNoRegulares).push_back(celdas);
        seccion.dato("X_EMPLEADO", empleado);
        seccion.dato("F_TOMAPOS", tomaPosesion);

        int numCelda = 1;
        // The second pass rewinds the filtered SOLUC and applies the same EsDelTipo test, so the
        // number of ACTIVIDAD_ groups matches the count already written.
        for (ctx.soluc.primero(); !ctx.soluc.fin(); ctx.soluc.siguiente()) {
            if (!EsDelTipo(ctx, tipo)) continue;
            seccion.abrirGrupo("ACTIVIDAD_" + std::to_string(numCelda++));
            escribirCelda(seccion);
            seccion.cerrar();
        }
        seccion.cerrar();
    }
}

bool BuscarTramo(ContextoImportacion& ctx)
{
    // The key is DIA's text followed by the slot number: DIA "3" and HORA 2 give "32". Only
    // MARCO's first character is matched.
    const std::string clave = ctx.soluc.texto("DIA") + std::to_string(EnteroDeCelda(ctx, ctx.soluc, "HORA"));
    const std::string marco = Izquierda(ctx.soluc.texto("MARCO"), 1);
    return ctx.diashorast.localizar("DIHO;MARCO", {clave, marco});
}
