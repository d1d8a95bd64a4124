/*
 * Keeps the field layout of each working table as a function-local static vector. Each vector is
 * built on the first call and returned by reference, so every caller shares one list and its
 * order. AnchoDe looks a field's width up in any such list by name.
 */
#include "export/TablasTrabajo.h"

#include "base/Error.h"

int AnchoDe(const std::vector<Campo>& campos, std::string_view campo)
{
    // Linear search by exact, case-sensitive name; the first field with that name wins.
    for (const Campo& c : campos)
        if (c.nombre == campo) return c.ancho;
    throw Error("La estructura de tabla no tiene el campo " + std::string(campo) + ".");
}

const std::vector<Campo>& CamposPeriodos()
{
    // A local static is initialised once, on the first call, in a thread-safe way; the reference
    // returned stays valid until the program ends. The dates are text fields of 10 characters, not
    // date fields.
    static const std::vector<Campo> campos = {
        CampoCaracter("CURSOANNO", 4),
        CampoCaracter("F_INICIO", 10),
        CampoCaracter("F_FIN", 10),
    };
    return campos;
}

const std::vector<Campo>& CamposCursosT()
{
    // TURNO 1, NIVEL 5 and CURSO 3 have the same widths here as in GRUPOST and ASIGT, so a value
    // copied between these tables fits.
    static const std::vector<Campo> campos = {
        CampoCaracter("ABREV", 3), CampoCaracter("TURNO", 1),  CampoCaracter("NIVEL", 5),
        CampoCaracter("CURSO", 3), CampoCaracter("CLAVE", 10), CampoCaracter("ESTUD", 80),
    };
    return campos;
}

const std::vector<Campo>& CamposAsignomt()
{
    static const std::vector<Campo> campos = {
        CampoCaracter("COD", 10),      CampoCaracter("CODLARGO", 10), CampoCaracter("NOMBRE", 80),
        CampoCaracter("CODTAREA", 10), CampoLogico("ESTAREA"),
    };
    return campos;
}

const std::vector<Campo>& CamposAsignomt2()
{
    // Starts with the same three fields as ASIGNOMT, then adds MATERIA and OFERTAMATRI before
    // CODTAREA. The import reads MATERIA as a number and OFERTAMATRI as text, both from these
    // character fields.
    static const std::vector<Campo> campos = {
        CampoCaracter("COD", 10),     CampoCaracter("CODLARGO", 10),    CampoCaracter("NOMBRE", 80),
        CampoCaracter("MATERIA", 20), CampoCaracter("OFERTAMATRI", 20), CampoCaracter("CODTAREA", 10),
        CampoLogico("ESTAREA"),
    };
    return campos;
}

const std::vector<Campo>& CamposProft()
{
    // DNI is the only whole-number field. X_EMPLEADO, which the import reads as a number, is
    // stored here as text of 10 characters. F_TOMAPOS is a 10-character text, which the import
    // reads as a date.
    static const std::vector<Campo> campos = {
        CampoCaracter("ABREV", 10),  CampoCaracter("NOMBRE", 80),     CampoCaracter("DEPART", 40),
        CampoEntero("DNI"),          CampoCaracter("X_EMPLEADO", 10), CampoCaracter("F_TOMAPOS", 10),
        CampoCaracter("EMAIL", 100),
    };
    return campos;
}

const std::vector<Campo>& CamposAulat()
{
    // MAXALUM is numeric; EDIFICIO holds a single character.
    static const std::vector<Campo> campos = {
        CampoCaracter("ABREV", 10), CampoCaracter("NOMBRE", 80),    CampoCaracter("EDIFICIO", 1),
        CampoEntero("MAXALUM"),     CampoCaracter("DEPCENTRO", 10),
    };
    return campos;
}

const std::vector<Campo>& CamposGrupost()
{
    // MARCO is one character wide here, as in DIASHORAST; DIASHORAST alone also carries the longer
    // MARCOXML.
    static const std::vector<Campo> campos = {
        CampoCaracter("ABREV", 10),      CampoCaracter("TURNO", 1),    CampoCaracter("NIVEL", 5),
        CampoCaracter("CURSO", 3),       CampoCaracter("GRUPO", 2),    CampoCaracter("CLAVE", 10),
        CampoCaracter("CLAVECURSO", 10), CampoCaracter("DESCRIP", 80), CampoCaracter("MARCO", 1)};
    return campos;
}

const std::vector<Campo>& CamposAsigt()
{
    // HORAS is the only floating-point field of any layout. X_NIVCONPAGLEG is a whole number, as
    // in NIVELES_C, CUR_NIV_C and AUTORIZA_C, so the same key fits in all four.
    static const std::vector<Campo> campos = {
        CampoCaracter("CASIG", 10),      CampoCaracter("CPROF", 10),      CampoCaracter("CGRUP", 10),
        CampoCaracter("CAULA", 10),      CampoCaracter("TURNO", 1),       CampoCaracter("NIVEL", 5),
        CampoCaracter("CURSO", 3),       CampoCaracter("GRUPO", 2),       CampoFlotante("HORAS"),
        CampoCaracter("SESIONES", 20),   CampoCaracter("NCONEX", 4),      CampoCaracter("CLAVE", 10),
        CampoCaracter("CLAVECURSO", 10), CampoCaracter("CLAVEGRUPO", 10), CampoCaracter("CTAREA", 10),
        CampoCaracter("CORIGEN", 20),    CampoEntero("X_NIVCONPAGLEG")};
    return campos;
}

const std::vector<Campo>& CamposDiashorast()
{
    // Times and minutes are stored as text. Horario.cpp matches DIHO against the day's digits
    // followed by the slot's digits, and the import reads MINUTOS as a number.
    static const std::vector<Campo> campos = {
        CampoCaracter("DIHO", 10),     CampoCaracter("CODDIHO", 10),  CampoCaracter("DIA", 20),
        CampoCaracter("TEXTODIA", 20), CampoCaracter("HORA", 8),      CampoCaracter("TEXTOHOR", 15),
        CampoCaracter("HORADESDE", 8), CampoCaracter("HORAHASTA", 8), CampoCaracter("MINUTOS", 8),
        CampoCaracter("MARCO", 1),     CampoCaracter("MARCOXML", 10)};
    return campos;
}

const std::vector<Campo>& CamposOrigenesC()
{
    // Catalogue keys are whole-number fields; the codes and descriptions beside them are text.
    static const std::vector<Campo> campos = {CampoEntero("X_CATORIHOR"), CampoCaracter("C_ORIHOR", 20),
                                              CampoCaracter("D_ORIHOR", 50)};
    return campos;
}

const std::vector<Campo>& CamposNivelesC()
{
    static const std::vector<Campo> campos = {CampoEntero("X_NIVCONPAGLEG"), CampoCaracter("C_NIVCON", 30),
                                              CampoCaracter("D_NIVCON", 55)};
    return campos;
}

const std::vector<Campo>& CamposCurNivC()
{
    // Only two keys: each course offer paired with its level.
    static const std::vector<Campo> campos = {CampoEntero("X_OFERTAMATRIG"), CampoEntero("X_NIVCONPAGLEG")};
    return campos;
}

const std::vector<Campo>& CamposAutorizaC()
{
    // Each row ties an origin-activity key to an activity, an origin category and a level.
    static const std::vector<Campo> campos = {CampoEntero("X_ORIHORACTETP"), CampoEntero("X_ACTIVIDAD"),
                                              CampoEntero("X_CATORIHOR"), CampoEntero("X_NIVCONPAGLEG")};
    return campos;
}
