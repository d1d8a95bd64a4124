#pragma once
#include "export/Exportacion.h"

// The export's transfer report, "informe-exportacion.html" in the working folder.
inline constexpr const char* kInformeExportacion = "informe-exportacion.html";

// Once every step has run: notes what the finished tables show (teachers without e-mail or load,
// courses without groups), writes the report whole and puts its path and summary in the session.
// A report that cannot be written is named in the summary; the export itself stays completed.
void EscribirInformeExportacion(ContextoExportacion& ctx);
