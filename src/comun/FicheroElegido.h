#pragma once
#include "comun/Interaccion.h"
#include "comun/Sesion.h"

#include <filesystem>

// Asks for one file with its dialog; a cancelled dialog keeps the name chosen before. Returns false when
// no file exists under the name, after showing "No existe archivo" with the full path looked for on a
// second line (in integrated mode the result code becomes -1). Throws Error when the name is something
// other than a file (a folder, a device, a pipe). Nothing has been read or written when it returns.
bool ElegirFicheroExistente(SesionTraspaso& sesion, Interaccion& interaccion, DialogoFichero dialogo,
                            std::filesystem::path& fichero);
