#include "cli/InteraccionOrden.h"
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"

#include "import/Importacion.h"

#include <iostream>

int OrdenImportar(const Opciones& opciones)
{
    InteraccionOrden usuario;
    usuario.ficheroSeneca = opciones.rutaObligatoria(kSeneca);
    SesionTraspaso sesion;
    if (EjecutarImportacion(sesion, usuario, CarpetaDeTrabajo(opciones)) != FinTraspaso::Completado)
        return kSalidaError;
    std::cout << FicheroResultado(sesion.ficheroSeneca).string() << "\n";
    ImprimirResumen(sesion.informe);
    std::cout << "Proceso finalizado\n";
    return kSalidaBien;
}
