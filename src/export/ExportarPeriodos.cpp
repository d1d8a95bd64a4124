/*
 * Rebuilds PERIODOS from the academic year groups of the Séneca file, one row each, and throws
 * when there is none. When the last group lacks a date, both dates come from the first
 * JORNADAS_ESCOLARES record instead.
 */
#include "base/Error.h"
#include "base/Ruta.h"
#include "data/Tabla.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <vector>

void ExportarPeriodos(ContextoExportacion& ctx)
{
    Tabla periodos = Tabla::rehacer(ctx.carpeta, "PERIODOS", CamposPeriodos());

    std::string anno, inicio, fin;
    const std::vector<RegistroLeido> grupos = GruposAnnoAcademico(ctx.docSeneca);
    for (const RegistroLeido& grupo : grupos) {
        anno = grupo.valor(kAnno);
        inicio = grupo.valor(kPrimerDia);
        fin = grupo.valor(kUltimoDia);
        periodos.agregar(); // posts the record of the first group, if any
        periodos.fijar("CURSOANNO", anno);
        periodos.fijar("F_INICIO", inicio);
        periodos.fijar("F_FIN", fin);
    }
    if (grupos.empty()) {
        // Closing before the throw leaves PERIODOS rebuilt but empty.
        periodos.cerrar();
        throw Error("El fichero de Séneca no contiene el año académico: ninguno de sus dos primeros grupos de "
                    "datos tiene al menos 2 datos (" +
                    RutaTexto(ctx.docSeneca.ruta()) + "). La tabla PERIODOS queda vacía.");
    }

    // Without both dates the year takes those of the school's first time frame.
    if (inicio.empty() || fin.empty()) {
        const std::vector<RegistroLeido> jornadas = ctx.docSeneca.registros("JORNADAS_ESCOLARES");
        // A first record with fewer than kDatosMinimos values leaves the year's dates as read.
        if (!jornadas.empty() && jornadas.front().numDatos() >= kDatosMinimos) {
            inicio = jornadas.front().valor(kInicioMarco);
            fin = jornadas.front().valor(kFinMarco);
        }
    }
    // The dates go onto the row still open, the last group's, before it is posted.
    periodos.fijar("F_INICIO", inicio);
    periodos.fijar("F_FIN", fin);
    periodos.grabar();
    periodos.cerrar();
}
