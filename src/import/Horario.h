#pragma once
#include "comun/FicherosPropios.h"
#include "comun/Informe.h"
#include "import/Solucion.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The kinds of grid in the pictures.
enum class ClaseRejilla { Profesor, Grupo, Aula };
// The anchor of the grid of a teacher, group or room (code as stored), the same in every run.
std::string IdRejilla(ClaseRejilla clase, const std::string& codigo);

// One teacher, group or room in two or more cells of the same day, slot and frame (cells on day 0
// are placed nowhere and never clash; blank groups and rooms are no one).
struct Choque {
    Incidencia tipo; // ChoqueProfesor, ChoqueGrupo or ChoqueAula
    std::string quien;
    long long dia = 0, hora = 0;
    std::string marco;
    std::size_t celdas = 0;
};
std::vector<Choque> BuscarChoques(const Solucion& solucion);

class NombresCentro;
// What a cell holds in the school's words ("MAT Matemáticas ESO1B, Aula 1.1, Manuel Gómez Lara"; an
// activity by its name), leaving out whoever the grid or the list is about.
std::string Leccion(const NombresCentro& nombres, const CeldaSoluc& celda, std::optional<ClaseRejilla> sin = {});
// A clash with the grid it concerns and the cells that clash, in words: "Manuel Gómez Lara, lunes
// 08:15–09:15 (J1): MAT Matemáticas ESO1B, Aula 1.1 y LCL Lengua ESO1A, Aula 1.2".
struct ChoqueDescrito {
    Choque choque;
    ClaseRejilla clase;
    std::string texto;
};
std::vector<ChoqueDescrito> DescribirChoques(const NombresCentro& nombres, const Solucion& solucion);

// The whole timetable of SOLUC with the working tables as a self-contained, printable HTML page: an
// index, then one weekly grid per teacher, group and room, one per printed page.
// marcos: the names of the time frames by code, when the Séneca file is at hand (UTF-8); generado: the
// moment the page says it was made.
std::string PaginaHorarios(const std::filesystem::path& carpeta,
                           const std::map<std::string, std::string>& marcos = {},
                           std::time_t generado = std::time(nullptr));
// Writes that page to the file whole or not at all; throws Error when it cannot.
void EscribirHorarios(const std::filesystem::path& carpeta, const std::filesystem::path& salida,
                      const std::map<std::string, std::string>& marcos = {},
                      std::time_t generado = std::time(nullptr));
