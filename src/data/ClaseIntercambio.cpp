#include "data/ClaseIntercambio.h"

#include "base/Error.h"
#include "base/Ruta.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The sections of Séneca's export that the export run reads.
constexpr std::string_view kSeccionesSeneca[] = {
    "JORNADAS_ESCOLARES", "CURSOS_DEL_CENTRO", "MATERIAS", "ACTIVIDADES", "EMPLEADOS",      "DEPENDENCIAS",
    "UNIDADES",           "TRAMOS_HORARIOS",   "ORIGENES", "NIVELES",     "CURSOS_NIVELES", "AUTORIZACIONES"};

constexpr const char* kElijaSeneca = "Elija el fichero XML que SÉNECA exportó para el horario del centro.";
constexpr const char* kElijaPlanificacion = "Elija el fichero XML exportado por la herramienta de Planificación.";
constexpr const char* kGruposProfesor = "grupos de profesor (PROFESOR_1, PROFESOR_2...)";

bool EsGrupoDeProfesor(std::string_view seq)
{
    constexpr std::string_view kPrefijo = "PROFESOR_";
    return seq.size() > kPrefijo.size() && seq.starts_with(kPrefijo) &&
           std::all_of(seq.begin() + kPrefijo.size(), seq.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Nombre(const DocumentoXml& doc)
{
    return "«" + RutaTexto(doc.ruta()) + "»";
}

std::string SeccionesSeneca()
{
    std::string lista;
    for (std::string_view seccion : kSeccionesSeneca)
        lista += (lista.empty() ? "" : ", ") + std::string(seccion);
    return lista;
}

} // namespace

ClaseIntercambio ClaseDe(const DocumentoXml& doc)
{
    bool deSeneca = false;
    for (const NodoXml& seccion : doc.secciones()) {
        const std::string seq = seccion.atributo("seq");
        if (EsGrupoDeProfesor(seq)) return ClaseIntercambio::Planificacion;
        deSeneca = deSeneca || std::find(std::begin(kSeccionesSeneca), std::end(kSeccionesSeneca), seq) !=
                                   std::end(kSeccionesSeneca);
    }
    return deSeneca ? ClaseIntercambio::Seneca : ClaseIntercambio::Otra;
}

void ComprobarSeneca(const DocumentoXml& seneca)
{
    const std::string elegido = "El fichero elegido como fichero de SÉNECA, " + Nombre(seneca) + ",";
    switch (ClaseDe(seneca)) {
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

void ComprobarSenecaYPlanificacion(const DocumentoXml& seneca, const DocumentoXml& planificacion)
{
    const ClaseIntercambio planificacionEs = ClaseDe(planificacion);
    if (ClaseDe(seneca) == ClaseIntercambio::Planificacion && planificacionEs == ClaseIntercambio::Seneca)
        throw Error("Parece que se han intercambiado los ficheros: " + Nombre(seneca) +
                    ", elegido como fichero de SÉNECA, es el de PLANIFICACIÓN, y " + Nombre(planificacion) +
                    ", elegido como fichero de PLANIFICACIÓN, es el de SÉNECA. Elija primero el fichero de "
                    "SÉNECA y después el de PLANIFICACIÓN.");
    ComprobarSeneca(seneca);
    if (planificacionEs == ClaseIntercambio::Planificacion) return;
    throw Error("El fichero elegido como fichero de PLANIFICACIÓN, " + Nombre(planificacion) +
                (planificacionEs == ClaseIntercambio::Seneca ? ", es un fichero de SÉNECA"
                                                             : ", no es un fichero de Planificación") +
                ": no tiene " + kGruposProfesor + ". " + kElijaPlanificacion);
}
