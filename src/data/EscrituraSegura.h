#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

// Writing files so that a failure or a crash never leaves one half-written.

// The system calls through which every file is written; tests put failing ones in their place to
// play a full disk or a failing rename.
struct LlamadasEscritura {
    ssize_t (*write)(int, const void*, size_t);
    int (*fsync)(int);
    int (*rename)(const char*, const char*);
};
LlamadasEscritura& Llamadas();

// Writes every byte to the descriptor, resuming short writes; false, with errno set, when it cannot.
bool EscribirTodo(int descriptor, std::string_view contenido);

// A new file beside another, named after it with ".tzp-" and six characters, and locked (flock) while
// it is written; removed at the end of the object unless soltar() kept it.
class Temporal {
public:
    // Check descriptor() >= 0 (errno says why not).
    explicit Temporal(const std::filesystem::path& junto);
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal();
    int descriptor() const { return descriptor_; }
    const std::string& ruta() const { return ruta_; }
    // The descriptor passes to the caller and the file stays (it has been renamed or linked away).
    int soltar();

private:
    std::string ruta_;
    int descriptor_ = -1;
};

// Writes contenido to a new file beside ruta and renames it over ruta once it is on disk: readers see the
// old file or the new one, never a mixture. A file replaced keeps its permission bits (a read-only one
// stays read-only); a new one takes permisos. Returns the system's reason when it fails; nothing is then
// left beside ruta and ruta is as it was.
[[nodiscard]] std::error_code ReemplazarFichero(const std::filesystem::path& ruta, std::string_view contenido,
                                                mode_t permisos);
// The same, with the content written by escribir to the new file's descriptor, so that a large file
// need not be held whole in memory first; escribir returns false, with errno set, when it cannot.
[[nodiscard]] std::error_code ReemplazarFichero(const std::filesystem::path& ruta,
                                                const std::function<bool(int descriptor)>& escribir,
                                                mode_t permisos);

// The permission bits of the file at ruta, or porDefecto when there is none.
mode_t PermisosDe(const std::filesystem::path& ruta, mode_t porDefecto);

// Removes the temporary files that an interrupted run left in the folder: only ours, by their name,
// and only those that no running program is still writing.
void LimpiarTemporales(const std::filesystem::path& carpeta);
