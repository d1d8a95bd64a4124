#include "data/Tabla.h"
#include "export/AbreviaturasEnUso.h"
#include "export/Exportacion.h"
#include "export/InformeExportacion.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <string>

namespace {

std::string Inicial(const std::string& parte)
{
    return parte.substr(0, 1);
}

} // namespace

void ExportarProfesores(ContextoExportacion& ctx)
{
    Tabla proft = Tabla::rehacer(ctx.carpeta, "PROFT", CamposProft());
    AbreviaturasEnUso abreviaturas;
    for (const NodoXml& registro : ctx.docSeneca.registros("EMPLEADOS")) {
        if (registro.numDatos() < 2) {
            AnotarIncompleto(ctx, "EMPLEADOS", registro);
            continue;
        }
        const std::string nombre1 = registro.valor(4), nombre2 = registro.valor(5), nombre3 = registro.valor(6);

        const std::string base = Inicial(nombre1) + Inicial(nombre2) + Inicial(nombre3);
        std::string abreviatura = base;
        for (int n = 1; abreviaturas.contiene(abreviatura); ++n)
            abreviatura = base + std::to_string(n);
        abreviaturas.anotar(abreviatura);

        if (registro.valor(1).empty())
            ctx.informe.anotar(Incidencia::ProfesorSinClave,
                               DescribirRegistro(ctx.docSeneca, "EMPLEADOS", registro) + ": abreviatura «" +
                                   AnsiAUtf8(abreviatura) + "»");
        proft.agregar();
        proft.fijar("ABREV", abreviatura);
        proft.fijar("NOMBRE", nombre1 + " " + nombre2 + " " + nombre3);
        proft.fijar("X_EMPLEADO", registro.valor(1));
        proft.fijar("F_TOMAPOS", registro.valor(2));
        proft.fijar("DEPART", registro.valor(3));
        proft.grabar();
    }
    proft.cerrar();
}
