#include "base/Error.h"
#include "base/Ruta.h"
#include "data/Tabla.h"
#include "export/Exportacion.h"
#include "informe/NombresCentro.h"
#include "text/Texto.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char* kTareaLectiva = "1";

// A teacher's own values, in the teacher's section group.
enum DatoProfesor : std::size_t { kEmpleado = 1, kNombreProfesor = 2, kCorreo = 4 };
// A teaching load, read as written (not stripped); the values between are not read.
enum DatoCarga : std::size_t {
    kMateria = 2,
    kOferta = 3,
    kNombreMateria = 4,
    kUnidad = 5,
    kNivel = 6,
    kSesiones = 8,
    kOrigen = 11,
    kTarea = 13
};

// Where a load was read, for the messages.
struct Origen {
    const FicheroIntercambio& doc;
    std::string seccion;
    std::size_t numRegistro;
};

[[noreturn]] void ErrorCarga(const Origen& origen, const char* campo, const std::string& valor, const char* motivo)
{
    throw Error("El registro nº " + std::to_string(origen.numRegistro) + " de la sección " + origen.seccion +
                " del fichero de PLANIFICACIÓN «" + RutaTexto(origen.doc.ruta()) + "» tiene en el campo " + campo +
                " un valor que " + motivo + ": «" + AnsiAUtf8(valor) + "».");
}

// One teaching load of the planning file, values as read; a value the record lacks is empty.
struct Carga {
    Origen origen;
    std::string materia, oferta, unidad, nivel, sesiones, origenHora, tarea;
    std::string nombreMateria; // the planning file's own name of the subject
    // The values a row takes from the load, filled by ComprobarValores.
    std::string horas, nivelEntero, sesionesFila;
    std::string donde; // for the transfer report (UTF-8)
};

Carga LeerCarga(const RegistroLeido& registro, const Origen& origen)
{
    Carga carga{origen,
                registro.valorSinQuitar(kMateria),
                registro.valorSinQuitar(kOferta),
                registro.valorSinQuitar(kUnidad),
                registro.valorSinQuitar(kNivel),
                registro.valorSinQuitar(kSesiones),
                registro.valorSinQuitar(kOrigen),
                registro.valorSinQuitar(kTarea),
                registro.valorSinQuitar(kNombreMateria),
                {},
                {},
                {},
                {}};
    return carga;
}

// A load as the school knows it: its teacher, subject or activity, course and group, then where it is in
// the planning file and its Séneca keys (UTF-8).
std::string DescribirCarga(const NombresCentro& nombres, const Carga& carga, const std::string& profesor)
{
    const std::string materia = AnsiAUtf8(carga.materia), oferta = AnsiAUtf8(carga.oferta),
                      unidad = AnsiAUtf8(carga.unidad), tarea = AnsiAUtf8(carga.tarea);
    const bool esActividad =
        QuitaBlancos(materia).empty() && !QuitaBlancos(tarea).empty() && tarea != kTareaLectiva;
    std::string texto = profesor + ": ";
    if (esActividad) {
        const std::string actividad = nombres.materia("#" + tarea);
        texto += actividad == "#" + tarea ? "actividad «" + tarea + "»" : actividad;
    } else {
        texto += nombres.materiaSeneca(materia, oferta, AnsiAUtf8(carga.nombreMateria));
    }
    if (!nombres.curso(oferta).empty()) texto += ", " + nombres.curso(oferta);
    if (!QuitaBlancos(unidad).empty()) {
        const std::string grupo = nombres.grupoDeUnidad(unidad);
        texto += grupo.empty() ? ", un grupo desconocido" : ", grupo " + grupo;
    }
    return texto + " (" + carga.origen.seccion + ", carga nº " + std::to_string(carga.origen.numRegistro) +
           "; en Séneca: materia «" + materia + "», oferta «" + oferta + "», unidad «" + unidad +
           "», actividad «" + tarea + "»)";
}

// Converts the values a row takes from the load. Called only for a load that gives a row, before the row
// is touched: a faulty load then leaves the tables as they were, and a load that is dropped is never
// refused for values nobody would read.
void ComprobarValores(Carga& carga)
{
    // Each digit of the lesson pattern is one lesson's length in hours; a week has at least one hour.
    if (!std::all_of(carga.sesiones.begin(), carga.sesiones.end(), [](char c) { return c >= '0' && c <= '9'; }))
        ErrorCarga(carga.origen, "SESIONES", carga.sesiones, "tiene caracteres que no son cifras");
    const std::string suma = SumaDigitos(carga.sesiones);
    carga.horas = suma == "0" ? "1" : suma;
    carga.sesionesFila = carga.sesiones.empty() ? "1" : carga.sesiones;

    const std::string nivel = QuitaBlancos(carga.nivel);
    if (!nivel.empty()) {
        long long numero = 0;
        if (!LeerEnteroEstricto(nivel, numero) || numero < std::numeric_limits<std::int32_t>::min() ||
            numero > std::numeric_limits<std::int32_t>::max())
            ErrorCarga(carga.origen, "X_NIVCONPAGLEG", carga.nivel, "no es un número entero");
        carga.nivelEntero = std::to_string(numero);
    }
}

// The fields that every row a load reaches takes from it.
void FijarCarga(Tabla& asignaciones, const Carga& carga, const std::string& profesor)
{
    asignaciones.fijar("CPROF", profesor);
    asignaciones.fijar("HORAS", carga.horas);
    asignaciones.fijar("SESIONES", carga.sesionesFila);
    asignaciones.fijar("CORIGEN", carga.origenHora);
    asignaciones.fijar("CTAREA", carga.tarea);
    asignaciones.fijar("X_NIVCONPAGLEG", carga.nivelEntero);
}

