#include "export/Cursos.h"
#include "export/Exportacion.h"
#include "export/InformeExportacion.h"

bool ExportarCursos(ContextoExportacion& ctx)
{
    Tabla cursos = Tabla::rehacer(ctx.carpeta, "CURSOST", CamposCursosT());
    for (const NodoXml& registro : ctx.docSeneca.registros("CURSOS_DEL_CENTRO")) {
        if (registro.numDatos() < 2) {
            AnotarIncompleto(ctx, "CURSOS_DEL_CENTRO", registro);
            continue;
        }
        cursos.agregar();
        cursos.fijar("CLAVE", registro.valor(1));
        cursos.fijar("ESTUD", registro.valor(2));
        cursos.grabar();
    }
    cursos.cerrar();

    // Every course needs a level and a course number: the dialog comes back until the user gives
    // them all, forces the exit or closes it.
    for (;;) {
        ControlCursos dialogo(ctx.carpeta, ctx.interaccion, ctx.sesion.dialogoRepetido);
        ctx.interaccion.mostrarCursos(dialogo);
        if (dialogo.FaltanDatos()) {
            ctx.sesion.dialogoRepetido = true;
            continue;
        }
        return !dialogo.salidaForzada();
    }
}
