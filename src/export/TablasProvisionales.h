#pragma once
#include "data/Fichero.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The export writes its tables into a provisional folder inside the working folder, starting from a copy
// of the working tables, and puts them in place together only when the whole run has completed: a
// failed, cancelled or killed run leaves every table of the working folder, and the levels saved in
// CURSOST2, as they were.
class TablasProvisionales {
public:
    // Makes the provisional folder, emptied of what a killed run left there, and copies into it the
    // working tables the export rewrites. Throws Error when another export is using it.
    explicit TablasProvisionales(std::filesystem::path carpetaTrabajo);
    TablasProvisionales(const TablasProvisionales&) = delete;
    TablasProvisionales& operator=(const TablasProvisionales&) = delete;
    // Removes the provisional folder with whatever is still in it.
    ~TablasProvisionales();

    // Where the steps read and write their tables.
    const std::filesystem::path& carpeta() const { return provisional_; }

    // A message of the run with the files of the provisional folder named as the working folder's, where
    // the user looks for them.
    std::string enCarpetaTrabajo(const std::string& mensaje) const;

    // Puts in place, all together, every table the run changed and the other files it wrote into the
    // provisional folder, and removes the tables it removed and the earlier copies of the other files it
    // could not write. Throws Error, with nothing changed, when one of them is held by another program.
    void confirmar(const std::vector<std::string>& otrosFicheros) const;

private:
    // Removes the provisional folder with all it holds: nothing, or a sentence naming what could not go.
    std::string quitar() const;

    std::filesystem::path trabajo_, provisional_;
    std::optional<BloqueoCarpeta> bloqueo_;
};
