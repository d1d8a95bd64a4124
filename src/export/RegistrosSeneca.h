#pragma once
#include "export/Exportacion.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How the steps meet the records of the Séneca file: numbered within their section, so that the report
// can name each one, and passed over when they hold fewer than two values.

// The steps read a record, or a section group's own values, only when it holds at least two values.
inline constexpr std::size_t kDatosMinimos = 2;

// Positions of the values (from 1) that more than one step reads.

// The academic year, as the own values of one of the first two section groups.
enum DatoAnno : std::size_t { kAnno = 1, kPrimerDia, kUltimoDia };
// A time frame (section JORNADAS_ESCOLARES).
enum DatoJornada : std::size_t { kCodigoMarco = 1, kNombreMarco, kInicioMarco, kFinMarco };
// A time slot (section TRAMOS_HORARIOS), minutes after midnight.
enum DatoTramo : std::size_t { kCodigoTramo = 1, kNombreTramo, kInicioTramo, kFinTramo, kMarcoDelTramo };

// The first two section groups of the file that hold the academic year, in document order.
std::vector<RegistroLeido> GruposAnnoAcademico(const FicheroIntercambio& doc);

// A record of a section, with its number among all the records of that section (from 1). The section's
// name is the caller's text, which outlives the record.
class RegistroSeneca {
public:
    RegistroSeneca(std::string_view seccion, std::size_t numero, RegistroLeido datos);

    const RegistroLeido& datos() const { return datos_; }
    std::size_t numero() const { return numero_; }
    std::string valor(std::size_t posicion) const { return datos_.valor(posicion); }
    bool completo() const { return datos_.numDatos() >= kDatosMinimos; }
    // "registro nº N de Profesores (sección EMPLEADOS): «v1», «v2», «v3»" (UTF-8), for the transfer report.
    std::string descripcion() const;

private:
    std::string_view seccion_;
    std::size_t numero_;
    RegistroLeido datos_;
};

// Every record of a section, in document order.
std::vector<RegistroSeneca> RegistrosDeSeccion(const FicheroIntercambio& doc, std::string_view seccion);

// The complete records of a section of the Séneca file, in document order; each short one is noted in
// the report as incomplete.
std::vector<RegistroSeneca> RegistrosCompletos(ContextoExportacion& ctx, std::string_view seccion);
