#include "win/VentanaMarcos.h"

#include "comun/Error.h"

void MostrarVentanaMarcos(HWND, Plantillas&)
{
    throw Error("La ventana de marcos horarios aún no está disponible en Windows.");
}
