/*
 * Builds the HORARIOS_REGULARES section from SOLUC's lesson cells, which RecorrerProfesores hands
 * one by one to EscribirCeldaRegular. That function turns each cell into Séneca keys through the
 * working tables: ASIGT by subject and group, ASIGNOMT for a blank activity, DIASHORAST for day
 * and times, GRUPOST for unit and offer, and ASIGNOMT2 for a missing subject. Empty values are
 * noted for the report. When catalogues are loaded, the origin of the hour is looked up in the
 * origin and authorisation catalogues. A time or catalogue key that cannot be read stops the run
 * with Error.
 */
#include "import/ImportarRegulares.h"

#include "base/Error.h"
#include "import/InformeImportacion.h"
#include "import/RecorrerProfesores.h"
#include "text/Texto.h"

#include <string>
#include <vector>

namespace {

bool EnBlanco(const std::string& valor)
{
    return QuitaBlancos(valor).empty();
}

// Wraps HoraAMinutos's Error so the message names the DIASHORAST field and the SOLUC cell. A cell
// without a slot passes "", which gives 0.
long long MinutosDeTramo(const ContextoImportacion& ctx, const char* campo, const std::string& hora)
{
    try {
        return HoraAMinutos(hora);
    } catch (const Error&) {
        throw Error("El campo " + std::string(campo) + " de DIASHORAST tiene la hora «" + AnsiAUtf8(hora) +
                    "», que no tiene la forma hh:mm (SOLUC: " + DescribirCelda(ctx) + ").");
    }
}

// A value of a catalogue key: present but not a whole number stops the run, naming the cell.
std::string NumeroDeCatalogo(const ContextoImportacion& ctx, const char* que, const std::string& valor)
{
    long long numero = 0;
    if (!LeerEnteroEstricto(QuitaBlancos(valor), numero))
        throw Error("No se puede buscar el origen de la hora en AUTORIZA_C: " + std::string(que) + " «" +
                    AnsiAUtf8(valor) + "» no es un número entero (SOLUC: " + DescribirCelda(ctx) + ").");
    return std::to_string(numero);
}

// The origin of the hour from the catalogues; none when the cell's origin code has no category.
void EscribirOrigen(ContextoImportacion& ctx, EscritorXml& celda, const std::string& tarea,
                    const std::string& nivel)
{
    std::string categoria;
    // A single space is the blank origin, written when no authorisation matches; it is also what
    // triggers the CeldaNoAutorizada note.
    std::string origen = " ";
    const std::string concierto = ctx.soluc.texto("CCONCIERTO");
    // With no concierto, or with no category for it in the origins catalogue, nothing is written,
    // not even the blank origin, and nothing is noted.
    if (EnBlanco(concierto)) return;
    if (ctx.origenesC->localizar("C_ORIHOR", {concierto})) categoria = ctx.origenesC->texto("X_CATORIHOR");
    if (EnBlanco(categoria)) return;
    // Catalogue keys are printed again from the whole number that was read, so blanks around the
    // value are dropped. A value that is not a whole number stops the run.
    const std::string actividad = NumeroDeCatalogo(ctx, "la actividad", tarea);
    const std::string categoriaNumero = NumeroDeCatalogo(ctx, "la categoría", categoria);
    // A cell without a level (no ASIGT row, or none on it) has no authorisation: the hour keeps the blank origin.
    if (!EnBlanco(nivel) &&
        ctx.autorizaC->localizar("X_ACTIVIDAD;X_CATORIHOR;X_NIVCONPAGLEG",
                                 {actividad, categoriaNumero, NumeroDeCatalogo(ctx, "el nivel", nivel)}))
        origen = ctx.autorizaC->texto("X_ORIHORACTETP");
    celda.dato("X_ORIHORACTETP", origen);
    if (origen == " ") AnotarCelda(ctx, Incidencia::CeldaNoAutorizada);
}

void EscribirCeldaRegular(ContextoImportacion& ctx, EscritorXml& celda)
{
    std::string materia;
    std::string oferta;
    std::string nivel;
    const std::string asig = ctx.soluc.texto("ASIG");
    const std::string grupo = ctx.soluc.texto("CODGRUPO");
    std::string tarea = TareaDeCelda(ctx);

    // When ASIGT has no row for this subject and group, the subject key, offer and level stay
    // empty, and the fallbacks below may fill the first two.
    if (ctx.asigt.localizar("CASIG;CGRUP", {asig, grupo})) {
        materia = ctx.asigt.texto("CLAVE");
        oferta = ctx.asigt.texto("CLAVECURSO");
        nivel = ctx.asigt.texto("X_NIVCONPAGLEG");
    }
    // The activity from SOLUC takes precedence; only a blank one is taken from ASIGNOMT by subject
    // code.
    if (EnBlanco(tarea) && ctx.asignomt.localizar("COD", {asig})) tarea = ctx.asignomt.texto("CODTAREA");

    std::string dia;
    std::string tramo;
    std::string desde;
    std::string hasta;
    // Without a slot, the day, slot key and both times stay empty. The times then become 0
    // minutes, and AnotarValoresVacios notes the blank slot.
    if (BuscarTramo(ctx)) {
        dia = ctx.diashorast.texto("DIA");
        tramo = ctx.diashorast.texto("CODDIHO");
        desde = ctx.diashorast.texto("HORADESDE");
        hasta = ctx.diashorast.texto("HORAHASTA");
    }
    celda.dato("N_DIASEMANA", dia);
    celda.dato("X_TRAMO", tramo);

    const std::string aula = ctx.soluc.texto("AULA");
    celda.dato("X_DEPENDENCIA", EnBlanco(aula) ? std::string() : aula);

    std::string unidad;
    if (ctx.grupost.localizar("ABREV", {grupo})) {
        unidad = ctx.grupost.texto("CLAVE");
        // GRUPOST's offer only fills in when ASIGT gave none. It must come before the ASIGNOMT2
        // lookup, which searches by this offer.
        if (EnBlanco(oferta)) oferta = ctx.grupost.texto("CLAVECURSO");
    }
    if (EnBlanco(materia) && ctx.asignomt2.localizar("COD;OFERTAMATRI", {asig, oferta}))
        materia = ctx.asignomt2.texto("MATERIA");

    celda.dato("X_UNIDAD", unidad);
    celda.dato("X_OFERTAMATRIG", oferta);
    celda.dato("X_MATERIAOMG", materia);
    celda.dato("F_INICIO", ctx.fInicio);
    celda.dato("F_FIN", ctx.fFin);
    celda.dato("N_HORINI", std::to_string(MinutosDeTramo(ctx, "HORADESDE", desde)));
    celda.dato("N_HORFIN", std::to_string(MinutosDeTramo(ctx, "HORAHASTA", hasta)));

    // "1" is the fallback once every lookup has failed, and it makes the cell a teaching cell for
    // AnotarValoresVacios's checks.
    if (EnBlanco(tarea)) tarea = "1";
    celda.dato("X_ACTIVIDAD", tarea);
    // The values go in ValoresCelda's field order: slot, group, unit, subject, room, activity.
    AnotarValoresVacios(ctx, {tramo, grupo, unidad, materia, aula, tarea});

    // The origin uses the final activity (after the "1" fallback) and the level from ASIGT.
    if (ctx.CatalogosCargados) EscribirOrigen(ctx, celda, tarea, nivel);
}

} // namespace

long long HoraAMinutos(std::string t)
{
    const std::string leida = t;
    // A four-character time is padded so that the first two and last two characters are hours and
    // minutes: "8:30" becomes "08:30", which gives 8*60+30 = 510.
    if (t.size() < 5) t.insert(0, "0");
    long long horas = 0;
    long long minutos = 0;
    if (!LeerEnteroEstricto(Izquierda(t, 2), horas) || !LeerEnteroEstricto(Derecha(t, 2), minutos))
        throw Error("La hora «" + AnsiAUtf8(leida) + "» no tiene la forma hh:mm.");
    return horas * 60 + minutos;
}

void ImportarRegulares(ContextoImportacion& ctx, EscritorXml& bloqueDatos)
{
    bloqueDatos.abrirGrupo("HORARIOS_REGULARES", ctx.proft.numRegistros());
    RecorrerProfesores(ctx, bloqueDatos, "HORARIO_REGULAR_PROFESOR_", TipoCelda::Regular,
                       [&ctx](EscritorXml& celda) { EscribirCeldaRegular(ctx, celda); });
    bloqueDatos.cerrar();
}
