/*
 * Turns each Incidencia into the words the reports use and sums up an Informe's notes.
 * kRedacciones holds one row of texts per kind. RedaccionDe finds that row, and each exported
 * function returns one of its fields. porTipo counts the notes by kind through a std::map,
 * lineasResumen puts each count into words, and frase joins those words into one sentence.
 */
#include "comun/Informe.h"

#include <map>

namespace {

// How the reports speak of each kind of incident.
struct Redaccion {
    // RedaccionDe matches rows on this field, and the first row with the kind wins, so a second
    // row for the same kind would never be read.
    Incidencia tipo;
    const char* titulo;
    // Comma-separated table names, returned as they stand by TablasIncidencia.
    const char* tablas;
    // Chosen by CantidadIncidencias only when the count is exactly 1.
    const char* singular; // after "1 "
    const char* plural;   // after a count other than 1
    // The anchor without its prefix: AnclaIncidencia turns "choque-profesor" into
    // "i-choque-profesor".
    const char* ancla;
    const char* consejo;
};

// Every Incidencia enumerator has exactly one row here, in the enum's declaration order (27 rows).
// A kind added to the enum without a row falls to the empty texts of RedaccionDe. All texts are
// UTF-8.
constexpr Redaccion kRedacciones[] = {
    {Incidencia::RegistroIncompleto, "Datos incompletos en el fichero de Séneca (omitidos)", "fichero de Séneca",
     "dato incompleto de Séneca", "datos incompletos de Séneca", "registro-incompleto",
     "Complete esos datos en Séneca, descargue de nuevo su fichero y repita la exportación."},
    {Incidencia::MateriaSinNombre, "Materias sin nombre (omitidas)", "ASIGNOMT", "materia sin nombre",
     "materias sin nombre", "materia-sin-nombre", "Dé nombre a la materia en Séneca y repita la exportación."},
    {Incidencia::MateriaSinGrupo, "Materias de un curso sin grupos", "ASIGT", "materia de un curso sin grupos",
     "materias de un curso sin grupos", "materia-sin-grupo",
     "Cree en Séneca los grupos del curso, si se imparte este año, y repita la exportación."},
    {Incidencia::ProfesorSinClave, "Profesores sin clave de empleado", "PROFT", "profesor sin clave de empleado",
     "profesores sin clave de empleado", "profesor-sin-clave",
     "Revise el profesor en Séneca: sin clave de empleado su horario no podrá volver a Séneca."},
    {Incidencia::GrupoSinNivel, "Grupos de un curso sin nivel", "GRUPOST", "grupo de un curso sin nivel",
     "grupos de un curso sin nivel", "grupo-sin-nivel",
     "Dé al curso su nivel y su número en el diálogo de niveles y cursos y repita la exportación."},
    {Incidencia::TramoSinMarco, "Tramos horarios sin Marco Horario (omitidos)", "DIASHORAST",
     "tramo sin Marco Horario", "tramos sin Marco Horario", "tramo-sin-marco",
     "Asigne el tramo a su Marco Horario (jornada) en Séneca y repita la exportación."},
    {Incidencia::ProfesorNoEnProft, "Profesores de Planificación que no están en Séneca (cargas sin profesor)",
     "PROFT", "profesor de Planificación que no está en Séneca",
     "profesores de Planificación que no están en Séneca", "profesor-no-en-proft",
     "Corrija la clave de empleado del profesor en la herramienta de planificación (o dé de alta al "
     "profesor en Séneca) y repita la exportación."},
    {Incidencia::CargaSinFila, "Cargas de Planificación que no llegan a Quintara", "ASIGNOMT2, ASIGT",
     "carga que no llega a Quintara", "cargas que no llegan a Quintara", "carga-sin-fila",
     "Corrija la carga en la herramienta de planificación (una materia de la oferta del curso, o una "
     "actividad conocida) y repita la exportación."},
    {Incidencia::CargaSinUnidad, "Cargas de un grupo desconocido (escritas sin grupo)", "GRUPOST, ASIGT",
     "carga de un grupo desconocido", "cargas de un grupo desconocido", "carga-sin-unidad",
     "Corrija el grupo de la carga en la herramienta de planificación, o cree el grupo en Séneca, y "
     "repita la exportación."},
    {Incidencia::ProfesorSinCorreo, "Profesores sin correo electrónico", "PROFT",
     "profesor sin correo electrónico", "profesores sin correo electrónico", "profesor-sin-correo",
     "Añada el correo del profesor en la herramienta de planificación si lo necesita; el horario se "
     "calcula igual."},
    {Incidencia::ProfesorSinCarga, "Profesores sin ninguna carga", "PROFT, ASIGT", "profesor sin ninguna carga",
     "profesores sin ninguna carga", "profesor-sin-carga",
     "Dé sus cargas al profesor en la herramienta de planificación, o no haga nada si este curso no "
     "tiene horario."},
    {Incidencia::CursoSinGrupos, "Cursos sin grupos", "CURSOST, GRUPOST", "curso sin grupos", "cursos sin grupos",
     "curso-sin-grupos",
     "Cree en Séneca los grupos del curso si se imparte este año; si no, no hay nada que hacer."},
    {Incidencia::CeldaSinProfesor, "Sesiones de un profesor que no está en la lista de profesores (no escritas)",
     "SOLUC, PROFT", "sesión de un profesor desconocido", "sesiones de un profesor desconocido",
     "celda-sin-profesor",
     "Repita la exportación y vuelva a calcular el horario en Quintara: estas sesiones no se han "
     "escrito."},
    {Incidencia::CeldaBorrada, "Sesiones borradas en Quintara (no escritas)", "SOLUC", "sesión borrada",
     "sesiones borradas", "celda-borrada",
     "Si no las borró a propósito, vuelva a calcular el horario en Quintara e importe de nuevo."},
    {Incidencia::CeldaSinDia, "Sesiones sin día (no escritas)", "SOLUC", "sesión sin día", "sesiones sin día",
     "celda-sin-dia", "Coloque de nuevo la sesión en Quintara e importe otra vez: sin día no se ha escrito."},
    {Incidencia::CeldaSinTramo, "Sesiones en un tramo que no existe (escritas sin tramo)", "SOLUC, DIASHORAST",
     "sesión en un tramo que no existe", "sesiones en un tramo que no existe", "celda-sin-tramo",
     "Coloque de nuevo la sesión en Quintara en un tramo de su Marco Horario e importe otra vez."},
    {Incidencia::CeldaSinUnidad, "Sesiones de un grupo que no está en la lista de grupos (escritas sin unidad)",
     "SOLUC, GRUPOST", "sesión de un grupo desconocido", "sesiones de un grupo desconocido", "celda-sin-unidad",
     "Corrija el grupo de la sesión en Quintara, o repita la exportación si el grupo es nuevo, e "
     "importe otra vez."},
    {Incidencia::CeldaSinMateria, "Clases sin materia de Séneca (escritas sin materia)", "SOLUC, ASIGNOMT2",
     "clase sin materia", "clases sin materia", "celda-sin-materia",
     "Dé a la clase en Quintara una materia de la oferta del curso del grupo e importe otra vez."},
    {Incidencia::CeldaSinAula, "Clases sin aula", "SOLUC", "clase sin aula", "clases sin aula", "celda-sin-aula",
     "Asigne un aula a la clase en Quintara e importe otra vez."},
    {Incidencia::CeldaNoAutorizada, "Sesiones con un origen de horas no autorizado", "SOLUC, AUTORIZA_C",
     "sesión con un origen de horas no autorizado", "sesiones con un origen de horas no autorizado",
     "celda-no-autorizada",
     "Revise en Séneca las autorizaciones de ese origen de horas para el curso, o cambie el origen de "
     "la carga en la herramienta de planificación."},
    {Incidencia::CeldaSinGrupo, "Clases sin grupo", "SOLUC", "clase sin grupo", "clases sin grupo",
     "celda-sin-grupo", "Asigne su grupo a la clase en Quintara e importe otra vez."},
    {Incidencia::HorasSinColocar, "Clases con horas sin colocar", "ASIGT, SOLUC", "clase con horas sin colocar",
     "clases con horas sin colocar", "horas-sin-colocar",
     "Coloque en Quintara las horas que faltan e importe otra vez."},
    {Incidencia::ChoqueProfesor, "Choques: un profesor en dos sitios a la vez", "SOLUC", "choque de profesor",
     "choques de profesores", "choque-profesor",
     "Mueva en Quintara una de las sesiones que coinciden e importe otra vez."},
    {Incidencia::ChoqueGrupo, "Choques: un grupo con dos clases a la vez", "SOLUC", "choque de grupo",
     "choques de grupos", "choque-grupo", "Mueva en Quintara una de las clases que coinciden e importe otra vez."},
    {Incidencia::ChoqueAula, "Choques: un aula ocupada dos veces a la vez", "SOLUC", "choque de aula",
     "choques de aulas", "choque-aula",
     "Cambie en Quintara el aula o el tramo de una de las sesiones que coinciden e importe otra vez."},
    {Incidencia::ProfesorNoEnSeneca, "Profesores que no están en el fichero de Séneca", "PROFT",
     "profesor que no está en Séneca", "profesores que no están en Séneca", "profesor-no-en-seneca",
     "Compruebe que eligió el fichero de Séneca con el que exportó; si el profesor ya no está en el "
     "centro, quite sus sesiones en Quintara."},
    {Incidencia::UnidadNoEnSeneca, "Grupos que no están en el fichero de Séneca", "GRUPOST",
     "grupo que no está en Séneca", "grupos que no están en Séneca", "unidad-no-en-seneca",
     "Compruebe que eligió el fichero de Séneca con el que exportó; si el grupo ya no existe, quite "
     "sus clases en Quintara."},
};

Redaccion RedaccionDe(Incidencia tipo)
{
    // A linear search over the rows, returning a copy of the row found.
    for (const Redaccion& redaccion : kRedacciones)
        if (redaccion.tipo == tipo) return redaccion;
    // The fallback for a kind with no row has every text empty. TituloIncidencia then gives "",
    // CantidadIncidencias with 3 gives "3 ", and AnclaIncidencia gives "i-".
    return {tipo, "", "", "", "", "", ""};
}

} // namespace

