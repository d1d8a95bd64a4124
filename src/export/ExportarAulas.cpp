#include "data/Tabla.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <string>

namespace {

// A DEPENDENCIAS record: a space of the school.
enum DatoDependencia : std::size_t { kClaveDependencia = 1, kNombreDependencia };

} // namespace

void ExportarAulas(ContextoExportacion& ctx)
{
    Tabla aulat = Tabla::rehacer(ctx.carpeta, "AULAT", CamposAulat());
    for (const RegistroSeneca& registro : RegistrosCompletos(ctx, "DEPENDENCIAS")) {
        // The room abbreviation is the Séneca space key, so a placed room leads straight back to it.
        const std::string clave = registro.valor(kClaveDependencia);
        aulat.agregar();
        aulat.fijar("ABREV", Izquierda(clave, 10));
        aulat.fijar("NOMBRE", registro.valor(kNombreDependencia));
        aulat.fijar("DEPCENTRO", clave);
        aulat.grabar();
    }
    aulat.cerrar();
}
