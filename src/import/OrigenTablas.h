#pragma once
#include "data/DocumentoXml.h"
#include "import/ContextoImportacion.h"

// Whether the working tables were exported from this Séneca file: the employee keys of PROFT
// (X_EMPLEADO) among the file's EMPLEADOS, and the unit keys of GRUPOST (CLAVE) among its UNIDADES.
// Rows without a key are passed over. When more than half of the teachers, or more than half of the
// units, are not in the file, the tables are another school's (or another export's): throws Error naming
// a few of them. Fewer missing are late changes in Séneca, noted in the report one by one.
void ComprobarOrigenTablas(ContextoImportacion& ctx, const DocumentoXml& seneca);
