#pragma once
#include <windows.h>

class ControlCursos;

// The level and course window: shown modally over `propietario`, it drives `cursos` (the grid of
// courses, the cell editor, the navigator, "&OK" and the forced exit) and returns when it has closed.
void MostrarVentanaCursos(HWND propietario, ControlCursos& cursos);
