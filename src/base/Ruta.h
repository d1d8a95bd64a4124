#pragma once
#include <filesystem>
#include <string>

// A path as UTF-8 text, the one way every message names a file or folder (on Windows too, whatever the
// code page).
std::string RutaTexto(const std::filesystem::path& ruta);
