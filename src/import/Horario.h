#pragma once
#include "comun/Informe.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The timetable pictures, "horarios.html" in the working folder unless another file is named.
inline constexpr const char* kHorarios = "horarios.html";

// One row of SOLUC, texts as stored (Windows-1252).
struct CeldaSoluc {
    std::string prof, asig, tarea, grupo, aula, concierto;
    std::string marco; // first character of MARCO, as the slot lookup takes it
    long long dia = 0, hora = 0;
};

// The rows of SOLUC in record order; deleted rows are counted apart.
struct Solucion {
    std::vector<CeldaSoluc> celdas;
    std::size_t borradas = 0;
};
Solucion LeerSolucion(const std::filesystem::path& carpeta);

// One teacher, group or room in two or more cells of the same day, slot and frame (cells on day 0
// are placed nowhere and never clash; blank groups and rooms are no one).
struct Choque {
    Incidencia tipo; // ChoqueProfesor, ChoqueGrupo or ChoqueAula
    std::string quien;
    long long dia = 0, hora = 0;
    std::string marco;
    std::size_t celdas = 0;
};
std::vector<Choque> BuscarChoques(const std::vector<CeldaSoluc>& celdas);

// The whole timetable of SOLUC with the working tables as a self-contained, printable HTML page: an
// index, then one weekly grid per teacher, group and room, one per printed page.
std::string PaginaHorarios(const std::filesystem::path& carpeta);
// Writes that page to the file whole or not at all; throws Error when it cannot.
void EscribirHorarios(const std::filesystem::path& carpeta, const std::filesystem::path& salida);