const char* TituloIncidencia(Incidencia tipo)
{
    // The pointer stays valid after the copy returned by RedaccionDe is gone, because it points at
    // a string literal with static storage.
    return RedaccionDe(tipo).titulo;
}

const char* TablasIncidencia(Incidencia tipo)
{
    return RedaccionDe(tipo).tablas;
}

const char* ConsejoIncidencia(Incidencia tipo)
{
    return RedaccionDe(tipo).consejo;
}

std::string CantidadIncidencias(Incidencia tipo, std::size_t cuantas)
{
    const Redaccion redaccion = RedaccionDe(tipo);
    // Only 1 takes the singular, and 0 takes the plural: 1 gives "1 choque de profesor", while 0
    // gives "0 choques de profesores".
    return std::to_string(cuantas) + " " + (cuantas == 1 ? redaccion.singular : redaccion.plural);
}

std::string AnclaIncidencia(Incidencia tipo)
{
    // The literal is wrapped in std::string so that + appends the anchor's text.
    return std::string("i-") + RedaccionDe(tipo).ancla;
}

std::vector<std::pair<Incidencia, std::size_t>> Informe::porTipo() const
{
    // A std::map orders kinds by their enum value, so the result follows declaration order, with
    // export kinds before import kinds, whatever order the notes were taken in. Kinds with no
    // notes are absent.
    std::map<Incidencia, std::size_t> cuentas;
    for (const Nota& nota : notas_)
        ++cuentas[nota.tipo];
    // Each pair<const Incidencia, size_t> of the map converts into the vector's pair<Incidencia,
    // size_t>.
    return {cuentas.begin(), cuentas.end()};
}

std::vector<std::string> Informe::lineasResumen() const
{
    std::vector<std::string> lineas;
    for (const auto& [tipo, cuantas] : porTipo())
        lineas.push_back(CantidadIncidencias(tipo, cuantas));
    return lineas;
}

std::string Informe::frase() const
{
    const std::vector<std::string> partes = lineasResumen();
    std::string frase;
    for (std::size_t i = 0; i < partes.size(); ++i)
        frase += (i == 0 ? "" : i + 1 == partes.size() ? " y " : ", ") + partes[i];
    // With no notes the parts are empty and "" comes back without the ": revise el informe."
    // suffix.
    return frase.empty() ? frase : frase + ": revise el informe.";
}
