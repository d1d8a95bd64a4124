/*
 * Prints a table as CSV separated by ';'. A header line holds the field names, then each record
 * gives one line, with every value converted from ANSI to UTF-8 and passed through ValorCsv.
 */
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"

#include "data/Fichero.h"
#include "comun/Publicacion.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <ostream>

namespace fs = std::filesystem;

int OrdenVer(const Opciones& opciones, const EntornoOrden& entorno)
{
    if (opciones.argumentos.size() != 1) throw ErrorUso{"ver necesita el nombre de una tabla."};
    const fs::path dada = RutaUtf8(opciones.argumentos.front());
    // A path that exists is taken as given; a bare name is looked for in the working folder.
    const fs::path carpeta = (dada.has_parent_path() || (fs::exists(dada) && !opciones.tiene(kDir)))
                                 ? (dada.has_parent_path() ? dada.parent_path() : fs::current_path())
                                 : CarpetaDeTrabajo(opciones);
    CompletarPublicacion(carpeta);
    // Only the file name reaches Tabla::abrir, together with the folder chosen above. With
    // datos/PROFT.DBF that folder is datos. A bare PROFT.DBF present in the current folder is
    // opened there, unless --dir is given, which sends the lookup to the working folder.
    Tabla tabla = Tabla::abrir(carpeta, dada.filename().string(), Acceso::Compartido);
    std::string linea;
    for (const Campo& campo : tabla.campos())
        linea += (linea.empty() ? "" : ";") + ValorCsv(campo.nombre);
    entorno.salida << linea << "\n";
    for (tabla.primero(); !tabla.fin(); tabla.siguiente()) {
        linea.clear();
        bool primero = true;
        for (const Campo& campo : tabla.campos()) {
            linea += (primero ? "" : ";") + ValorCsv(AnsiAUtf8(tabla.texto(campo.nombre)));
            primero = false;
        }
        entorno.salida << linea << "\n";
    }
    return kSalidaBien;
}
