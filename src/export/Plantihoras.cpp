#include "export/Plantihoras.h"

#include "base/Error.h"
#include "export/RegistrosSeneca.h"
#include "text/Texto.h"

#include <algorithm>
#include <utility>

namespace {

// What the dialog shows of one frame code; no slot list when the file holds fewer than two slots.
struct VistaMarco {
    std::string nombre = "-", fecha1 = "-", fecha2 = "-";
    std::optional<std::vector<std::string>> horas;
};

VistaMarco Vista(const FicheroIntercambio& doc, const std::string& codigo)
{
    VistaMarco vista;
    const std::vector<RegistroLeido> jornadas = doc.registros("JORNADAS_ESCOLARES");
    if (jornadas.size() > 1) {
        for (const RegistroLeido& jornada : jornadas) {
            if (jornada.valorSinQuitar(kCodigoMarco) != codigo) continue;
            vista.nombre = jornada.valorSinQuitar(kNombreMarco);
            vista.fecha1 = jornada.valorSinQuitar(kInicioMarco);
            vista.fecha2 = jornada.valorSinQuitar(kFinMarco);
        }
    }
    const std::vector<RegistroLeido> tramos = doc.registros("TRAMOS_HORARIOS");
    if (tramos.size() > 1) {
        vista.horas.emplace();
        for (const RegistroLeido& tramo : tramos)
            if (tramo.valorSinQuitar(kMarcoDelTramo) == codigo)
                vista.horas->push_back(tramo.valorSinQuitar(kNombreTramo));
    }
    return vista;
}

} // namespace

std::vector<MarcoHorario> LeerMarcos(const FicheroIntercambio& doc)
{
    std::vector<MarcoHorario> marcos;
    for (const RegistroLeido& jornada : doc.registros("JORNADAS_ESCOLARES"))
        marcos.push_back({jornada.valorSinQuitar(kCodigoMarco), jornada.valorSinQuitar(kNombreMarco),
                          jornada.valorSinQuitar(kInicioMarco), jornada.valorSinQuitar(kFinMarco)});
    return marcos;
}

std::string CodigoMarco(const std::string& leido)
{
    return Izquierda(QuitaBlancos(leido), kAnchoCodigoMarco);
}

std::string NombreMarco(const FicheroIntercambio& doc, const std::string& codigo)
{
    for (const MarcoHorario& marco : LeerMarcos(doc))
        if (CodigoMarco(marco.codigo) == codigo) return QuitaBlancos(marco.nombre);
    return {};
}

Plantillas::Plantillas(std::filesystem::path ficheroSeneca, const FicheroIntercambio& docCargado,
                       Interaccion& interaccion)
    : ficheroSeneca_(std::move(ficheroSeneca)), docCargado_(docCargado), interaccion_(interaccion)
{
}

void Plantillas::FormActivate()
{
    // The file may have vanished or changed since the run loaded it. Should it no longer offer a choice of
    // frames, no close could ever be valid: the frames are then those of the run's document.
    try {
        // A file that still holds what the run loaded gives the run's document again: not parsed twice.
        if (docCargado_.mismoContenido(ficheroSeneca_)) {
            docMarcos_.reset();
        } else {
            docMarcos_ = FicheroIntercambio::leer(ficheroSeneca_);
            if (!HayQueElegirMarcos(docMarcos_->registros("JORNADAS_ESCOLARES").size())) docMarcos_.reset();
        }
    } catch (const Error&) {
        docMarcos_.reset();
    }
    const FicheroIntercambio& doc = docMarcos_ ? *docMarcos_ : docCargado_;
    const std::vector<RegistroLeido> jornadas = doc.registros("JORNADAS_ESCOLARES");
    if (HayQueElegirMarcos(jornadas.size())) {
        lineas_.clear();
        for (const RegistroLeido& jornada : jornadas)
            lineas_.push_back(jornada.valorSinQuitar(kCodigoMarco));
    }
    ListBox2Click(0);
}

void Plantillas::ListBox2Click(std::size_t linea)
{
    if (linea >= lineas_.size() && !lineas_.empty()) return;
    lineaEnVista_ = linea;
    const FicheroIntercambio& doc = docMarcos_ ? *docMarcos_ : docCargado_;
    // With an empty list the drop-down text is empty, and so is the code in view.
    VistaMarco vista = Vista(doc, linea < lineas_.size() ? lineas_[linea] : std::string());
    nombre_ = std::move(vista.nombre);
    fecha1_ = std::move(vista.fecha1);
    fecha2_ = std::move(vista.fecha2);
    if (vista.horas) horas_ = std::move(*vista.horas);
}

void Plantillas::FormClose(const std::vector<std::size_t>& lineasSeleccionadas)
{
    std::vector<std::size_t> lineas;
    for (std::size_t linea : lineasSeleccionadas)
        if (linea < lineas_.size()) lineas.push_back(linea);
    std::sort(lineas.begin(), lineas.end());
    lineas.erase(std::unique(lineas.begin(), lineas.end()), lineas.end());

    seleccionValida_ = EleccionDeMarcosValida(lineas.size());
    if (!seleccionValida_)
        interaccion_.mensaje(lineas.empty() ? TextosPlantillas::kNinguno : TextosPlantillas::kDemasiados,
                             TipoMensaje::Incidencia);
    marcosSeleccionados_.clear();
    for (std::size_t linea : lineas)
        marcosSeleccionados_ += Izquierda(lineas_[linea] + std::string(kAnchoCodigoMarco, ' '), kAnchoCodigoMarco);
}
