/*
 * Runs the import command. The Séneca file from --seneca goes to EjecutarImportacion. Only a
 * completed run prints the result file's path, the summary and the final line; any other end gives
 * status 1.
 */
#include "cli/InteraccionOrden.h"
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"

#include "base/Ruta.h"
#include "import/Importacion.h"

#include <ostream>

int OrdenImportar(const Opciones& opciones, const EntornoOrden& entorno)
{
    InteraccionOrden usuario(entorno.errores);
    usuario.ficheroSeneca = opciones.rutaObligatoria(kSeneca);
    SesionTraspaso sesion;
    if (EjecutarImportacion(sesion, usuario, CarpetaDeTrabajo(opciones)) != FinTraspaso::Completado)
        return kSalidaError;
    entorno.salida << RutaTexto(FicheroResultado(sesion.ficheroSeneca)) << "\n";
    ImprimirResumen(entorno.salida, sesion.informe);
    entorno.salida << "Proceso finalizado\n";
    return kSalidaBien;
}
