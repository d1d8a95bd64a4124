/*
 * Opens every table an import run reads and checks that each field the run reads has a kind it can
 * read. It also offers helpers that read the current row of SOLUC for messages. The catalogues are
 * optional: ORIGENES_C is opened only when it exists. CUR_NIV_C and AUTORIZA_C are opened only
 * when ORIGENES_C has records, which also sets CatalogosCargados. cerrarTablas() closes every
 * required table and whichever catalogues were opened.
 */
#include "import/ContextoImportacion.h"

#include "base/Error.h"
#include "text/Texto.h"

namespace fs = std::filesystem;

namespace {

std::string CampoDeCelda(const ContextoImportacion& ctx, std::string_view campo)
{
    // A field that SOLUC lacks gives empty text instead of being asked of the table. A message
    // about a cell then still reads, only with a blank where the field would be.
    return ctx.soluc.tieneCampo(campo) ? AnsiAUtf8(ctx.soluc.texto(campo)) : std::string();
}

// What the run reads from each table. Codes looked up or compared as text must be character fields;
// numbers and Séneca's keys, only read, may also be number fields; a date may be a date field. A field
// of another kind (memo, binary...) would be read as its raw bytes.
const std::vector<CampoLeido> kLeidosSoluc{
    {"PROF", Lectura::Texto},     {"DIA", Lectura::Numero},  {"HORA", Lectura::Numero},
    {"MARCO", Lectura::Numero},   {"ASIG", Lectura::Texto},  {"TAREA", Lectura::Texto},
    {"CODGRUPO", Lectura::Texto}, {"AULA", Lectura::Numero}, {"CCONCIERTO", Lectura::Texto}};
const std::vector<CampoLeido> kLeidosGrupost{
    {"ABREV", Lectura::Texto}, {"CLAVE", Lectura::Numero}, {"CLAVECURSO", Lectura::Numero}};
const std::vector<CampoLeido> kLeidosProft{
    {"ABREV", Lectura::Texto}, {"X_EMPLEADO", Lectura::Numero}, {"F_TOMAPOS", Lectura::Fecha}};
const std::vector<CampoLeido> kLeidosAsignomt{{"COD", Lectura::Texto}, {"CODTAREA", Lectura::Numero}};
const std::vector<CampoLeido> kLeidosAsignomt2{
    {"COD", Lectura::Texto}, {"OFERTAMATRI", Lectura::Texto}, {"MATERIA", Lectura::Numero}};
const std::vector<CampoLeido> kLeidosDiashorast{{"DIHO", Lectura::Texto},     {"MARCO", Lectura::Texto},
                                                {"MINUTOS", Lectura::Numero}, {"DIA", Lectura::Numero},
                                                {"CODDIHO", Lectura::Numero}, {"HORADESDE", Lectura::Texto},
                                                {"HORAHASTA", Lectura::Texto}};
const std::vector<CampoLeido> kLeidosAsigt{{"CASIG", Lectura::Texto},
                                           {"CGRUP", Lectura::Texto},
                                           {"CLAVE", Lectura::Numero},
                                           {"CLAVECURSO", Lectura::Numero},
                                           {"X_NIVCONPAGLEG", Lectura::Numero}};
const std::vector<CampoLeido> kLeidosOrigenesC{{"C_ORIHOR", Lectura::Texto}, {"X_CATORIHOR", Lectura::Numero}};
const std::vector<CampoLeido> kLeidosAutorizaC{{"X_ACTIVIDAD", Lectura::Numero},
                                               {"X_CATORIHOR", Lectura::Numero},
                                               {"X_NIVCONPAGLEG", Lectura::Numero},
                                               {"X_ORIHORACTETP", Lectura::Numero}};

} // namespace

