#include "export/Cursos.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"

namespace {

// A CURSOS_DEL_CENTRO record: a course the school offers.
enum DatoCurso : std::size_t { kClaveCurso = 1, kEstudios };

} // namespace

bool ExportarCursos(ContextoExportacion& ctx)
{
    Tabla cursos = Tabla::rehacer(ctx.carpeta, "CURSOST", CamposCursosT());
    for (const RegistroSeneca& registro : RegistrosCompletos(ctx, "CURSOS_DEL_CENTRO")) {
        cursos.agregar();
        cursos.fijar("CLAVE", registro.valor(kClaveCurso));
        cursos.fijar("ESTUD", registro.valor(kEstudios));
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
