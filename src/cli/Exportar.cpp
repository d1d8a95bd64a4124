#include "cli/InteraccionOrden.h"
#include "cli/Niveles.h"
#include "cli/Orden.h"

#include "base/Error.h"
#include "comun/Sesion.h"
#include "data/ClaseIntercambio.h"
#include "export/Exportacion.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <algorithm>
#include <iostream>

namespace fs = std::filesystem;

namespace {

void ListarMarcos(const std::vector<MarcoHorario>& marcos)
{
    std::cerr << "Marcos Horarios del fichero de Séneca (código; nombre; fechas):\n";
    ImprimirListado(std::cerr, marcos.size(), [&](std::size_t i) {
        const MarcoHorario& m = marcos[i];
        return AnsiAUtf8(QuitaBlancos(m.codigo)) + "; " + AnsiAUtf8(QuitaBlancos(m.nombre)) + "; " +
               AnsiAUtf8(QuitaBlancos(m.fecha1)) + " - " + AnsiAUtf8(QuitaBlancos(m.fecha2));
    });
}

// A word of a command line that the shell takes as it is, quoted when it would not.
std::string PalabraDeShell(const std::string& palabra)
{
    const bool tal =
        !palabra.empty() && palabra.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      "0123456789_./,:=+@%-") == std::string::npos;
    if (tal) return palabra;
    std::string citada = "'";
    for (char c : palabra)
        citada += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return citada + "'";
}

// The command that writes the levels file of these options, ready to fill in.
std::string OrdenDeNiveles(const Opciones& opciones)
{
    std::string orden = "transzentar niveles --seneca " + PalabraDeShell(*opciones.valor("--seneca"));
    if (auto dir = opciones.valor("--dir")) orden += " --dir " + PalabraDeShell(*dir);
    return orden + " > niveles.csv";
}

// The frame answer is checked before the export touches any table. False when it is missing or wrong.
bool ComprobarMarcos(const fs::path& ficheroSeneca, const std::vector<std::string>& elegidos)
{
    std::vector<MarcoHorario> marcos;
    try {
        const DocumentoXml seneca = DocumentoXml::cargar(ficheroSeneca);
        if (ClaseDe(seneca) != ClaseIntercambio::Seneca) return true;
        marcos = LeerMarcos(seneca);
    } catch (const Error&) {
        return true; // the export itself reports an unreadable or mistaken file
    }
    const auto existe = [&](const std::string& codigo) {
        return std::any_of(marcos.begin(), marcos.end(),
                           [&](const MarcoHorario& m) { return QuitaBlancos(m.codigo) == codigo; });
    };
    for (const auto& codigo : elegidos)
        if (!existe(codigo)) {
            std::cerr << "El Marco Horario «" << AnsiAUtf8(codigo) << "» no existe en el fichero de Séneca.\n";
            ListarMarcos(marcos);
            return false;
        }
    if (HayQueElegirMarcos(marcos.size()) && !EleccionDeMarcosValida(elegidos.size())) {
        std::cerr << "El centro tiene " << marcos.size()
                  << " Marcos Horarios: indique uno o dos con --marcos CÓDIGO[,CÓDIGO].\n";
        ListarMarcos(marcos);
        return false;
    }
    return true;
}

} // namespace

int OrdenExportar(const Opciones& opciones)
{
    InteraccionOrden usuario;
    usuario.ficheroSeneca = *opciones.ruta("--seneca");
    usuario.ficheroPlanificacion = *opciones.ruta("--planificacion");
    usuario.recuperar = !opciones.tiene("--no-recuperar");
    if (auto marcos = opciones.valor("--marcos"))
        for (const auto& codigo : Partir(*marcos, ','))
            usuario.marcos.push_back(QuitaBlancos(Utf8AAnsi(codigo)));
    const fs::path senematerias =
        opciones.ruta("--senematerias").value_or(RutaSenematerias(CarpetaDelPrograma()));

    SesionTraspaso sesion;
    if (auto niveles = opciones.ruta("--niveles")) usuario.niveles = LeerNiveles(*niveles);
    if (!ComprobarMarcos(*usuario.ficheroSeneca, usuario.marcos)) return kSalidaFaltaRespuesta;
    switch (EjecutarExportacion(sesion, usuario, CarpetaDeTrabajo(opciones), senematerias)) {
    case FinTraspaso::Completado:
        ImprimirResumen(sesion.informe);
        std::cout << "Proceso finalizado\n";
        return kSalidaBien;
    case FinTraspaso::SalidaForzada: {
        const auto& incompletos = usuario.cursosIncompletos();
        std::cerr << "Faltan el NIVEL o el CURSO de estos cursos (CLAVE; ESTUDIOS); indíquelos con --niveles:\n";
        ImprimirListado(std::cerr, incompletos.size(), [&](std::size_t i) {
            return AnsiAUtf8(incompletos[i].clave) + "; " + AnsiAUtf8(incompletos[i].estud);
        });
        std::cerr << "Un fichero de niveles listo para rellenar se obtiene con:\n  " << OrdenDeNiveles(opciones)
                  << "\n";
        return kSalidaFaltaRespuesta;
    }
    default:
        return kSalidaError;
    }
}
