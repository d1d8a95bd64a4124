#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

// While alive, one system call of the file writing fails with the given errno for the files whose
// name begins with `nombre` (every file when it is empty) or, when `carpeta` is given, for the file of
// that folder named exactly `nombre`: a full disk, a failing disk, a refused rename.
class FalloInyectado {
public:
    enum class Llamada { Escribir, Sincronizar, Renombrar };
    FalloInyectado(Llamada llamada, int error, std::string nombre = "", std::filesystem::path carpeta = {});
    ~FalloInyectado();
    FalloInyectado(const FalloInyectado&) = delete;
    FalloInyectado& operator=(const FalloInyectado&) = delete;
    int veces() const; // calls made to fail so far
};

// The names of the files in a folder (not in its subfolders).
std::set<std::string> Contenido(const std::filesystem::path& carpeta);
// The bytes of each file in a folder (not in its subfolders), by name.
std::map<std::string, std::string> BytesDe(const std::filesystem::path& carpeta);

// On Windows, which cannot fork, accion runs in the test's own process, its outputs captured.
// Runs accion in a child process, which ends with the value it returns; what the child wrote on its
// standard output and error, then "|salida=" and its exit status, or "|señal=" and the signal that ended it.
std::string EnProcesoHijo(const std::function<int()>& accion);
// As EnProcesoHijo, without the privileges that let root write into read-only folders.
std::string SinPrivilegios(const std::function<int()>& accion);
