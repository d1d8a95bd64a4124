#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What the reports read from the working tables.

// Every row of a table in record order, the named fields as UTF-8 text ("" for a field it lacks);
// none when the table does not exist.
std::vector<std::vector<std::string>> LeerFilas(const std::filesystem::path& carpeta, const char* tabla,
                                                const std::vector<const char*>& campos);
// The rows of an existing table.
std::size_t NumFilasTabla(const std::filesystem::path& carpeta, const char* tabla);
