/*
 * Runs the export command. It fills an InteraccionOrden from the options: the Séneca and Planning
 * files, whether to recover earlier levels, the chosen frame codes and the levels file. It then
 * hands that object to EjecutarExportacion, together with a hook that checks the frame codes
 * against the Séneca file the export has read. If the hook refuses the codes, it throws
 * MarcosRechazados, which ends the run with status 3. A forced exit lists the incomplete courses
 * and prints the niveles command that produces a file to fill in. A completed run prints its
 * summary.
 */
#include "cli/InteraccionOrden.h"
#include "cli/Niveles.h"
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"
#include "cli/TextosDelSistema.h"

#include "comun/Sesion.h"
#include "data/ClaseIntercambio.h"
#include "export/Exportacion.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <algorithm>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Lists at most kMaximoListado frames. Each frame's Windows-1252 fields are trimmed and converted
// to UTF-8 for the error stream.
void ListarMarcos(std::ostream& errores, const std::vector<MarcoHorario>& marcos)
{
    errores << "Marcos Horarios del fichero de Séneca (código; nombre; fechas):\n";
    ImprimirListado(errores, marcos.size(), [&](std::size_t i) {
        const MarcoHorario& m = marcos[i];
        return AnsiAUtf8(QuitaBlancos(m.codigo)) + "; " + AnsiAUtf8(QuitaBlancos(m.nombre)) + "; " +
               AnsiAUtf8(QuitaBlancos(m.fecha1)) + " - " + AnsiAUtf8(QuitaBlancos(m.fecha2));
    });
}

// The command that writes the levels file of these options, ready to fill in.
std::string OrdenDeNiveles(const Opciones& opciones)
{
    // Each value goes through PalabraDeShell before it joins the printed command.
    const auto opcion = [](const Opcion& o, const std::string& valor) {
        return " " + std::string(o.nombre) + " " + PalabraDeShell(valor);
    };
    // Only --seneca and --dir are carried over. Those are the only options the printed niveles
    // command uses.
    std::string orden = "transzentar niveles" + opcion(kSeneca, opciones.obligatoria(kSeneca));
    if (auto dir = opciones.valor(kDir)) orden += opcion(kDir, *dir);
    return orden + " > niveles.csv";
}

// The frame answer was refused, and the refusal told; the run ends before any table is touched.
struct MarcosRechazados {};

// The frame answer is checked against the Séneca file the export read, before it touches any table. False
// when it is missing or wrong; a file that is not Séneca's the export itself reports.
bool ComprobarMarcos(std::ostream& errores, const FicheroIntercambio& seneca,
                     const std::vector<std::string>& elegidos)
{
    if (ClaseDe(seneca) != ClaseIntercambio::Seneca) return true;
    // Codes are compared after QuitaBlancos on both sides. The chosen codes were already trimmed
    // in OrdenExportar.
    const std::vector<MarcoHorario> marcos = LeerMarcos(seneca);
    const auto existe = [&](const std::string& codigo) {
        return std::any_of(marcos.begin(), marcos.end(),
                           [&](const MarcoHorario& m) { return QuitaBlancos(m.codigo) == codigo; });
    };
    // The first unknown code stops the check and prints the full list of frames, so the user can
    // pick a valid code.
    for (const auto& codigo : elegidos)
        if (!existe(codigo)) {
            errores << "El Marco Horario «" << AnsiAUtf8(codigo) << "» no existe en el fichero de Séneca.\n";
            ListarMarcos(errores, marcos);
            return false;
        }
    // HayQueElegirMarcos and EleccionDeMarcosValida decide from the counts alone whether a choice
    // is needed and whether the one given suffices.
    if (HayQueElegirMarcos(marcos.size()) && !EleccionDeMarcosValida(elegidos.size())) {
        errores << "El centro tiene " << marcos.size()
                << " Marcos Horarios: indique uno o dos con --marcos CÓDIGO[,CÓDIGO].\n";
        ListarMarcos(errores, marcos);
        return false;
    }
    return true;
}

} // namespace

int OrdenExportar(const Opciones& opciones, const EntornoOrden& entorno)
{
    InteraccionOrden usuario(entorno.errores);
    usuario.ficheroSeneca = opciones.rutaObligatoria(kSeneca);
    usuario.ficheroPlanificacion = opciones.rutaObligatoria(kPlanificacion);
    usuario.recuperar = !opciones.tiene(kNoRecuperar);
    // For example, "--marcos A, B" splits at the comma into "A" and " B". Each piece is converted
    // to Windows-1252 and trimmed, giving {"A", "B"}.
    if (auto marcos = opciones.valor(kMarcos))
        for (const auto& codigo : Partir(*marcos, ','))
            usuario.marcos.push_back(QuitaBlancos(Utf8AAnsi(codigo)));
    // Without --senematerias, the reference table is looked for beside the program.
    const fs::path senematerias = opciones.ruta(kSenematerias).value_or(RutaSenematerias(entorno.carpetaPrograma));

    SesionTraspaso sesion;
    // The levels file is read before the export starts, so a malformed file throws Error before
    // any export step runs.
    if (auto niveles = opciones.ruta(kNiveles)) usuario.niveles = LeerNiveles(*niveles);
    // ComprobarMarcos can only answer false, but the export needs to be stopped from inside
    // EjecutarExportacion. Throwing carries the refusal out to the catch below.
    const auto comprobarMarcos = [&](const FicheroIntercambio& seneca) {
        if (!ComprobarMarcos(entorno.errores, seneca, usuario.marcos)) throw MarcosRechazados{};
    };
    FinTraspaso fin{};
    try {
        fin = EjecutarExportacion(sesion, usuario, CarpetaDeTrabajo(opciones), senematerias, comprobarMarcos);
    } catch (const MarcosRechazados&) {
        // ComprobarMarcos has already written the reason, so nothing more is printed here.
        return kSalidaFaltaRespuesta;
    }
    switch (fin) {
    case FinTraspaso::Completado:
        ImprimirResumen(entorno.salida, sesion.informe);
        entorno.salida << "Proceso finalizado\n";
        return kSalidaBien;
    // cursosIncompletos holds the rows that mostrarCursos found still lacking a level or course
    // number.
    case FinTraspaso::SalidaForzada: {
        const auto& incompletos = usuario.cursosIncompletos();
        entorno.errores
            << "Faltan el NIVEL o el CURSO de estos cursos (CLAVE; ESTUDIOS); indíquelos con --niveles:\n";
        ImprimirListado(entorno.errores, incompletos.size(), [&](std::size_t i) {
            return AnsiAUtf8(incompletos[i].clave) + "; " + AnsiAUtf8(incompletos[i].estud);
        });
        entorno.errores << "Un fichero de niveles listo para rellenar se obtiene con:\n  "
                        << OrdenDeNiveles(opciones) << "\n";
        return kSalidaFaltaRespuesta;
    }
    // Any other end of the run gives status 1.
    default:
        return kSalidaError;
    }
}
