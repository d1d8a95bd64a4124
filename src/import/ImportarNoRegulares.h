#pragma once
#include "import/ContextoImportacion.h"

// Writes "HORARIOS_NO_REGULARES" into BLOQUE_DATOS, open in the writer: every teacher's tasks, each with
// its activity and its minutes.
void ImportarNoRegulares(ContextoImportacion& ctx, EscritorXml& bloqueDatos);
