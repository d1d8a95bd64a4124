#include "base/Error.h"
#include "data/Tabla.h"
#include "export/AbreviaturasEnUso.h"
#include "export/Exportacion.h"
#include "export/RegistrosSeneca.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <string>

namespace {

// A UNIDADES record: a unit (group) and the course it belongs to; the second value is not read.
enum DatoUnidad : std::size_t { kClaveUnidad = 1, kNombreUnidad = 2, kCursoDeLaUnidad = 3 };

// The base itself when free; otherwise the base with its last letter moved on from A until free.
std::string AbreviaturaLibre(const std::string& base, const AbreviaturasEnUso& lista)
{
    if (!lista.contiene(base)) return base;
    std::string abrev = base;
    for (int letra = 'A'; letra <= 0xFF; ++letra) {
        abrev.back() = static_cast<char>(letra);
        if (!lista.contiene(abrev)) return abrev;
    }
    throw Error("No quedan letras para un grupo más de la abreviatura «" + AnsiAUtf8(base) +
                "» en la tabla GRUPOST: hay demasiadas unidades del mismo nivel y curso.");
}

} // namespace

void ExportarGrupos(ContextoExportacion& ctx)
{
    Tabla cursos = Tabla::abrir(ctx.carpeta, "CURSOST");
    Tabla grupos = Tabla::rehacer(ctx.carpeta, "GRUPOST", CamposGrupost());
    AbreviaturasEnUso abreviaturas;

    for (const RegistroSeneca& registro : RegistrosCompletos(ctx, "UNIDADES")) {
        const std::string unidad = registro.valor(kClaveUnidad);
        // A record with two values has no course key; it is written as a unit of an unknown course.
        const std::string claveCurso = registro.valor(kCursoDeLaUnidad);

        std::string nivel, curso, descripcion;
        if (!claveCurso.empty() && cursos.localizar("CLAVE", {claveCurso})) {
            nivel = cursos.texto("NIVEL");
            curso = cursos.texto("CURSO");
            descripcion = cursos.texto("ESTUD");
        }

        const std::string base = Izquierda(nivel, 5) + Izquierda(curso, 1) + "A";
        const std::string abrev = AbreviaturaLibre(base, abreviaturas);
        abreviaturas.anotar(abrev);

        if (nivel.empty())
            ctx.informe.anotar(Incidencia::GrupoSinNivel,
                               "grupo «" + AnsiAUtf8(registro.valor(kNombreUnidad)) + "» del curso «" +
                                   AnsiAUtf8(claveCurso) + "», que no tiene nivel: abreviatura " +
                                   AnsiAUtf8(abrev) + " (" + registro.descripcion() + ")");
        grupos.agregar();
        grupos.fijar("ABREV", abrev);
        grupos.fijar("NIVEL", nivel.empty() ? "NIV" : nivel);
        grupos.fijar("CURSO", curso);
        grupos.fijar("GRUPO", abrev.substr(abrev.size() - 1));
        grupos.fijar("CLAVE", unidad);
        grupos.fijar("CLAVECURSO", claveCurso);
        grupos.fijar("DESCRIP", descripcion);
        grupos.fijar("MARCO", "0");
        grupos.grabar();
    }
    grupos.cerrar();
    cursos.cerrar();
}
