/*
 * Rebuilds the PROFT table from the EMPLEADOS records of the Séneca file, writing one row per
 * record in record order. Each row gets an abbreviation built from the initials of the name and
 * both surnames, made unique across the run by AbreviaturasEnUso with a numeric suffix. A record
 * with no employee key is still written, but it is also noted in the report.
 */
#include "data/Tabla.h"
#include "export/AbreviaturasEnUso.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <string>

namespace {

// An EMPLEADOS record: a member of staff.
enum DatoEmpleado : std::size_t {
    kEmpleado = 1,
    kTomaPosesion, // the date of taking up the post, kept as text
    kDepartamento,
    kNombre,
    kPrimerApellido,
    kSegundoApellido
};

std::string Inicial(const std::string& parte)
{
    // The first byte of the part; an empty part gives an empty string, so a missing surname adds
    // no letter.
    return parte.substr(0, 1);
}

} // namespace

void ExportarProfesores(ContextoExportacion& ctx)
{
    Tabla proft = Tabla::rehacer(ctx.carpeta, "PROFT", CamposProft());
    AbreviaturasEnUso abreviaturas;
    for (const RegistroSeneca& registro : RegistrosCompletos(ctx, "EMPLEADOS")) {
        const std::string nombre = registro.valor(kNombre), apellido1 = registro.valor(kPrimerApellido),
                          apellido2 = registro.valor(kSegundoApellido);

        const std::string base = Inicial(nombre) + Inicial(apellido1) + Inicial(apellido2);
        std::string abreviatura = base;
        // The base stays fixed while the suffix grows: a third "JGP" is tried as "JGP", then
        // "JGP1", then "JGP2", and it takes the first one not yet used.
        for (int n = 1; abreviaturas.contiene(abreviatura); ++n)
            abreviatura = base + std::to_string(n);
        abreviaturas.anotar(abreviatura);

        // Only a note: the row below is written whatever the key holds.
        if (registro.valor(kEmpleado).empty())
            ctx.informe.anotar(
                Incidencia::ProfesorSinClave,
                AnsiAUtf8(abreviatura + " " + QuitaBlancos(nombre + " " + apellido1 + " " + apellido2)) + " (" +
                    registro.descripcion() + ")");
        proft.agregar();
        proft.fijar("ABREV", abreviatura);
        proft.fijar("NOMBRE", nombre + " " + apellido1 + " " + apellido2);
        proft.fijar("X_EMPLEADO", registro.valor(kEmpleado));
        proft.fijar("F_TOMAPOS", registro.valor(kTomaPosesion));
        proft.fijar("DEPART", registro.valor(kDepartamento));
        proft.grabar();
    }
    // Closed only after every record has been written.
    proft.cerrar();
}
