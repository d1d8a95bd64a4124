#pragma once
#include "cli/InteraccionOrden.h"

#include <filesystem>
#include <map>
#include <string>

// Reads the levels file of --niveles: lines CLAVE;NIVEL;CURSO, optionally with a fourth column (ESTUDIOS)
// that is ignored, and a header line of those names. UTF-8 (with or without BOM) when the bytes are valid
// UTF-8, Windows-1252 otherwise. Throws Error naming the line for a character that Windows-1252 cannot
// hold, a line without three values, or a level or course number longer than its field.
std::map<std::string, InteraccionOrden::NivelCurso> LeerNiveles(const std::filesystem::path& fichero);
