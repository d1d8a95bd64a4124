#include "win/VentanaCursos.h"

#include "comun/Error.h"

void MostrarVentanaCursos(HWND, ControlCursos&)
{
    throw Error("La ventana de niveles y cursos aún no está disponible en Windows.");
}
