#pragma once
#include <cstdint>

// The windows' look, the same in both desktop programs, as plain values each program converts to its own
// types: every window is a fixed size, every control lies at the place its window's table gives, in pixels
// within the control that holds it, and the windows share the house colours.

struct Color {
    std::uint8_t rojo, verde, azul;
};
struct Punto {
    int x, y;
};
struct Tamano {
    int ancho, alto;
};
struct Rectangulo {
    int x, y, ancho, alto;
};
// The three colours of a panel's gradient, top to bottom.
struct Degradado {
    Color inicio, medio, fin;
};

// The whole of a window of that size.
constexpr Rectangulo Lienzo(const Tamano& ventana)
{
    return {0, 0, ventana.ancho, ventana.alto};
}
// A place given within a control, in the coordinates of that control's own parent.
constexpr Rectangulo Dentro(const Rectangulo& control, const Rectangulo& lugar)
{
    return {control.x + lugar.x, control.y + lugar.y, lugar.ancho, lugar.alto};
}
constexpr Punto Dentro(const Rectangulo& control, const Punto& lugar)
{
    return {control.x + lugar.x, control.y + lugar.y};
}

namespace Colores {
inline constexpr Color kBlanco{0xFF, 0xFF, 0xFF};
inline constexpr Color kNegro{0x00, 0x00, 0x00};
inline constexpr Color kRojo{0xFF, 0x00, 0x00};
inline constexpr Color kAmarillo{0xFF, 0xFF, 0x00};
// Also the tick of the confirmation buttons.
inline constexpr Color kVerde{0x00, 0x80, 0x00};
inline constexpr Color kLavanda{0xC2, 0xCD, 0xFE};
// Also the main window's background, where it is larger than its panels inside the caller's window.
inline constexpr Color kAzulGris{0xCC, 0xD8, 0xE6};
inline constexpr Color kCrema{0xF9, 0xD3, 0x7D};
inline constexpr Color kMelocoton{0xFF, 0xEE, 0xDD};
inline constexpr Color kCeleste{0xCF, 0xF2, 0xFE};
// The level grid: its cells, every other row, and its column titles with their border.
inline constexpr Color kCelda{0xF0, 0xFB, 0xFF};
inline constexpr Color kCeldaAlterna{0xCF, 0xD9, 0xFE};
inline constexpr Color kTituloRejilla{0xFE, 0xE4, 0xA9};
inline constexpr Color kBordeTituloRejilla{0xC0, 0xA0, 0x60};
} // namespace Colores

// The gradients on which the windows are drawn.
namespace Degradados {
// The main window's two direction panels.
inline constexpr Degradado kDireccion{Colores::kCrema, Colores::kBlanco, Colores::kMelocoton};
// The main window's bottom band.
inline constexpr Degradado kBanda{Colores::kLavanda, Colores::kCeleste, Colores::kAzulGris};
// The level and course window.
inline constexpr Degradado kCursos{Colores::kVerde, Colores::kBlanco, Colores::kVerde};
// The time-frame window.
inline constexpr Degradado kMarcos{Colores::kLavanda, Colores::kBlanco, Colores::kAzulGris};
} // namespace Degradados

// The main window: two direction panels above a band. Integrated mode centres it in the caller's window.
namespace LugarPrincipal {
inline constexpr Tamano kVentana{632, 266};
inline constexpr Rectangulo kExportar{0, 0, 315, 169};
inline constexpr Rectangulo kImportar{316, 0, 317, 169};
inline constexpr Rectangulo kBanda{0, 168, 633, 97};
// Within its panel.
inline constexpr Rectangulo kTituloExportar{24, 24, 265, 57};
inline constexpr Rectangulo kTituloImportar{8, 24, 305, 57};
inline constexpr Rectangulo kBotonDireccion{96, 120, 89, 25};
// Within the band.
inline constexpr Rectangulo kSalir{271, 32, 89, 25};
inline constexpr Rectangulo kAyuda{278, 67, 75, 19};
inline constexpr Punto kVersion{8, 72};
} // namespace LugarPrincipal

// "Asignación de Niveles y Cursos".
namespace LugarCursos {
inline constexpr Tamano kVentana{686, 499};
inline constexpr Punto kTitulo{86, 5};
inline constexpr Rectangulo kNavegador{105, 29, 275, 24};
// Within the navigator, one after another.
inline constexpr Tamano kBotonNavegador{27, 24};
inline constexpr Rectangulo kRejilla{3, 56, 454, 433};
inline constexpr Rectangulo kTituloIncidencia{468, 56, 210, 15};
inline constexpr Rectangulo kTextoIncidencia{473, 72, 180, 65};
// "¡ IMPORTANTE !" and each paragraph of the explanation below it.
inline constexpr Rectangulo kExplicacion[] = {{471, 140, 210, 13}, {471, 156, 210, 39}, {471, 198, 210, 26},
                                              {471, 227, 210, 13}, {471, 243, 210, 39}, {471, 285, 210, 52},
                                              {471, 340, 210, 39}};
inline constexpr Rectangulo kOk{519, 397, 101, 25};
inline constexpr Rectangulo kSalidaForzada{463, 424, 218, 24};
inline constexpr Rectangulo kAvisoSalida{479, 450, 182, 39};
} // namespace LugarCursos

// "Planillas, Marcos o Jornadas Horarias".
namespace LugarMarcos {
inline constexpr Tamano kVentana{560, 430};
inline constexpr Rectangulo kInstruccion{12, 12, 536, 13};
inline constexpr Rectangulo kComoSeleccionar{12, 31, 536, 52};
inline constexpr Rectangulo kTituloMarcos{12, 89, 265, 13};
inline constexpr Rectangulo kMarcos{12, 108, 265, 223};
inline constexpr Rectangulo kNombre{12, 337, 265, 13};
inline constexpr Rectangulo kPrimeraFecha{12, 356, 265, 13};
inline constexpr Rectangulo kSegundaFecha{12, 375, 265, 13};
inline constexpr Rectangulo kTituloHoras{283, 89, 265, 13};
inline constexpr Rectangulo kHoras{283, 108, 265, 280};
inline constexpr Rectangulo kContinuar{447, 394, 101, 24};
} // namespace LugarMarcos
