#pragma once
#include "comun/FicherosPropios.h"
#include "comun/Publicacion.h"
#include "comun/Sesion.h"
#include "import/ContextoImportacion.h"

#include <filesystem>
#include <map>
#include <string>

// Notes the current SOLUC cell under the kind of incident; the report words it.
void AnotarCelda(ContextoImportacion& ctx, Incidencia tipo);
// The names of the time frames of the Séneca file by code (UTF-8), for the report's words.
std::map<std::string, std::string> NombresMarcos(const DocumentoXml& seneca);

// What a regular cell was written with, as far as the report looks at it (Windows-1252 texts).
struct ValoresCelda {
    std::string tramo;   // X_TRAMO
    std::string grupo;   // CODGRUPO of SOLUC
    std::string unidad;  // X_UNIDAD
    std::string materia; // X_MATERIAOMG
    std::string aula;    // AULA of SOLUC
    std::string tarea;   // X_ACTIVIDAD
};
// Notes the empty values of a regular cell just written: the slot key, the unit of a named group, and
// for a teaching cell (activity "1") its group, subject key and room.
void AnotarValoresVacios(ContextoImportacion& ctx, const ValoresCelda& valores);

// Once the document is saved: notes the cells that were not written and the clashes of SOLUC, writes the
// report and the timetable pictures beside their places for the publication to put them there with the
// document, and fills the summary. A page that cannot be written is named in the summary and its earlier
// copy removed, so that no page describes an earlier timetable; the import itself stays completed.
void EscribirInformeImportacion(ContextoImportacion& ctx, const std::filesystem::path& ficheroSeneca,
                                ResumenInforme& resumen, Publicacion& publicacion);
