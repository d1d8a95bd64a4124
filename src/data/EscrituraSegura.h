#pragma once
#include "data/Fichero.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

// Writing files so that a failure or a crash never leaves one half-written.

// The file operations through which every file is written (as the system's own: -1 or false with errno
// set); tests put failing ones in their place to play a full disk or a failing rename.
struct LlamadasEscritura {
    std::ptrdiff_t (*escribir)(const Fichero&, const void*, std::size_t);
    bool (*sincronizar)(const Fichero&);
    bool (*renombrar)(const std::filesystem::path&, const std::filesystem::path&);
};
LlamadasEscritura& Llamadas();

// Writes every byte to the file, resuming short writes; false, with errno set, when it cannot.
bool EscribirTodo(const Fichero& fichero, std::string_view contenido);

// A new file beside another, named after it with ".tzp-" and six characters, and locked while it is
// written; removed at the end of the object unless soltar() kept it.
class Temporal {
public:
    // Check fichero().abierto() (errno says why not).
    explicit Temporal(const std::filesystem::path& junto);
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal();
    const Fichero& fichero() const { return fichero_; }
    const std::filesystem::path& ruta() const { return fichero_.ruta(); }
    // The open file passes to the caller and stays (it has been renamed or linked away).
    Fichero soltar();

private:
    Fichero fichero_;
    bool borrar_ = false;
};

// Writes contenido to a new file beside ruta and renames it over ruta once it is on disk: readers see the
// old file or the new one, never a mixture. A file replaced keeps its permission bits (a read-only one
// stays read-only); a new one takes permisos. Returns the system's reason when it fails; nothing is then
// left beside ruta and ruta is as it was.
[[nodiscard]] std::error_code ReemplazarFichero(const std::filesystem::path& ruta, std::string_view contenido,
                                                unsigned permisos);
// The same, with the content written by escribir to the new file, so that a large file need not be held
// whole in memory first; escribir returns false, with errno set, when it cannot.
[[nodiscard]] std::error_code ReemplazarFichero(const std::filesystem::path& ruta,
                                                const std::function<bool(const Fichero& nuevo)>& escribir,
                                                unsigned permisos);

// The permission bits of the file at ruta, or porDefecto when there is none.
unsigned PermisosDe(const std::filesystem::path& ruta, unsigned porDefecto);

// Removes the temporary files that an interrupted run left in the folder: only ours, by their name,
// and only those that no running program is still writing.
void LimpiarTemporales(const std::filesystem::path& carpeta);
