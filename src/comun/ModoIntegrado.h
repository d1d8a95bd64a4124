#pragma once
#include "comun/Sesion.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What both desktop programs decide alike about their two run modes: the command line, what the main
// window does after a run, and the result code left for the caller of an integrated run.

// Integrated mode is asked for by exactly this many parameters: the direction and the caller's window.
inline constexpr std::size_t kParametrosIntegrado = 2;

enum class Direccion { Ninguna, Exportar, Importar };
// The direction of parameter 1, compared with only the letters A-Z lowered.
Direccion DireccionPedida(std::string_view parametro);

// Parameter 2: the caller's window id, hexadecimal digits only (no prefix, either case), at most 32
// bits. Throws Error with the conversion's message otherwise.
std::uint32_t IdentificadorDeVentana(std::string_view texto);
// The message when no window has the id given.
std::string VentanaInexistente(std::uint32_t id);
// The id as the messages show it: upper-case hexadecimal without prefix.
std::string IdentificadorHex(std::uint32_t id);

// What the main window does once a run has ended.
struct TrasTraspaso {
    bool desactivarBotones; // a completed run: a process performs at most one
    bool cerrar;            // the window closes, and with it the program
};
TrasTraspaso DecidirTrasTraspaso(FinTraspaso fin, bool integrado);

// A button of the final box that opens one of the run's files in the user's browser. The box stays open
// after it, so that the other file, and OK, are still at hand.
struct BotonVer {
    const char* rotulo; // "Ver informe", "Ver horarios"
    std::filesystem::path fichero;
};
// The final box of a completed run, beneath its message "Proceso finalizado".
struct CajaFinal {
    std::string detalle;        // secondary text; empty in integrated mode
    std::vector<BotonVer> ver;  // beside OK
    bool verPorDefecto = false; // Enter opens the report, rather than closing the box
};
// In integrated mode the box is the plain message it always was. Otherwise it says where the result is
// (detalle), after the incidents counted by kind when the run noted some, and offers the report and the
// timetable pictures that were written; with incidents the report is the default button.
CajaFinal DecidirCajaFinal(const SesionTraspaso& sesion, const std::string& detalle);

// The settings file beside the program, where the caller of an integrated run reads the result.
std::filesystem::path FicheroIni(const std::filesystem::path& programa);
// Writes the run's result code ("1", "-1" or "0") under [Transformadores] Transformado. Throws Error
// naming the file when it cannot be written.
void DejarResultado(const std::filesystem::path& programa, int resultado);
