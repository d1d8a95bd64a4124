#include "import/OrigenTablas.h"

#include "base/Error.h"
#include "import/Horario.h"
#include "text/Texto.h"

#include <set>
#include <string>
#include <vector>

namespace {

// The records that the export reads hold at least two values; the Séneca key is the first.
constexpr std::size_t kDatosMinimos = 2;
constexpr std::size_t kClave = 1;
// The rows a refusal names before "y N más".
constexpr std::size_t kNombrados = 3;

std::set<std::string> ClavesDeSeccion(const DocumentoXml& seneca, std::string_view seccion)
{
    std::set<std::string> claves;
    for (const NodoXml& registro : seneca.registros(seccion))
        if (registro.numDatos() >= kDatosMinimos) claves.insert(registro.valor(kClave));
    return claves;
}

// The rows of a working table with a Séneca key, and those whose key the file does not hold.
struct Comparacion {
    std::size_t conClave = 0;
    std::vector<std::string> ausentes; // "«ABREV» (CAMPO clave)", UTF-8
    struct Fila {
        std::string abrev, nombre, clave; // as stored
    };
    std::vector<Fila> filasAusentes; // the same rows, for the report's words

    bool mayoriaAusente() const { return ausentes.size() * 2 > conClave; }
};

Comparacion Comparar(Tabla& tabla, const char* campoClave, const char* campoNombre,
                     const std::set<std::string>& claves)
{
    Comparacion comparacion;
    for (tabla.primero(); !tabla.fin(); tabla.siguiente()) {
        const std::string clave = QuitaBlancos(tabla.texto(campoClave));
        if (clave.empty()) continue; // a row without key tells nothing of where it comes from
        ++comparacion.conClave;
        if (claves.count(clave) == 0) {
            comparacion.ausentes.push_back("«" + AnsiAUtf8(tabla.texto("ABREV")) + "» (" + campoClave + " " +
                                           AnsiAUtf8(clave) + ")");
            comparacion.filasAusentes.push_back(
                {tabla.texto("ABREV"), QuitaBlancos(tabla.texto(campoNombre)), clave});
        }
    }
    return comparacion;
}

// "«A» (X 1), «B» (X 2), «C» (X 3) y 5 más"
std::string Algunos(const std::vector<std::string>& lista)
{
    std::string texto;
    for (std::size_t i = 0; i < lista.size() && i < kNombrados; ++i)
        texto += (i == 0 ? "" : (i + 1 == lista.size() ? " y " : ", ")) + lista[i];
    if (lista.size() > kNombrados) texto += " y " + std::to_string(lista.size() - kNombrados) + " más";
    return texto;
}

// What of the table the file does not hold: "ninguno de los 5 profesores de PROFT está en la sección
// EMPLEADOS del fichero: «A» (X_EMPLEADO 1), ...".
std::string Motivo(const Comparacion& comparacion, const char* uno, const char* varios, const char* tabla,
                   const char* seccion)
{
    const std::string total = std::to_string(comparacion.conClave),
                      donde = std::string(" en la sección ") + seccion;
    std::string motivo;
    if (comparacion.conClave == 1)
        motivo = std::string("el único ") + uno + " de " + tabla + " no está" + donde;
    else if (comparacion.ausentes.size() == comparacion.conClave)
        motivo = "ninguno de los " + total + " " + varios + " de " + tabla + " está" + donde;
    else
        motivo = std::to_string(comparacion.ausentes.size()) + " de los " + total + " " + varios + " de " + tabla +
                 " no están" + donde;
    return motivo + " del fichero: " + Algunos(comparacion.ausentes);
}

} // namespace

void ComprobarOrigenTablas(ContextoImportacion& ctx, const DocumentoXml& seneca)
{
    const Comparacion profesores =
        Comparar(ctx.proft, "X_EMPLEADO", "NOMBRE", ClavesDeSeccion(seneca, "EMPLEADOS"));
    const Comparacion unidades = Comparar(ctx.grupost, "CLAVE", "DESCRIP", ClavesDeSeccion(seneca, "UNIDADES"));
    std::vector<std::string> motivos;
    if (profesores.mayoriaAusente())
        motivos.push_back(Motivo(profesores, "profesor", "profesores", "PROFT", "EMPLEADOS"));
    if (unidades.mayoriaAusente()) motivos.push_back(Motivo(unidades, "grupo", "grupos", "GRUPOST", "UNIDADES"));
    if (!motivos.empty()) {
        std::string texto;
        for (const std::string& motivo : motivos)
            texto += (texto.empty() ? "" : "; y ") + motivo;
        throw Error("Las tablas de trabajo no se exportaron con este fichero de SÉNECA (son de otro centro o de "
                    "otra exportación): " +
                    texto +
                    ". Exporte de nuevo con este fichero de SÉNECA, o elija el fichero con el que exportó "
                    "las tablas; no se ha escrito nada.");
    }
    for (const Comparacion::Fila& profesor : profesores.filasAusentes)
        ctx.informe.anotar(Incidencia::ProfesorNoEnSeneca,
                           AnsiAUtf8(QuitaBlancos(profesor.abrev + " " + profesor.nombre)) + " (" +
                               AnsiAUtf8(profesor.clave) +
                               "): su horario se escribe con esa clave de empleado, que el fichero no tiene",
                           std::string(kHorarios) + "#" + IdRejilla(ClaseRejilla::Profesor, profesor.abrev));
    for (const Comparacion::Fila& grupo : unidades.filasAusentes)
        ctx.informe.anotar(Incidencia::UnidadNoEnSeneca,
                           "grupo " + AnsiAUtf8(QuitaBlancos(grupo.abrev)) +
                               (grupo.nombre.empty() ? "" : ", " + AnsiAUtf8(grupo.nombre)) + " (unidad " +
                               AnsiAUtf8(grupo.clave) +
                               "): sus sesiones se escriben con esa clave de unidad, que el fichero no tiene",
                           std::string(kHorarios) + "#" + IdRejilla(ClaseRejilla::Grupo, grupo.abrev));
}
