#include "cli/InteraccionOrden.h"
#include "cli/Orden.h"

#include "base/Ruta.h"
#include "import/Importacion.h"

#include <iostream>

int OrdenImportar(const Opciones& opciones)
{
    InteraccionOrden usuario;
    usuario.ficheroSeneca = *opciones.ruta("--seneca");
    SesionTraspaso sesion;
    if (EjecutarImportacion(sesion, usuario, CarpetaDeTrabajo(opciones)) != FinTraspaso::Completado)
        return kSalidaError;
    std::cout << RutaTexto(FicheroResultado(sesion.ficheroSeneca)) << "\n";
    ImprimirResumen(sesion.informe);
    std::cout << "Proceso finalizado\n";
    return kSalidaBien;
}
