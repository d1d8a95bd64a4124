/*
 * Wraps the records of the Séneca file so that each carries its section's name and its number
 * within that section, and builds the text the transfer report uses to name one.
 * RegistrosDeSeccion numbers every record of a section. RegistrosCompletos passes those through
 * completo() and notes each short one in ctx.informe. GruposAnnoAcademico takes the own values of
 * the first section groups instead. A RegistroSeneca keeps only a view of the section name, so the
 * caller's text must still be alive whenever descripcion() runs.
 */
#include "export/RegistrosSeneca.h"

#include "text/Texto.h"

#include <algorithm>
#include <utility>

namespace {

// The academic year stands in the first section groups themselves, not in records.
constexpr std::size_t kGruposConAnno = 2;
// A record is named in the report by its first values only.
constexpr std::size_t kDatosDescritos = 3;

// What the school calls what a section of the Séneca file holds.
const char* SeccionEnPalabras(std::string_view seccion)
{
    static const std::pair<std::string_view, const char*> nombres[] = {{"ANNO_ACADEMICO", "Año académico"},
                                                                       {"CURSOS_DEL_CENTRO", "Cursos"},
                                                                       {"MATERIAS", "Materias"},
                                                                       {"ACTIVIDADES", "Actividades"},
                                                                       {"EMPLEADOS", "Profesores"},
                                                                       {"DEPENDENCIAS", "Aulas"},
                                                                       {"UNIDADES", "Grupos"},
                                                                       {"JORNADAS_ESCOLARES", "Marcos Horarios"},
                                                                       {"TRAMOS_HORARIOS", "Tramos horarios"},
                                                                       {"ORIGENES", "Orígenes de horas"},
                                                                       {"NIVELES", "Niveles"},
                                                                       {"CURSOS_NIVELES", "Cursos y niveles"},
                                                                       {"AUTORIZACIONES", "Autorizaciones"}};
    // Linear search by exact name; a section not in the list is named just "Séneca".
    for (const auto& [nombre, palabras] : nombres)
        if (nombre == seccion) return palabras;
    return "Séneca";
}

} // namespace

std::vector<RegistroLeido> GruposAnnoAcademico(const FicheroIntercambio& doc)
{
    const std::vector<SeccionLeida>& secciones = doc.secciones();
    std::vector<RegistroLeido> grupos;
    // Looks at no more than the first kGruposConAnno sections and stops early when the file has
    // fewer. A group holding fewer than kDatosMinimos own values is skipped, so the result holds
    // zero, one or two groups.
    for (std::size_t i = 0; i < secciones.size() && i < kGruposConAnno; ++i)
        if (secciones[i].propios.numDatos() >= kDatosMinimos) grupos.push_back(secciones[i].propios);
    return grupos;
}

// seccion_ stores only the view, not the text; descripcion() reads it later.
RegistroSeneca::RegistroSeneca(std::string_view seccion, std::size_t numero, RegistroLeido datos)
    : seccion_(seccion), numero_(numero), datos_(datos)
{
}

std::string RegistroSeneca::descripcion() const
{
    // Example: the 3rd record of EMPLEADOS with values A, B, C, D gives "registro nº 3 de
    // Profesores (sección EMPLEADOS): «A», «B», «C»". Each value is converted to UTF-8 on its own.
    std::string texto = "registro nº " + std::to_string(numero_) + " de " + SeccionEnPalabras(seccion_) +
                        " (sección " + std::string(seccion_) + ")";
    // Positions run from 1. At most the first three values are listed, and fewer when the record
    // holds fewer; a record with none ends at the closing parenthesis.
    for (std::size_t i = 1; i <= std::min(kDatosDescritos, datos_.numDatos()); ++i)
        texto += (i > 1 ? ", «" : ": «") + AnsiAUtf8(datos_.valor(i)) + "»";
    return texto;
}

std::vector<RegistroSeneca> RegistrosDeSeccion(const FicheroIntercambio& doc, std::string_view seccion)
{
    // Numbers are i + 1 over every record of the section, before any filtering. A record skipped
    // later therefore still keeps its place, and the report's numbers match the order in the file.
    const std::vector<RegistroLeido> datos = doc.registros(seccion);
    std::vector<RegistroSeneca> registros;
    registros.reserve(datos.size());
    for (std::size_t i = 0; i < datos.size(); ++i)
        registros.emplace_back(seccion, i + 1, datos[i]);
    return registros;
}

std::vector<RegistroSeneca> RegistrosCompletos(ContextoExportacion& ctx, std::string_view seccion)
{
    std::vector<RegistroSeneca> completos;
    // Iterates a temporary vector. A complete record is copied into the result; a short one only
    // produces a RegistroIncompleto note worded by descripcion().
    for (RegistroSeneca& registro : RegistrosDeSeccion(ctx.docSeneca, seccion)) {
        if (registro.completo())
            completos.push_back(registro);
        else
            ctx.informe.anotar(Incidencia::RegistroIncompleto, registro.descripcion());
    }
    return completos;
}
