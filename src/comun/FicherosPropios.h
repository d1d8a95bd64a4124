#pragma once

// The files a run of this program writes in the working folder, by name: the only ones it ever replaces
// or removes there, besides the import's document beside the Séneca file.

// The working tables, in the order the export writes them.
inline constexpr const char* kTablasExportadas[] = {"PERIODOS",   "CURSOST",   "CURSOST2",  "ASIGNOMT",  "ASIGNOMT2",
                                                    "PROFT",      "AULAT",     "GRUPOST",   "ASIGT",     "DIASHORAST",
                                                    "ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"};

// The export's transfer report.
inline constexpr const char* kInformeExportacion = "informe-exportacion.html";
// The import's transfer report.
inline constexpr const char* kInformeImportacion = "informe-importacion.html";
// The timetable pictures (the command may write them elsewhere too).
inline constexpr const char* kHorarios = "horarios.html";
// The import's document is named so, followed by the Séneca file's name, beside that file.
inline constexpr const char* kPrefijoResultado = "ResultadoZentar";

// Where the export writes its tables until the whole run has completed.
inline constexpr const char* kCarpetaProvisional = ".transzentar-exportacion";
