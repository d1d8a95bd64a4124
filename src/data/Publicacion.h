#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Putting a run's new files in place together, so that what the run writes is all old or all new even
// when the process is killed halfway. The list of changes is written first to a journal in the working
// folder; then each new file is renamed over its target. A run killed while renaming leaves the journal
// behind, and the next start of either program finishes its work (CompletarPublicacion) before it reads
// anything.

// The journal's name in the working folder.
inline constexpr const char* kDiarioPublicacion = ".transzentar-publicacion";

// One change: the finished file provisional takes the place of destino, or, without provisional, destino
// (a file, or a folder with all it holds) is removed. Changes are made in the order they were given.
struct CambioFichero {
    std::filesystem::path provisional;
    std::filesystem::path destino;
};

class Publicacion {
public:
    explicit Publicacion(std::filesystem::path carpetaTrabajo);

    // The finished file provisional takes the place of destino; both must be in the same folder or at
    // least on the same disk, so that the rename cannot copy.
    void mover(std::filesystem::path provisional, std::filesystem::path destino);
    // destino, a file or a folder with all it holds, is removed.
    void borrar(std::filesystem::path destino);

    // Writes the journal, makes every change and drops the journal. A file put in place keeps the permission
    // bits of the one it replaces. Throws Error: before the journal is on
    // disk nothing has changed; after, the changes not made yet are made by the next CompletarPublicacion.
    void confirmar() const;

private:
    std::filesystem::path carpeta_;
    std::vector<CambioFichero> cambios_;
};

// The name beside destino under which its new content is written until it is put in place.
std::filesystem::path Provisional(const std::filesystem::path& destino);

// A message that names provisional files, naming instead the files they become, as the user knows them.
std::string ConDestinos(std::string mensaje);

// Finishes the changes of a run that was killed or failed while putting its files in place; nothing when
// the folder holds no journal. Throws Error, naming what is left half done, when it cannot finish them.
void CompletarPublicacion(const std::filesystem::path& carpetaTrabajo);
