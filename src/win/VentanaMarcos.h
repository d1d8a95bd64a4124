#pragma once
#include <windows.h>

class Plantillas;

// The time-frame window: shown modally over `propietario`, it drives `plantillas` (the frame list, the
// hours of the frame in view, "&Continuar") and returns when it has closed.
void MostrarVentanaMarcos(HWND propietario, Plantillas& plantillas);
