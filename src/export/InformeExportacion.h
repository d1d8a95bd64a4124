#pragma once
#include "export/Exportacion.h"

#include <string>
#include <string_view>

// The export's transfer report, "informe-exportacion.html" in the working folder.
inline constexpr const char* kInformeExportacion = "informe-exportacion.html";

// "sección S, registro nº N («v1», «v2», «v3»)" of a record of the Séneca file (UTF-8).
std::string DescribirRegistro(const DocumentoXml& doc, std::string_view seccion, const NodoXml& registro);
// Notes a record with fewer than two values, which the steps pass over.
void AnotarIncompleto(ContextoExportacion& ctx, std::string_view seccion, const NodoXml& registro);

// Once every step has run: notes what the finished tables show (teachers without e-mail or load,
// courses without groups), writes the report whole and puts its path and summary in the session.
// A report that cannot be written is named in the summary; the export itself stays completed.
void EscribirInformeExportacion(ContextoExportacion& ctx);