// Read-only use: the tables are opened shared, so a timetable product still writing one (holding it
// exclusively) stops the run, while the import itself never writes a table.
ContextoImportacion::ContextoImportacion(const fs::path& carpetaTrabajo)
    : carpeta(carpetaTrabajo), soluc(Tabla::abrir(carpeta, "SOLUC", Acceso::Compartido)),
      grupost(Tabla::abrir(carpeta, "GRUPOST", Acceso::Compartido)),
      cursost(Tabla::abrir(carpeta, "CURSOST", Acceso::Compartido)),
      proft(Tabla::abrir(carpeta, "PROFT", Acceso::Compartido)),
      aulat(Tabla::abrir(carpeta, "AULAT", Acceso::Compartido)),
      asignomt(Tabla::abrir(carpeta, "ASIGNOMT", Acceso::Compartido)),
      asignomt2(Tabla::abrir(carpeta, "ASIGNOMT2", Acceso::Compartido)),
      diashorast(Tabla::abrir(carpeta, "DIASHORAST", Acceso::Compartido)),
      asigt(Tabla::abrir(carpeta, "ASIGT", Acceso::Compartido))
{
    // Field kinds are checked only after all nine required tables have opened. A missing or locked
    // table is therefore reported before any field problem. cursost and aulat get no check because
    // no field of theirs is read.
    soluc.comprobarTipos(kLeidosSoluc);
    grupost.comprobarTipos(kLeidosGrupost);
    proft.comprobarTipos(kLeidosProft);
    asignomt.comprobarTipos(kLeidosAsignomt);
    asignomt2.comprobarTipos(kLeidosAsignomt2);
    diashorast.comprobarTipos(kLeidosDiashorast);
    asigt.comprobarTipos(kLeidosAsigt);
    // Without ORIGENES_C, the catalogues stay empty optionals and CatalogosCargados stays false.
    if (!Tabla::existe(carpeta, "ORIGENES_C")) return;
    origenesC.emplace(Tabla::abrir(carpeta, "ORIGENES_C", Acceso::Compartido));
    // An empty ORIGENES_C counts as no catalogues. Its field kinds are not checked, and CUR_NIV_C
    // and AUTORIZA_C are never opened, so their absence causes no error.
    if (origenesC->numRegistros() == 0) return;
    origenesC->comprobarTipos(kLeidosOrigenesC);
    // Set before the last two opens. If either open throws, the whole constructor fails, so a
    // context with the flag true always holds both tables.
    CatalogosCargados = true;
    // From here the two tables are opened with no existence check, unlike ORIGENES_C above.
    // CUR_NIV_C gets no kind check because it is only opened.
    curNivC.emplace(Tabla::abrir(carpeta, "CUR_NIV_C", Acceso::Compartido));
    autorizaC.emplace(Tabla::abrir(carpeta, "AUTORIZA_C", Acceso::Compartido));
    autorizaC->comprobarTipos(kLeidosAutorizaC);
}

void ContextoImportacion::cerrarTablas()
{
    // Closes in the order the tables were opened; an optional catalogue is closed only when it
    // holds a table.
    for (Tabla* tabla : {&soluc, &grupost, &cursost, &proft, &aulat, &asignomt, &asignomt2, &diashorast, &asigt})
        tabla->cerrar();
    for (std::optional<Tabla>* catalogo : {&origenesC, &curNivC, &autorizaC})
        if (*catalogo) (*catalogo)->cerrar();
}

std::string DescribirCelda(const ContextoImportacion& ctx)
{
    // Example: "profesor «PE», día 2, hora 3". Each value is read from SOLUC's current row and
    // converted to UTF-8, with empty text for a missing field.
    return "profesor «" + CampoDeCelda(ctx, "PROF") + "», día " + CampoDeCelda(ctx, "DIA") + ", hora " +
           CampoDeCelda(ctx, "HORA");
}

long long EnteroDeCelda(const ContextoImportacion& ctx, const Tabla& tabla, std::string_view campo)
{
    // Only Error is caught. It is rethrown with the SOLUC cell appended, so a bad number in any
    // table can be traced to the cell being written. Exceptions of other types pass through
    // unchanged.
    try {
        return tabla.entero(campo);
    } catch (const Error& error) {
        throw Error(std::string(error.what()) + " (SOLUC: " + DescribirCelda(ctx) + ")");
    }
}

std::string TareaDeCelda(const ContextoImportacion& ctx)
{
    std::string tarea = ctx.soluc.texto("TAREA");
    // Removes at most one "#": "#ABC" gives "ABC", "##ABC" gives "#ABC", and an empty TAREA stays
    // empty.
    if (tarea.starts_with('#')) tarea.erase(0, 1);
    return tarea;
}
