#include "export/RegistrosSeneca.h"

#include "text/Texto.h"

#include <algorithm>
#include <utility>

namespace {

// The academic year stands in the first section groups themselves, not in records.
constexpr std::size_t kGruposConAnno = 2;
// A record is named in the report by its first values only.
constexpr std::size_t kDatosDescritos = 3;

// What the school calls what a section of the Séneca file holds.
const char* SeccionEnPalabras(std::string_view seccion)
{
    static const std::pair<std::string_view, const char*> nombres[] = {{"ANNO_ACADEMICO", "Año académico"},
                                                                       {"CURSOS_DEL_CENTRO", "Cursos"},
                                                                       {"MATERIAS", "Materias"},
                                                                       {"ACTIVIDADES", "Actividades"},
                                                                       {"EMPLEADOS", "Profesores"},
                                                                       {"DEPENDENCIAS", "Aulas"},
                                                                       {"UNIDADES", "Grupos"},
                                                                       {"JORNADAS_ESCOLARES", "Marcos Horarios"},
                                                                       {"TRAMOS_HORARIOS", "Tramos horarios"},
                                                                       {"ORIGENES", "Orígenes de horas"},
                                                                       {"NIVELES", "Niveles"},
                                                                       {"CURSOS_NIVELES", "Cursos y niveles"},
                                                                       {"AUTORIZACIONES", "Autorizaciones"}};
    for (const auto& [nombre, palabras] : nombres)
        if (nombre == seccion) return palabras;
    return "Séneca";
}

} // namespace

std::vector<NodoXml> GruposAnnoAcademico(const DocumentoXml& doc)
{
    const std::vector<NodoXml> secciones = doc.secciones();
    std::vector<NodoXml> grupos;
    for (std::size_t i = 0; i < secciones.size() && i < kGruposConAnno; ++i)
        if (secciones[i].numDatos() >= kDatosMinimos) grupos.push_back(secciones[i]);
    return grupos;
}

RegistroSeneca::RegistroSeneca(std::string_view seccion, std::size_t numero, NodoXml nodo)
    : seccion_(seccion), numero_(numero), nodo_(nodo)
{
}

std::string RegistroSeneca::descripcion() const
{
    std::string texto = "registro nº " + std::to_string(numero_) + " de " + SeccionEnPalabras(seccion_) +
                        " (sección " + std::string(seccion_) + ")";
    for (std::size_t i = 1; i <= std::min(kDatosDescritos, nodo_.numDatos()); ++i)
        texto += (i > 1 ? ", «" : ": «") + AnsiAUtf8(nodo_.valor(i)) + "»";
    return texto;
}

std::vector<RegistroSeneca> RegistrosDeSeccion(const DocumentoXml& doc, std::string_view seccion)
{
    const std::vector<NodoXml> nodos = doc.registros(seccion);
    std::vector<RegistroSeneca> registros;
    registros.reserve(nodos.size());
    for (std::size_t i = 0; i < nodos.size(); ++i)
        registros.emplace_back(seccion, i + 1, nodos[i]);
    return registros;
}

std::vector<RegistroSeneca> RegistrosCompletos(ContextoExportacion& ctx, std::string_view seccion)
{
    std::vector<RegistroSeneca> completos;
    for (RegistroSeneca& registro : RegistrosDeSeccion(ctx.docSeneca, seccion)) {
        if (registro.completo())
            completos.push_back(registro);
        else
            ctx.informe.anotar(Incidencia::RegistroIncompleto, registro.descripcion());
    }
    return completos;
}
