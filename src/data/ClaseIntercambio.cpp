/*
 * Tells an exchange file's kind from the seq of its section groups, and turns a wrong choice into
 * an Error that tells the user which file to pick. The streamed FicheroIntercambio and the whole
 * DocumentoXml both collect those seq values in document order and pass them to ClaseDeSecciones,
 * so the two kinds of document are classified by the same rule. ComprobarClase maps the result to
 * a message. ComprobarSenecaYPlanificacion checks a pair and reports swapped files before anything
 * else.
 */
#include "data/ClaseIntercambio.h"

#include "base/Error.h"
#include "base/Ruta.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The sections of Séneca's export that the export run reads.
constexpr std::string_view kSeccionesSeneca[] = {
    "JORNADAS_ESCOLARES", "CURSOS_DEL_CENTRO", "MATERIAS", "ACTIVIDADES", "EMPLEADOS",      "DEPENDENCIAS",
    "UNIDADES",           "TRAMOS_HORARIOS",   "ORIGENES", "NIVELES",     "CURSOS_NIVELES", "AUTORIZACIONES"};

constexpr const char* kElijaSeneca = "Elija el fichero XML que SÉNECA exportó para el horario del centro.";
constexpr const char* kElijaPlanificacion = "Elija el fichero XML exportado por la herramienta de Planificación.";
constexpr const char* kGruposProfesor = "grupos de profesor (PROFESOR_1, PROFESOR_2...)";

// A seq counts only with at least one digit after the prefix and nothing else: "PROFESOR_12" is a
// teacher group, while "PROFESOR_" and "PROFESOR_1A" are not.
bool EsGrupoDeProfesor(std::string_view seq)
{
    constexpr std::string_view kPrefijo = "PROFESOR_";
    return seq.size() > kPrefijo.size() && seq.starts_with(kPrefijo) &&
           std::all_of(seq.begin() + kPrefijo.size(), seq.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Nombre(const std::filesystem::path& ruta)
{
    return "«" + RutaTexto(ruta) + "»";
}

// The section names joined by ", " for the message, in the table's order.
std::string SeccionesSeneca()
{
    std::string lista;
    for (std::string_view seccion : kSeccionesSeneca)
        lista += (lista.empty() ? "" : ", ") + std::string(seccion);
    return lista;
}

// The class told by the seq of each section group, in document order.
ClaseIntercambio ClaseDeSecciones(const std::vector<std::string>& seqs)
{
    bool deSeneca = false;
    for (const std::string& seq : seqs) {
        // One teacher group settles the planning class at once, even when Séneca sections also
        // appear; otherwise one known Séneca section is enough.
        if (EsGrupoDeProfesor(seq)) return ClaseIntercambio::Planificacion;
        deSeneca = deSeneca || std::find(std::begin(kSeccionesSeneca), std::end(kSeccionesSeneca), seq) !=
                                   std::end(kSeccionesSeneca);
    }
    return deSeneca ? ClaseIntercambio::Seneca : ClaseIntercambio::Otra;
}

ClaseIntercambio ClaseDe(const DocumentoXml& doc)
{
    std::vector<std::string> seqs;
    for (const NodoXml& seccion : doc.secciones())
        seqs.push_back(seccion.atributo("seq"));
    return ClaseDeSecciones(seqs);
}

void ComprobarClase(const std::filesystem::path& ruta, ClaseIntercambio clase)
{
    const std::string elegido = "El fichero elegido como fichero de SÉNECA, " + Nombre(ruta) + ",";
    // Each class is handled, so the switch either returns or throws.
    switch (clase) {
    case ClaseIntercambio::Seneca:
        return;
    case ClaseIntercambio::Planificacion:
        throw Error(elegido + " es el fichero de PLANIFICACIÓN: tiene " + kGruposProfesor + ". " + kElijaSeneca);
    case ClaseIntercambio::Otra:
        throw Error(elegido +
                    " no es la exportación de SÉNECA para horarios: no tiene ninguna de sus secciones (" +
                    SeccionesSeneca() + "). " + kElijaSeneca);
    }
}

} // namespace

ClaseIntercambio ClaseDe(const FicheroIntercambio& fichero)
{
    std::vector<std::string> seqs;
    for (const SeccionLeida& seccion : fichero.secciones())
        seqs.push_back(seccion.seq);
    return ClaseDeSecciones(seqs);
}

void ComprobarSeneca(const FicheroIntercambio& seneca)
{
    ComprobarClase(seneca.ruta(), ClaseDe(seneca));
}

void ComprobarSeneca(const DocumentoXml& seneca)
{
    ComprobarClase(seneca.ruta(), ClaseDe(seneca));
}

void ComprobarSenecaYPlanificacion(const FicheroIntercambio& seneca, const FicheroIntercambio& planificacion)
{
    const ClaseIntercambio planificacionEs = ClaseDe(planificacion);
    // Tested first: when each file is the other's kind, the user gets one message about the swap
    // instead of the Séneca error the next check would raise.
    if (ClaseDe(seneca) == ClaseIntercambio::Planificacion && planificacionEs == ClaseIntercambio::Seneca)
        throw Error("Parece que se han intercambiado los ficheros: " + Nombre(seneca.ruta()) +
                    ", elegido como fichero de SÉNECA, es el de PLANIFICACIÓN, y " + Nombre(planificacion.ruta()) +
                    ", elegido como fichero de PLANIFICACIÓN, es el de SÉNECA. Elija primero el fichero de "
                    "SÉNECA y después el de PLANIFICACIÓN.");
    // Throws for any first file that is not Séneca's, whatever the second one is.
    ComprobarSeneca(seneca);
    if (planificacionEs == ClaseIntercambio::Planificacion) return;
    // Reached only when the planning file is Séneca's or of neither kind; the message says which.
    throw Error("El fichero elegido como fichero de PLANIFICACIÓN, " + Nombre(planificacion.ruta()) +
                (planificacionEs == ClaseIntercambio::Seneca ? ", es un fichero de SÉNECA"
                                                             : ", no es un fichero de Planificación") +
                ": no tiene " + kGruposProfesor + ". " + kElijaPlanificacion);
}
