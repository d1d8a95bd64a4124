#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Putting a run's new files in place together, so that what the run writes is all old or all new even
// when the process is killed halfway. The list of changes is written first to a journal in the working
// folder; then each new file is renamed over its target. A run killed while renaming leaves the journal
// behind, and the next start of either program finishes its work (CompletarPublicacion) before it reads
// anything.
//
// The journal names only the changes a run of this program makes, by names inside the working folder
// (and the import's document by its folder), so that it means the same however the folder is reached,
// and after it is copied or moved. A journal that names anything else, or that is not a plain file of a
// journal's size, is refused whole: nothing of it is done.

// The journal's name in the working folder.
inline constexpr const char* kDiarioPublicacion = ".transzentar-publicacion";

// One change: the finished file provisional takes the place of destino, or, without provisional, destino
// (a file, or the export's provisional folder with all it holds) is removed.
struct CambioFichero {
    std::filesystem::path provisional;
    std::filesystem::path destino;
    bool operator==(const CambioFichero&) const = default;
};

class Publicacion {
public:
    explicit Publicacion(std::filesystem::path carpetaTrabajo);
    Publicacion(const Publicacion&) = delete;
    Publicacion& operator=(const Publicacion&) = delete;
    // A publication that never reached its journal removes the new files it was given: a failed run
    // leaves none of them behind.
    ~Publicacion();

    // The finished file provisional takes the place of destino: a table of the export's provisional folder
    // over the working folder's, or Provisional(destino) over an import page or the import's document.
    void mover(std::filesystem::path provisional, std::filesystem::path destino);
    // destino, an exported table or index, a report, or the export's provisional folder, is removed.
    void borrar(std::filesystem::path destino);

    // Writes the journal, makes every change and drops the journal, while no other run of the folder
    // publishes. A file put in place keeps the permission bits of the one it replaces. Throws Error: before
    // the journal is on disk nothing has changed (and the new files are removed, or named when they cannot
    // be); after, the changes not made yet are made by the next CompletarPublicacion.
    void confirmar();

private:
    std::string quitarNuevos();

    std::filesystem::path carpeta_;
    std::vector<CambioFichero> cambios_;
    bool resuelta_ = false; // its new files belong to the journal, or are removed already
};

// The name beside destino under which its new content is written until it is put in place.
std::filesystem::path Provisional(const std::filesystem::path& destino);

// A message that names provisional files, naming instead the files they become, as the user knows them.
std::string ConDestinos(std::string mensaje);

// Finishes the changes of a run that was killed or failed while putting its files in place; nothing when
// the folder holds no journal. Throws Error, naming what is left half done, when it cannot finish them, and
// when the journal is damaged, unreadable or not this program's, with nothing of it done.
void CompletarPublicacion(const std::filesystem::path& carpetaTrabajo);

// The changes the text of a journal names, in carpetaTrabajo; throws Error, saying why, when it is not a
// journal of this program or names anything a run does not change.
std::vector<CambioFichero> LeerDiario(const std::filesystem::path& carpetaTrabajo, std::string_view texto);
