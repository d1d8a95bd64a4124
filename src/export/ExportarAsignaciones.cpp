#include "data/Tabla.h"
#include "export/Exportacion.h"
#include "export/RegistroMateria.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasTrabajo.h"
#include "informe/FilasTabla.h"
#include "text/Texto.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// "el curso 1º de ESO" for the report; the offer key when CURSOST does not name it.
std::string CursoEnPalabras(const ContextoExportacion& ctx, const std::string& oferta)
{
    for (const auto& curso : LeerFilas(ctx.carpeta, "CURSOST", {"CLAVE", "ESTUD"}))
        if (curso[0] == AnsiAUtf8(oferta) && !QuitaBlancos(curso[1]).empty()) return "el curso " + curso[1];
    return "la oferta «" + AnsiAUtf8(oferta) + "»";
}

// Every lesson starts with the default week of 240 minutes: whole hours, one one-hour lesson each.
constexpr int kMinutosSemana = 240;
constexpr int kHorasSemana = (kMinutosSemana + 59) / 60;
const std::string kSesiones(kHorasSemana, '1');
constexpr const char* kTareaLectiva = "1";

// Short codes by subject name in capitals (a-z only) without outer blanks; the first row of a name wins.
std::unordered_map<std::string, std::string> CodigosCortos(Tabla& asignaturas)
{
    std::unordered_map<std::string, std::string> codigos;
    for (asignaturas.primero(); !asignaturas.fin(); asignaturas.siguiente())
        codigos.try_emplace(QuitaBlancos(MayusculasAscii(asignaturas.texto("NOMBRE"))), asignaturas.texto("COD"));
    return codigos;
}

struct Grupo {
    std::string abrev, nivel, curso, grupo, clave;
};

// The groups of each course offer, in record order.
std::unordered_map<std::string, std::vector<Grupo>> GruposPorOferta(Tabla& grupos)
{
    std::unordered_map<std::string, std::vector<Grupo>> porOferta;
    for (grupos.primero(); !grupos.fin(); grupos.siguiente())
        porOferta[grupos.texto("CLAVECURSO")].push_back({grupos.texto("ABREV"), grupos.texto("NIVEL"),
                                                         grupos.texto("CURSO"), grupos.texto("GRUPO"),
                                                         grupos.texto("CLAVE")});
    return porOferta;
}

} // namespace

void ExportarAsignaciones(ContextoExportacion& ctx)
{
    Tabla asignaciones = Tabla::rehacer(ctx.carpeta, "ASIGT", CamposAsigt());
    Tabla grupos = Tabla::abrir(ctx.carpeta, "GRUPOST");
    Tabla asignaturas = Tabla::abrir(ctx.carpeta, "ASIGNOMT");
    const std::unordered_map<std::string, std::string> codigos = CodigosCortos(asignaturas);
    const std::unordered_map<std::string, std::vector<Grupo>> gruposPorOferta = GruposPorOferta(grupos);

    for (const RegistroSeneca& registro : RegistrosDeSeccion(ctx.docSeneca, "MATERIAS")) {
        // The subjects' step has already noted the incomplete records.
        if (!registro.completo()) continue;
        const RegistroMateria materia = LeerRegistroMateria(registro.datos());
        // A record that lost its subject name names no subject to teach.
        if (materia.nombre.empty()) continue;
        const auto codigo = codigos.find(QuitaBlancos(MayusculasAscii(Izquierda(materia.nombre, 80))));
        if (codigo == codigos.end()) continue;
        const auto deLaOferta = gruposPorOferta.find(materia.oferta);
        if (deLaOferta == gruposPorOferta.end()) {
            ctx.informe.anotar(Incidencia::MateriaSinGrupo, AnsiAUtf8(materia.nombre) + " de " +
                                                                CursoEnPalabras(ctx, materia.oferta) + " (" +
                                                                registro.descripcion() + ")");
            continue;
        }

        for (const Grupo& grupo : deLaOferta->second) {
            asignaciones.agregar();
            asignaciones.fijar("CASIG", codigo->second);
            asignaciones.fijar("CGRUP", grupo.abrev);
            asignaciones.fijar("NIVEL", grupo.nivel);
            asignaciones.fijar("CURSO", grupo.curso);
            asignaciones.fijar("GRUPO", grupo.grupo);
            asignaciones.fijar("HORAS", std::to_string(kHorasSemana));
            asignaciones.fijar("SESIONES", kSesiones);
            asignaciones.fijar("CLAVE", materia.clave);
            asignaciones.fijar("CLAVECURSO", materia.oferta);
            asignaciones.fijar("CLAVEGRUPO", grupo.clave);
            asignaciones.fijar("CTAREA", kTareaLectiva);
            asignaciones.grabar();
        }
    }
    asignaciones.cerrar();
    grupos.cerrar();
    asignaturas.cerrar();
}
