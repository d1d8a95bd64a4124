/*
 * Declares the command options as constexpr Opcion values that the command table, the help and the
 * commands share by name. Only kSeneca and kPlanificacion are required. kNoRecuperar is the only
 * one without a value, so it is given as a bare flag. The others take a value whose placeholder
 * the usage line shows.
 */
#pragma once
#include "cli/Orden.h"
#include "cli/TextosDelSistema.h"

// The options of the commands, each declared once: the command table and its help are built from these
// objects, and the commands read their values through them.

inline constexpr Opcion kSeneca{
    .nombre = "--seneca", .valor = "FICHERO", .obligatoria = true, .ayuda = "el fichero XML exportado de Séneca."};

inline constexpr Opcion kPlanificacion{.nombre = "--planificacion",
                                       .valor = "FICHERO",
                                       .obligatoria = true,
                                       .ayuda = "el fichero XML de Planificación."};

// The help texts of --dir and --senematerias come from TextosDelSistema.h.
inline constexpr Opcion kDir{.nombre = "--dir", .valor = "CARPETA", .ayuda = kAyudaDir};

inline constexpr Opcion kSenematerias{.nombre = "--senematerias", .valor = "FICHERO", .ayuda = kAyudaSenematerias};

// The widths this help states for the level and course number are fixed text. LeerNiveles checks
// the actual widths of the CURSOST fields.
inline constexpr Opcion kNiveles{.nombre = "--niveles",
                                 .valor = "FICHERO.csv",
                                 .ayuda =
                                     "fichero CSV con líneas CLAVE;NIVEL;CURSO (una cuarta columna se ignora), "
                                     "el nivel (hasta 5 caracteres) y el curso (hasta 3) de cada curso; en "
                                     "UTF-8, con o sin BOM, o en Windows-1252, como lo guarde la hoja de "
                                     "cálculo. La orden niveles lo escribe listo para rellenar."};

// The export stores the opposite of this flag in InteraccionOrden::recuperar. That value is what
// preguntar answers to every question.
inline constexpr Opcion kNoRecuperar{.nombre = "--no-recuperar",
                                     .ayuda = "no recupera los niveles y cursos de una exportación anterior."};

// OrdenExportar splits the value at commas.
inline constexpr Opcion kMarcos{.nombre = "--marcos",
                                .valor = "CÓDIGO[,CÓDIGO]",
                                .ayuda = "el Marco Horario (o los dos) cuando el centro tiene varios."};

inline constexpr Opcion kSalida{.nombre = "--salida",
                                .valor = "FICHERO.html",
                                .ayuda = "dónde escribe horario su página; por omisión, horarios.html en la "
                                         "carpeta de trabajo."};
