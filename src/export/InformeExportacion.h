#pragma once
#include "comun/FicherosPropios.h"
#include "export/Exportacion.h"

// Once every step has run: notes what the finished tables show (teachers without e-mail or load,
// courses without groups), writes the report whole and puts its path and summary in the session.
// A report that cannot be written is named in the summary; the export itself stays completed.
void EscribirInformeExportacion(ContextoExportacion& ctx);
