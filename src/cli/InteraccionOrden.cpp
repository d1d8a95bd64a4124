#include "cli/InteraccionOrden.h"
#include "cli/Orden.h"

#include "base/Error.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <iterator>
#include <ostream>
#include <set>

void InteraccionOrden::mensaje(const std::string& texto, TipoMensaje tipo)
{
    switch (tipo) {
    case TipoMensaje::Indicacion:
        break; // the files come from the options: nothing to tell
    case TipoMensaje::Incidencia:
    case TipoMensaje::Resultado:
        errores_ << texto << "\n";
        break;
    }
}

bool InteraccionOrden::preguntar(const std::string&, const std::string&)
{
    return recuperar;
}

std::optional<std::filesystem::path> InteraccionOrden::elegirFichero(DialogoFichero dialogo)
{
    return dialogo == DialogoFichero::Seneca ? ficheroSeneca : ficheroPlanificacion;
}

void InteraccionOrden::mostrarCursos(ControlCursos& cursos)
{
    cursos.FormShow();
    if (cursosRechazados_) {
        // The answers were already given once and were not enough: give up as the forced exit does.
        cursos.BitBtn2Click();
        return;
    }
    std::set<std::string> claves;
    for (std::size_t i = 0; i < cursos.numFilas(); ++i) {
        claves.insert(cursos.fila(i).clave);
        auto dato = niveles.find(cursos.fila(i).clave);
        if (dato == niveles.end()) continue;
        cursos.fijarNivel(i, dato->second.nivel);
        cursos.fijarCurso(i, dato->second.curso);
    }
    // A mistyped key would otherwise leave its course without a level and nobody the wiser.
    std::map<int, std::string> ajenas; // by line, to warn in the file's order
    for (const auto& [clave, dato] : niveles)
        if (claves.count(clave) == 0) ajenas[dato.linea] = clave;
    if (!ajenas.empty()) {
        errores_ << "Aviso: estas líneas del fichero de niveles no tienen la clave de ningún curso del fichero de "
                    "Séneca; se pasan por alto:\n";
        ImprimirListado(errores_, ajenas.size(), [&](std::size_t i) {
            const auto& [linea, clave] = *std::next(ajenas.begin(), static_cast<std::ptrdiff_t>(i));
            return "línea " + std::to_string(linea) + ": «" + AnsiAUtf8(clave) + "»";
        });
    }
    incompletos_ = cursos.filasIncompletas();
    cursos.BitBtn1Click();
    cursosRechazados_ = cursos.FaltanDatos();
}

void InteraccionOrden::mostrarMarcos(Plantillas& plantillas)
{
    // The answer was checked before the run; should it still be refused, asking again would never end.
    if (marcosRespondidos_) throw Error("Los Marcos Horarios indicados con --marcos no son válidos.");
    marcosRespondidos_ = true;
    plantillas.FormActivate();
    std::vector<std::size_t> lineas;
    for (std::size_t i = 0; i < plantillas.marcos().size(); ++i)
        for (const std::string& codigo : marcos)
            if (QuitaBlancos(plantillas.marcos()[i]) == codigo) lineas.push_back(i);
    plantillas.FormClose(lineas);
}