class Planificacion {
public:
    explicit Planificacion(ContextoExportacion& ctx)
        : ctx_(ctx), nombres_(ctx.carpeta), profesores_(Tabla::abrir(ctx.carpeta, "PROFT")),
          asignaciones_(Tabla::abrir(ctx.carpeta, "ASIGT")), materias_(Tabla::abrir(ctx.carpeta, "ASIGNOMT2")),
          asignaturas_(Tabla::abrir(ctx.carpeta, "ASIGNOMT")), grupos_(Tabla::abrir(ctx.carpeta, "GRUPOST"))
    {
    }

    void profesor(const RegistroLeido& seccion, std::size_t numero)
    {
        if (seccion.numDatos() == 0) return;
        std::string abrev;
        const std::string empleado = seccion.valor(kEmpleado);
        // An empty key names no teacher of the Séneca file.
        if (!empleado.empty() && profesores_.localizar("X_EMPLEADO", {empleado})) {
            abrev = profesores_.texto("ABREV");
            profesores_.editar();
            profesores_.fijar("EMAIL", seccion.valor(kCorreo));
            profesores_.grabar();
        }
        const std::string quien =
            nombres_.profesorEmpleado(AnsiAUtf8(empleado), AnsiAUtf8(seccion.valor(kNombreProfesor)));
        if (abrev.empty())
            ctx_.informe.anotar(Incidencia::ProfesorNoEnProft, quien + " (PROFESOR_" + std::to_string(numero) +
                                                                   ", X_EMPLEADO «" + AnsiAUtf8(empleado) + "»)");

        Origen origen{ctx_.docPlanificacion, "PROFESOR_" + std::to_string(numero), 0};
        for (const RegistroLeido& registro : ctx_.docPlanificacion.registros(origen.seccion)) {
            ++origen.numRegistro;
            if (registro.numDatos() == 0) continue;
            Carga leida = LeerCarga(registro, origen);
            leida.donde = DescribirCarga(nombres_, leida, quien);
            carga(std::move(leida), abrev);
        }
    }

    void cerrar()
    {
        profesores_.cerrar();
        asignaciones_.cerrar();
        materias_.cerrar();
        asignaturas_.cerrar();
        grupos_.cerrar();
    }

private:
    void carga(Carga carga, const std::string& profesor)
    {
        // An empty task code names no task: not even an activity stored without a code of its own ("#").
        if (!carga.tarea.empty() && asignaturas_.localizar("COD", {"#" + carga.tarea}))
            carga.tarea = "#" + carga.tarea;

        if (materias_.localizar("MATERIA;OFERTAMATRI", {carga.materia, carga.oferta})) {
            const std::string codigo = materias_.texto("COD");
            ComprobarValores(carga);
            if (asignaciones_.localizar("CASIG;CPROF;CLAVE;CLAVECURSO;CLAVEGRUPO",
                                        {codigo, "", carga.materia, carga.oferta, carga.unidad})) {
                asignaciones_.editar();
                FijarCarga(asignaciones_, carga, profesor);
                asignaciones_.grabar();
                return;
            }
            agregar(codigo, carga.materia, carga, profesor, true);
            return;
        }

        if (!carga.tarea.empty() && carga.tarea != kTareaLectiva && asignaturas_.localizar("COD", {carga.tarea})) {
            ComprobarValores(carga);
            agregar(carga.tarea, carga.tarea, carga, profesor, false);
        } else {
            ctx_.informe.anotar(Incidencia::CargaSinFila,
                                carga.donde + (carga.tarea.empty() || carga.tarea == kTareaLectiva
                                                   ? ": esa materia no es de la oferta de ese curso en Séneca"
                                                   : ": ni esa materia es de la oferta de ese curso ni su "
                                                     "actividad es una de las de Séneca"));
        }
    }

    void agregar(const std::string& codigo, const std::string& clave, const Carga& carga,
                 const std::string& profesor, bool conGrupo)
    {
        std::string abrev, turno, nivel, curso, grupo;
        if (conGrupo && !carga.unidad.empty() && grupos_.localizar("CLAVE", {carga.unidad})) {
            abrev = grupos_.texto("ABREV");
            turno = grupos_.texto("TURNO");
            nivel = grupos_.texto("NIVEL");
            curso = grupos_.texto("CURSO");
            grupo = grupos_.texto("GRUPO");
        } else if (conGrupo && !carga.unidad.empty()) {
            ctx_.informe.anotar(Incidencia::CargaSinUnidad, carga.donde);
        }
        asignaciones_.agregar();
        asignaciones_.fijar("CASIG", codigo);
        asignaciones_.fijar("CGRUP", abrev);
        asignaciones_.fijar("TURNO", turno);
        asignaciones_.fijar("NIVEL", nivel);
        asignaciones_.fijar("CURSO", curso);
        asignaciones_.fijar("GRUPO", grupo);
        asignaciones_.fijar("CLAVE", clave);
        asignaciones_.fijar("CLAVECURSO", carga.oferta);
        asignaciones_.fijar("CLAVEGRUPO", carga.unidad);
        FijarCarga(asignaciones_, carga, profesor);
        asignaciones_.grabar();
    }

    ContextoExportacion& ctx_;
    NombresCentro nombres_; // read before the step holds the tables, for the report's words
    Tabla profesores_, asignaciones_, materias_, asignaturas_, grupos_;
};

} // namespace

void ExportarPlanificacion(ContextoExportacion& ctx)
{
    Planificacion planificacion(ctx);
    const std::vector<SeccionLeida>& secciones = ctx.docPlanificacion.secciones();
    for (std::size_t n = 1; n <= secciones.size(); ++n)
        planificacion.profesor(secciones[n - 1].propios, n);
    planificacion.cerrar();
}
