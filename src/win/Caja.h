#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The program's own message box (window class ClaseVentana::kCaja): a text, an optional secondary text
// below it, an optional icon and a row of buttons, shown modally over its owner.

enum class IconoCaja { Ninguno, Aviso, Error };

struct BotonCaja {
    int id;
    std::string rotulo; // UTF-8, "&" before the Alt letter
};

struct PeticionCaja {
    std::string titulo; // UTF-8, as the other texts
    std::string texto;
    std::string detalle;
    IconoCaja icono = IconoCaja::Ninguno;
    std::vector<BotonCaja> botones;
    int porDefecto = IDOK; // the button Enter presses
    int escape = IDOK;     // the answer of Escape and of the close box
};

// Told of every button pressed: true when that button did its work and the box is to stay open.
using BotonSinCerrar = std::function<bool(int id)>;

// Shows the box and returns the id of the button pressed (escape when it was closed otherwise, or
// destroyed with its owner).
int MostrarCaja(HWND dueno, const PeticionCaja& peticion, const BotonSinCerrar& sinCerrar = {});
// Closes every box, run window and file dialog now open, each answering as its close box does.
void CerrarVentanasModales();
