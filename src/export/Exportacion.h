#pragma once
#include "comun/Informe.h"
#include "comun/Interaccion.h"
#include "comun/Sesion.h"
#include "data/FicheroIntercambio.h"

#include <filesystem>
#include <functional>

// What every export step works with; one per run, so a second run starts afresh.
struct ContextoExportacion {
    std::filesystem::path carpeta;        // where the steps read and write the tables
    std::filesystem::path carpetaTrabajo; // the working folder, where they are put when the run completes
    std::filesystem::path senematerias; // the reference subject table
    SesionTraspaso& sesion;
    Interaccion& interaccion;
    const FicheroIntercambio& docSeneca;
    const FicheroIntercambio& docPlanificacion;
    Informe informe{}; // what the steps dropped or defaulted, for the transfer report
};

// The export run of the "exportar" button: asks for the two files, loads and checks both before any
// table is touched, runs the steps in their fixed order and reports "Proceso finalizado".
// Sets sesion.resultadoTraspaso (1 on completion; -1 for a missing file in integrated mode).
// The tables are written apart and put in place together only when the run completes: a run that fails
// (throwing Error) or is cancelled leaves every table as it was.
// comprobarSeneca, when given, sees the Séneca file as read, before the planning file is read and before any
// table is touched; what it throws ends the run there.
using ComprobacionSeneca = std::function<void(const FicheroIntercambio& seneca)>;
FinTraspaso EjecutarExportacion(SesionTraspaso& sesion, Interaccion& interaccion,
                                const std::filesystem::path& carpeta, const std::filesystem::path& senematerias,
                                const ComprobacionSeneca& comprobarSeneca = {});

// The steps, in the order the run calls them. Each rebuilds its own tables.
void ExportarPeriodos(ContextoExportacion& ctx);
// Returns false when the user forced the exit in the level and course dialog.
bool ExportarCursos(ContextoExportacion& ctx);
void ExportarMaterias(ContextoExportacion& ctx);
void ExportarActividades(ContextoExportacion& ctx);
void ExportarProfesores(ContextoExportacion& ctx);
void ExportarAulas(ContextoExportacion& ctx);
void ExportarGrupos(ContextoExportacion& ctx);
void ExportarAsignaciones(ContextoExportacion& ctx);
void ExportarTramos(ContextoExportacion& ctx);
void ExportarCatalogos(ContextoExportacion& ctx);
void ExportarPlanificacion(ContextoExportacion& ctx);

// Opens the reference subject table as ExportarMaterias does and throws its Error when a field that step
// reads is missing or of a kind it cannot read, so that the run stops before any table is rebuilt.
void ComprobarSenematerias(const std::filesystem::path& senematerias);
