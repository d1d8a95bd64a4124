#pragma once
#include "data/DocumentoXml.h"
#include "data/FicheroIntercambio.h"

// What an exchange file is, told by its section groups rather than by the attributes of its root,
// which differ between versions of the programs that write them.
enum class ClaseIntercambio {
    Seneca,        // Séneca's export for timetabling: sections the export reads, no per-teacher groups
    Planificacion, // the planning tool's file: per-teacher section groups PROFESOR_1, PROFESOR_2...
    Otra           // neither
};

ClaseIntercambio ClaseDe(const FicheroIntercambio& fichero);

// Throws Error, saying what the file is and what to choose instead, unless it is Séneca's export.
void ComprobarSeneca(const FicheroIntercambio& seneca);
void ComprobarSeneca(const DocumentoXml& seneca);
// Throws Error unless the two files are Séneca's export and the planning file, in that order;
// files given the wrong way round are reported as swapped.
void ComprobarSenecaYPlanificacion(const FicheroIntercambio& seneca, const FicheroIntercambio& planificacion);
