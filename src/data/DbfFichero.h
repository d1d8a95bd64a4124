#pragma once
#include "data/Fichero.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Table file names without regard to case, and the locked file behind an open table.

// The table name without ".DBF"; throws Error when it could name a file outside the folder.
std::string NombreTabla(std::string_view nombre);
// The regular files of the folder named like nombreFichero without regard to case, the exact
// spelling first; none when the folder cannot be read.
std::vector<std::filesystem::path> FicherosLlamados(const std::filesystem::path& carpeta,
                                                    const std::string& nombreFichero);

// A table file held open under an operating-system lock until released. Other holders are refused at
// once rather than waited for, those that lock records (fcntl, lockf) included.
class FicheroBloqueado {
public:
    // Opens the file under a shared or exclusive lock; throws Error when another holder keeps it: any
    // lock bars an exclusive open, a write lock (record locks included) a shared one.
    static FicheroBloqueado abrir(const std::filesystem::path& ruta, bool exclusivo, const std::string& tabla);
    // Creates the file, which must not exist yet, under an exclusive lock, holding contenido.
    static FicheroBloqueado crear(const std::filesystem::path& ruta, const std::string& contenido,
                                  const std::string& tabla);
    // The file that reemplazar() will put in place: an existing one is held under an exclusive lock
    // meanwhile and left as it is; a missing one is created only then.
    static FicheroBloqueado sustituir(const std::filesystem::path& ruta, const std::string& tabla);

    // The whole file; throws Error naming the table and the limit when it is larger than any school's.
    std::string leer(const std::string& tabla) const;
    // Writes the parts one after another to a new file beside this one and renames it into place, so
    // that readers see either the old table or the new one, never a half-written file.
    void reemplazar(std::initializer_list<std::string_view> partes, const std::string& tabla);
    void liberar() noexcept;
    const std::filesystem::path& ruta() const { return ruta_; }

private:
    FicheroBloqueado(Fichero fichero, std::filesystem::path ruta);
    Fichero fichero_;
    std::filesystem::path ruta_;
};
