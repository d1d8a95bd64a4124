/*
 * Builds the HTML timetable page of a working folder: one grid per teacher, group and room, an
 * index of them, a list of clashes, and a script that filters as the reader types. Pintor reads
 * everything once on construction: SOLUC through LeerSolucion, the slots of DIASHORAST, and the
 * names of PROFT, GRUPOST and AULAT. llenar then writes the page into a PaginaHtml. A clash is
 * found by counting how many placed cells share a kind, occupant, day, slot and frame.
 * BuscarChoques returns the clashes bare; DescribirChoques adds a sentence naming up to
 * kCeldasNombradas of their cells.
 */
#include "import/Horario.h"

#include "data/Tabla.h"
#include "informe/FilasTabla.h"
#include "informe/NombresCentro.h"
#include "informe/PaginaHtml.h"
#include "text/Texto.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

std::string Texto(const Tabla& tabla, const char* campo)
{
    // A table without the field still gives rows, with that value empty.
    return tabla.tieneCampo(campo) ? tabla.texto(campo) : std::string();
}

bool Blanco(const std::string& texto)
{
    // A text of only blanks counts as empty, so a code of spaces never names a titular or a clash.
    return QuitaBlancos(texto).empty();
}

// A Windows-1252 text in lower case without accents, so that "Ángela" sorts among the A's.
std::string ClaveOrden(const std::string& ansi)
{
    // A byte at 0xC0 or above is replaced by the sinAcento entry at its low five bits. A capital
    // and its small letter, 32 apart in Windows-1252, therefore share one entry. ASCII capitals
    // are lowered, and every other byte is kept.
    static const std::string sinAcento = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string clave;
    clave.reserve(ansi.size());
    for (char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xC0) {
            clave += sinAcento[static_cast<std::size_t>(byte & 0x1F)];
        } else if (byte >= 'A' && byte <= 'Z') {
            clave += static_cast<char>(byte - 'A' + 'a');
        } else {
            clave += c;
        }
    }
    return clave;
}

// A row of the grids: one slot of one frame, as DIASHORAST gives it.
struct Fila {
    std::string marco;
    long long hora = 0;
    std::string desde, hasta, texto, marcoXml;
};

// A person's name split as staff lists give it ("Martín Sánchez, José Luis").
struct NombrePersona {
    std::string pila, apellidos;
};

// PROFT holds the given name, then the surnames: the last two words are the surnames, with the lower-case
// particles before them ("de la Fuente"), so that a given name of two words stays whole. A name of two
// words has one surname; one of a single word, none.
NombrePersona PartesDelNombre(const std::string& completo)
{
    std::vector<std::string> palabras;
    // Splits on white space, so repeated or leading spaces leave no empty word.
    std::istringstream lector(completo);
    for (std::string palabra; lector >> palabra;)
        palabras.push_back(palabra);
    const std::size_t n = palabras.size();
    // inicio is the first surname word: n - 2 for three words or more, n - 1 for two, n itself for
    // one or none (all given name). Example: "José Luis Martín Sánchez" has n = 4 and inicio = 2,
    // giving the surnames "Martín Sánchez".
    std::size_t inicio = n - std::min<std::size_t>(2, n > 1 ? n - 1 : 0);
    // Steps back over words that start with an ASCII lower-case letter, while at least one word
    // stays as given name. "Ana de la Fuente": n = 4 and inicio starts at 2 ("la Fuente"). "de" is
    // lower case, so inicio becomes 1; the loop stops there, leaving "Ana" and "de la Fuente".
    while (inicio > 1 && palabras[inicio - 1][0] >= 'a' && palabras[inicio - 1][0] <= 'z')
        --inicio;
    NombrePersona partes;
    for (std::size_t i = 0; i < palabras.size(); ++i) {
        std::string& parte = i < inicio ? partes.pila : partes.apellidos;
        parte += (parte.empty() ? "" : " ") + palabras[i];
    }
    return partes;
}

// Whoever a grid belongs to, with the cells that name them.
struct Titular {
    std::string codigo, nombre, detalle; // detalle: the course of a group
    NombrePersona persona;               // a teacher's name in its parts; empty for groups and rooms
    std::vector<std::uint32_t> celdas;   // their places in the Solucion
};

// The teachers, groups or rooms of a table, then any other that only SOLUC names, in the order a reader
// looks them up: teachers by surnames and name (personas), rooms by name, groups by course and name.
std::vector<Titular> Titulares(const fs::path& carpeta, const char* tabla, const char* campoNombre,
                               const char* campoDetalle, bool personas, const Solucion& solucion,
                               std::uint32_t CeldaCompacta::*campo)
{
    std::vector<Titular> titulares;
    std::map<std::string, std::size_t> posicion;
    const auto anotar = [&](const std::string& codigo, const std::string& nombre, const std::string& detalle) {
        // A code is taken once, the first time it is seen, from a table row or else from SOLUC. A
        // code that only SOLUC names gets an empty name and detail.
        if (Blanco(codigo) || posicion.count(codigo)) return;
        posicion[codigo] = titulares.size();
        titulares.push_back({codigo,
                             QuitaBlancos(nombre),
                             QuitaBlancos(detalle),
                             personas ? PartesDelNombre(nombre) : NombrePersona{},
                             {}});
    };
    // When the table is missing, only the codes SOLUC names become titulares.
    if (Tabla::existe(carpeta, tabla)) {
        Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
        for (t.primero(); !t.fin(); t.siguiente())
            anotar(Texto(t, "ABREV"), Texto(t, campoNombre),
                   campoDetalle ? Texto(t, campoDetalle) : std::string());
        t.cerrar();
    }
    const std::vector<CeldaCompacta>& celdas = solucion.celdas();
    for (std::size_t i = 0; i < celdas.size(); ++i) {
        // campo points at the CeldaCompacta member (prof, grupo or aula) that holds the number of
        // the code's text, which solucion.texto resolves.
        const std::string& codigo = solucion.texto(celdas[i].*campo);
        anotar(codigo, "", "");
        // After anotar, a non-blank code is always in posicion, so the lookup is valid. Cells are
        // added in Solucion order.
        if (!Blanco(codigo)) titulares[posicion[codigo]].celdas.push_back(static_cast<std::uint32_t>(i));
    }
    // stable_sort keeps table order among equal keys. The key is the detail (the course, empty for
    // teachers and rooms), then the surnames or else the name or code, then the name, then the
    // code, each through ClaveOrden.
    std::stable_sort(titulares.begin(), titulares.end(), [](const Titular& a, const Titular& b) {
        const auto clave = [](const Titular& t) {
            const std::string& nombre = t.nombre.empty() ? t.codigo : t.nombre;
            const std::string& apellidos = t.persona.apellidos.empty() ? nombre : t.persona.apellidos;
            return std::make_tuple(ClaveOrden(t.detalle), ClaveOrden(apellidos), ClaveOrden(nombre),
                                   ClaveOrden(t.codigo));
        };
        return clave(a) < clave(b);
    });
    return titulares;
}

// "Horario del curso 2026/27, generado el 13/12/2026 a las 15:40.": the school year when PERIODOS gives one.
std::string Subtitulo(const fs::path& carpeta, std::time_t generado)
{
    // Only the first row of PERIODOS is used. With no row, or when CursoEscolar gives empty text,
    // the course part is left out.
    const auto periodos = LeerFilas(carpeta, "PERIODOS", {"CURSOANNO"});
    const std::string curso = periodos.empty() ? "" : CursoEscolar(periodos.front()[0]);
    return "Horario" + (curso.empty() ? "" : " del curso " + curso + ",") + " generado el " +
           FechaHora(generado, "%d/%m/%Y a las %H:%M") + ".";
}

// On paper, each grid starts a new sheet and the search box is hidden. A clash cell loses its
// colour but keeps its double border and bold text.
constexpr const char* kEstiloHorarios = R"(
@page { size: A4 landscape; margin: 1cm; }
.buscador input { font-size: 11pt; width: 22em; }
.indice { columns: 3; list-style: none; padding-left: 0; }
.indice li { break-inside: avoid; }
.abrev { color: #444; font-size: 9pt; }
.choques li { margin-bottom: 0.2em; }
.rejilla h2 { margin-top: 0; }
.rejilla td.choque { border: 3px double #000; background: #fdd; font-weight: bold; }
.rejilla td.choque b { text-decoration: underline; }
@media print {
  .buscador { display: none; }
  .rejilla { break-before: page; page-break-before: always; }
  /* The grid fills its sheet; the browser shares the spare height among the rows of the body, so the
     days' heading, kept in <thead>, stays one line high. */
  .rejilla table { height: 16cm; }
  .rejilla td.choque { background: none; }
}
)";

// Filters the index and the grids as the reader types, hiding a heading of the index left with no entry;
// "#filtro=texto" in the address gives the first filter.
constexpr const char* kGuionFiltro = R"(<script>
(function () {
  var campo = document.getElementById('filtro');
  var cuenta = document.getElementById('cuantos');
  var listas = document.querySelectorAll('ul.indice');
  var entradas = document.querySelectorAll('ul.indice li');
  function plano(texto) {
    return texto.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  }
  function filtrar() {
    var buscado = plano(campo.value.trim());
    var vistas = 0;
    for (var i = 0; i < entradas.length; i++) {
      var ver = buscado === '' || plano(entradas[i].textContent).indexOf(buscado) >= 0;
      entradas[i].hidden = !ver;
      document.getElementById(entradas[i].firstChild.hash.substring(1)).hidden = !ver;
      if (ver) vistas++;
    }
    for (var j = 0; j < listas.length; j++)
      listas[j].previousElementSibling.hidden = listas[j].querySelector('li:not([hidden])') === null;
    cuenta.textContent = buscado === '' ? '' : vistas + ' de ' + entradas.length;
  }
  var inicial = /^#filtro=(.*)$/.exec(location.hash);
  if (inicial) campo.value = decodeURIComponent(inicial[1]);
  campo.addEventListener('input', filtrar);
  filtrar();
})();
</script>)";

// Reads everything on construction, so llenar and rejilla are const and one Pintor can fill any
// number of pages.
class Pintor {
public:
    Pintor(const fs::path& carpeta, const std::map<std::string, std::string>& marcos, std::time_t generado)
        : solucion_(LeerSolucion(carpeta)), nombres_(carpeta), subtitulo_(Subtitulo(carpeta, generado))
    {
        nombres_.fijarMarcos(marcos);
        // DIASHORAST is opened without an existence check, unlike the name tables that Titulares
        // opens only when they exist.
        Tabla tramos = Tabla::abrir(carpeta, "DIASHORAST", Acceso::Compartido);
        std::set<std::pair<std::string, long long>> vistas;
        for (tramos.primero(); !tramos.fin(); tramos.siguiente()) {
            // Records every (DIHO, MARCO) pair, including rows whose slot repeats. rejilla uses
            // this to tell whether a cell's day and slot exist in its frame.
            existentes_.insert({Texto(tramos, "DIHO"), Texto(tramos, "MARCO")});
            const Fila fila{Texto(tramos, "MARCO"),     tramos.entero("HORA"),     Texto(tramos, "HORADESDE"),
                            Texto(tramos, "HORAHASTA"), Texto(tramos, "TEXTOHOR"), Texto(tramos, "MARCOXML")};
            // Keeps one row per frame and slot number; later rows repeating a frame and slot add
            // no row.
            if (vistas.insert({fila.marco, fila.hora}).second) filas_.push_back(fila);
            marcosDistintos_.insert(fila.marco);
        }
        tramos.cerrar();
        // Rows sort by start time as text, then by frame and slot. With several frames, their
        // slots interleave by start time in one grid.
        std::stable_sort(filas_.begin(), filas_.end(), [](const Fila& a, const Fila& b) {
            return std::tie(a.desde, a.marco, a.hora) < std::tie(b.desde, b.marco, b.hora);
        });

        // Days 1 to 5 always get a column, even when empty. Any other non-zero day that SOLUC uses
        // adds one, in numeric order.
        for (long long dia = 1; dia <= 5; ++dia)
            dias_.insert(dia);
        for (const CeldaCompacta& celda : solucion_.celdas())
            if (celda.dia != 0) dias_.insert(celda.dia);
        // Each clash is keyed by grid kind, code, day, slot and frame, so rejilla can mark a cell
        // with one lookup.
        choques_ = DescribirChoques(nombres_, solucion_);
        for (const ChoqueDescrito& descrito : choques_) {
            const Choque& choque = descrito.choque;
            enChoque_.insert({descrito.clase, choque.quien, choque.dia, choque.hora, choque.marco});
        }

        // The order of grupos_ sets the order of the indexes and of the grids: teachers, groups,
        // rooms. Groups pass "" as their name field and DESCRIP as their detail.
        grupos_.push_back({"Profesores", "Profesor", ClaseRejilla::Profesor,
                           Titulares(carpeta, "PROFT", "NOMBRE", nullptr, true, solucion_, &CeldaCompacta::prof)});
        grupos_.push_back({"Grupos", "Grupo", ClaseRejilla::Grupo,
                           Titulares(carpeta, "GRUPOST", "", "DESCRIP", false, solucion_, &CeldaCompacta::grupo)});
        grupos_.push_back(
            {"Aulas", "Aula", ClaseRejilla::Aula,
             Titulares(carpeta, "AULAT", "NOMBRE", nullptr, false, solucion_, &CeldaCompacta::aula)});
    }

    // The page's content, grid after grid, into a page titled "Horarios" with kEstiloHorarios.
    void llenar(PaginaHtml& pagina) const
    {
        pagina.parrafo(subtitulo_);
        pagina.marcado(seccionChoques());
        pagina.marcado("<p class=\"buscador\"><label for=\"filtro\">Buscar profesor, grupo o aula:</label> "
                       "<input type=\"search\" id=\"filtro\" autocomplete=\"off\" "
                       "placeholder=\"nombre, abreviatura o curso\"> <span id=\"cuantos\"></span></p>");
        // Each index lists the titulares in their sorted order, each entry linking to its grid
        // through the anchor from IdRejilla.
        for (const Grupo& grupo : grupos_) {
            std::string indice = "<h2>" + EscaparHtml(grupo.titulo) + "</h2>\n<ul class=\"indice\">\n";
            for (const Titular& titular : grupo.titulares)
                indice += "<li>" + enlace(grupo.clase, titular.codigo, rotulo(grupo, titular)) + "</li>\n";
            pagina.marcado(indice + "</ul>");
        }
        // All grids follow all indexes. The script comes last, so the elements it looks up by id
        // already exist when it runs.
        for (const Grupo& grupo : grupos_)
            for (const Titular& titular : grupo.titulares)
                pagina.marcado(rejilla(grupo, titular));
        pagina.marcado(kGuionFiltro);
    }

private:
    struct Grupo {
        std::string titulo, singular;
        ClaseRejilla clase;
        std::vector<Titular> titulares;
    };

    static std::string enlace(ClaseRejilla clase, const std::string& codigo, const std::string& html)
    {
        return "<a href=\"#" + EscaparHtml(IdRejilla(clase, codigo)) + "\">" + html + "</a>";
    }

    // The index entry: the name (a teacher's surnames first), then the abbreviation; a group with its course.
    std::string rotulo(const Grupo& grupo, const Titular& titular) const
    {
        // A group shows its code, then its course if any. A teacher or room shows the name, then
        // the code; with no name, as for a code only SOLUC gives, just the code.
        const std::string codigo = EscaparHtml(AnsiAUtf8(QuitaBlancos(titular.codigo)));
        if (grupo.clase == ClaseRejilla::Grupo)
            return codigo + (titular.detalle.empty() ? ""
                                                     : " <span class=\"abrev\">" +
                                                           EscaparHtml(AnsiAUtf8(titular.detalle)) + "</span>");
        if (titular.nombre.empty()) return codigo;
        const NombrePersona& persona = titular.persona;
        // A teacher with surnames shows "apellidos, pila". A room, whose persona is empty, shows
        // its name as it stands.
        const std::string nombre =
            persona.apellidos.empty() ? titular.nombre : persona.apellidos + ", " + persona.pila;
        return EscaparHtml(AnsiAUtf8(nombre)) + " <span class=\"abrev\">" + codigo + "</span>";
    }

    std::string seccionChoques() const
    {
        // The heading always carries the count, zero included.
        std::string html = "<h2 id=\"choques\">Choques (" + std::to_string(choques_.size()) + ")</h2>\n";
        if (choques_.empty()) return html + "<p>Ninguno: nadie está en dos sitios a la vez.</p>";
        html += "<ul class=\"choques\">\n";
        for (const ChoqueDescrito& choque : choques_)
            html += "<li>" + enlace(choque.clase, choque.choque.quien, EscaparHtml(choque.texto)) + "</li>\n";
        return html + "</ul>";
    }

    std::string leccion(const Grupo& grupo, const CeldaSoluc& celda) const
    {
        const std::string materia = nombres_.materia(AnsiAUtf8(celda.asig));
        const std::string codigo = AnsiAUtf8(QuitaBlancos(celda.asig));
        // When the subject text begins with the code and a space, only the code goes in the codigo
        // span and the rest follows it; otherwise the whole text goes in the span. Example: "MAT
        // Matemáticas" with code "MAT" gives the span "MAT" followed by " Matemáticas".
        std::string html = materia.rfind(codigo + " ", 0) == 0
                               ? "<span class=\"codigo\">" + EscaparHtml(codigo) + "</span>" +
                                     EscaparHtml(materia.substr(codigo.size()))
                               : "<span class=\"codigo\">" + EscaparHtml(materia) + "</span>";
        // The second line names what the grid itself does not: a group grid leaves out the group,
        // a room grid the room, a teacher grid the teacher. The parts are joined with " · ".
        std::vector<std::string> resto;
        if (grupo.clase != ClaseRejilla::Grupo && !Blanco(celda.grupo))
            resto.push_back(AnsiAUtf8(QuitaBlancos(celda.grupo)));
        if (grupo.clase != ClaseRejilla::Aula && !Blanco(celda.aula))
            resto.push_back(nombres_.aula(AnsiAUtf8(celda.aula)));
        if (grupo.clase != ClaseRejilla::Profesor) resto.push_back(nombres_.nombreProfesor(AnsiAUtf8(celda.prof)));
        std::string linea;
        for (const std::string& parte : resto)
            linea += (linea.empty() ? "" : " · ") + parte;
        return linea.empty() ? html : html + "<br>" + EscaparHtml(linea);
    }

    bool enChoque(const Grupo& grupo, const Titular& titular, const CeldaSoluc& celda) const
    {
        // Matched on raw codes, as ChoquesConClave took them through solucion.texto, so the
        // titular's code must be the untrimmed text.
        return enChoque_.count({grupo.clase, titular.codigo, celda.dia, celda.hora, celda.marco}) > 0;
    }

    std::string rejilla(const Grupo& grupo, const Titular& titular) const
    {
        // Keyed by frame, slot and day, so each cell of the grid is one lookup; several pointers
        // mean several lessons in the same slot.
        std::map<std::tuple<std::string, long long, long long>, std::vector<const CeldaSoluc*>> enTramo;
        std::vector<const CeldaSoluc*> fuera;
        // Holds copies of the titular's cells. The pointers into it are taken only after it is
        // filled, so they stay valid for the rest of the method.
        std::vector<CeldaSoluc> suyas;
        suyas.reserve(titular.celdas.size());
        for (std::uint32_t i : titular.celdas)
            suyas.push_back(solucion_.celda(i));
        for (const CeldaSoluc& celda : suyas) {
            // DIHO is rebuilt as the day's digits followed by the slot's digits: day 2, slot 3
            // gives "23". A cell with day 0, or with a DIHO not listed for its frame, goes to the
            // list under the grid.
            const std::string diho = std::to_string(celda.dia) + std::to_string(celda.hora);
            if (celda.dia != 0 && existentes_.count({diho, celda.marco}))
                enTramo[{celda.marco, celda.hora, celda.dia}].push_back(&celda);
            else
                fuera.push_back(&celda);
        }

        std::string html = "<div class=\"rejilla\" id=\"" + EscaparHtml(IdRejilla(grupo.clase, titular.codigo)) +
                           "\">\n<h2>" +
                           EscaparHtml(grupo.singular + " " + AnsiAUtf8(QuitaBlancos(titular.codigo)) +
                                       (titular.nombre.empty() ? "" : " " + AnsiAUtf8(titular.nombre)) +
                                       (titular.detalle.empty() ? "" : ", " + AnsiAUtf8(titular.detalle))) +
                           "</h2>\n<table>\n<thead><tr><th class=\"hora\">Tramo</th>";
        for (long long dia : dias_) {
            std::string nombre = NombreDia(dia);
            nombre[0] = static_cast<char>(nombre[0] - 'a' + 'A');
            html += "<th>" + EscaparHtml(nombre) + "</th>";
        }
        html += "</tr></thead>\n<tbody>\n";
        for (const Fila& fila : filas_) {
            html += "<tr><th class=\"hora\">" + EscaparHtml(AnsiAUtf8(fila.desde) + "–" + AnsiAUtf8(fila.hasta)) +
                    "<br>" + EscaparHtml(AnsiAUtf8(fila.texto)) +
                    (marcosDistintos_.size() > 1 ? " (" + EscaparHtml(AnsiAUtf8(fila.marcoXml)) + ")" : "") +
                    "</th>";
            for (long long dia : dias_) {
                const auto celdas = enTramo.find({fila.marco, fila.hora, dia});
                if (celdas == enTramo.end()) {
                    html += "<td></td>";
                    continue;
                }
                // All cells in the list share frame, slot and day, so the first one answers the
                // clash test for all of them.
                const bool choque = enChoque(grupo, titular, *celdas->second.front());
                // Example: two lessons in one slot give "CHOQUE (2 a la vez)", then both lessons
                // separated by <hr>.
                html += choque ? "<td class=\"choque\"><b>CHOQUE</b> (" + std::to_string(celdas->second.size()) +
                                     " a la vez)<br>"
                               : "<td>";
                for (std::size_t i = 0; i < celdas->second.size(); ++i)
                    html += (i ? "<hr>" : "") + leccion(grupo, *celdas->second[i]);
                html += "</td>";
            }
            html += "</tr>\n";
        }
        html += "</tbody>\n</table>\n";
        // Cells whose slot is not in DIASHORAST are listed after the table, each with its own
        // clash mark.
        if (!fuera.empty()) {
            html += "<p class=\"aviso\">Sesiones en un tramo que no está en DIASHORAST:</p>\n<ul>\n";
            for (const CeldaSoluc* celda : fuera)
                html += "<li>" + EscaparHtml(nombres_.tramo(celda->dia, celda->hora, AnsiAUtf8(celda->marco))) +
                        (enChoque(grupo, titular, *celda) ? " <b>CHOQUE</b>" : "") + ": " +
                        leccion(grupo, *celda) + "</li>\n";
            html += "</ul>\n";
        }
        return html + "</div>";
    }

    Solucion solucion_;
    NombresCentro nombres_;
    std::string subtitulo_;
    std::vector<Fila> filas_;
    std::set<std::pair<std::string, std::string>> existentes_; // (DIHO, MARCO)
    // Its size decides whether row headings carry the frame's name.
    std::set<std::string> marcosDistintos_;
    std::set<long long> dias_;
    std::vector<ChoqueDescrito> choques_;
    std::set<std::tuple<ClaseRejilla, std::string, long long, long long, std::string>> enChoque_;
    std::vector<Grupo> grupos_;
};

// A clash names this many of its cells; a timetable that piles many lessons on one slot would otherwise
// give one endless line per clash.
constexpr std::size_t kCeldasNombradas = 4;

ClaseRejilla ClaseDeChoque(Incidencia tipo)
{
    // Any kind other than a group or room clash maps to the teacher grid.
    return tipo == Incidencia::ChoqueGrupo  ? ClaseRejilla::Grupo
           : tipo == Incidencia::ChoqueAula ? ClaseRejilla::Aula
                                            : ClaseRejilla::Profesor;
}

std::uint32_t Ocupa(const CeldaCompacta& celda, ClaseRejilla clase)
{
    // The number of the text occupying the slot for that kind: group, room, or else teacher.
    return clase == ClaseRejilla::Grupo ? celda.grupo : clase == ClaseRejilla::Aula ? celda.aula : celda.prof;
}

// Whoever is somewhere, and when, by the numbers of the texts in the Solucion.
using ClaveChoque = std::tuple<Incidencia, std::uint32_t, long long, long long, std::uint32_t>;
using ChoqueConClave = std::pair<ClaveChoque, Choque>;

// The clashes in the order of their texts: kind, who, day, slot, frame.
std::vector<ChoqueConClave> ChoquesConClave(const Solucion& solucion)
{
    // Counts cells per kind, occupant, day, slot and frame, keyed by text numbers.
    std::map<ClaveChoque, std::size_t> ocupados;
    for (const CeldaCompacta& celda : solucion.celdas()) {
        // A cell on day 0 is in no slot and never clashes.
        if (celda.dia == 0) continue;
        // Every placed cell counts for its teacher, blank or not; group and room count only when
        // they are set.
        ++ocupados[{Incidencia::ChoqueProfesor, celda.prof, celda.dia, celda.hora, celda.marco}];
        if (!Blanco(solucion.texto(celda.grupo)))
            ++ocupados[{Incidencia::ChoqueGrupo, celda.grupo, celda.dia, celda.hora, celda.marco}];
        if (!Blanco(solucion.texto(celda.aula)))
            ++ocupados[{Incidencia::ChoqueAula, celda.aula, celda.dia, celda.hora, celda.marco}];
    }
    std::vector<ChoqueConClave> choques;
    for (const auto& [clave, veces] : ocupados) {
        const auto& [tipo, quien, dia, hora, marco] = clave;
        // Only keys seen more than once are clashes; veces becomes the Choque's cell count.
        if (veces > 1)
            choques.push_back({clave, {tipo, solucion.texto(quien), dia, hora, solucion.texto(marco), veces}});
    }
    // The map orders by text numbers, so the clashes are sorted again by their texts.
    std::sort(choques.begin(), choques.end(), [](const ChoqueConClave& a, const ChoqueConClave& b) {
        return std::tie(a.second.tipo, a.second.quien, a.second.dia, a.second.hora, a.second.marco) <
               std::tie(b.second.tipo, b.second.quien, b.second.dia, b.second.hora, b.second.marco);
    });
    return choques;
}

} // namespace

std::string IdRejilla(ClaseRejilla clase, const std::string& codigo)
{
    static const char* const cifras = "0123456789ABCDEF";
    // Example: code "1 A" in a group grid gives "g-1_20A", while "1_A" gives "g-1_5FA", so the two
    // stay apart.
    std::string id = clase == ClaseRejilla::Profesor ? "p-" : clase == ClaseRejilla::Grupo ? "g-" : "a-";
    // Letters and digits as they are, any other byte as "_" and its two hex digits: an anchor that needs
    // no escaping in an address and tells "A B" from "A_B".
    for (char c : codigo) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            id += c;
        } else {
            id += '_';
            id += cifras[byte >> 4];
            id += cifras[byte & 0x0F];
        }
    }
    return id;
}

std::vector<Choque> BuscarChoques(const Solucion& solucion)
{
    std::vector<Choque> choques;
    // Drops the keys and keeps the order by text.
    for (const auto& [clave, choque] : ChoquesConClave(solucion))
        choques.push_back(choque);
    return choques;
}

std::string Leccion(const NombresCentro& nombres, const CeldaSoluc& celda, std::optional<ClaseRejilla> sin)
{
    std::string texto = nombres.materia(AnsiAUtf8(celda.asig));
    // sin names the grid kind whose own part is left out; with nullopt, every part is shown. The
    // group follows the subject after a space, and the room and teacher after commas.
    if (sin != ClaseRejilla::Grupo && !Blanco(celda.grupo)) texto += " " + AnsiAUtf8(QuitaBlancos(celda.grupo));
    if (sin != ClaseRejilla::Aula && !Blanco(celda.aula)) texto += ", " + nombres.aula(AnsiAUtf8(celda.aula));
    if (sin != ClaseRejilla::Profesor) texto += ", " + nombres.nombreProfesor(AnsiAUtf8(celda.prof));
    return texto;
}

std::vector<ChoqueDescrito> DescribirChoques(const NombresCentro& nombres, const Solucion& solucion)
{
    const std::vector<ChoqueConClave> choques = ChoquesConClave(solucion);
    std::map<ClaveChoque, std::vector<std::uint32_t>> nombradas;
    // Each clash gets an empty list first, so the scan below fills lists of real clashes only.
    for (const auto& [clave, choque] : choques)
        nombradas[clave];
    const std::vector<CeldaCompacta>& celdas = solucion.celdas();
    for (std::size_t i = 0; i < celdas.size(); ++i) {
        const CeldaCompacta& celda = celdas[i];
        if (celda.dia == 0) continue;
        // A cell may join up to three lists, one per kind. Each list stops at kCeldasNombradas
        // cells, taken in Solucion order.
        for (Incidencia tipo : {Incidencia::ChoqueProfesor, Incidencia::ChoqueGrupo, Incidencia::ChoqueAula}) {
            const auto lista =
                nombradas.find({tipo, Ocupa(celda, ClaseDeChoque(tipo)), celda.dia, celda.hora, celda.marco});
            if (lista != nombradas.end() && lista->second.size() < kCeldasNombradas)
                lista->second.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::vector<ChoqueDescrito> descritos;
    descritos.reserve(choques.size());
    for (const auto& [clave, choque] : choques) {
        const ClaseRejilla clase = ClaseDeChoque(choque.tipo);
        // A group is named "Grupo" plus its trimmed code; teachers and rooms are named by
        // NombresCentro.
        const std::string quien = clase == ClaseRejilla::Profesor ? nombres.nombreProfesor(AnsiAUtf8(choque.quien))
                                  : clase == ClaseRejilla::Grupo ? "Grupo " + AnsiAUtf8(QuitaBlancos(choque.quien))
                                                                 : nombres.aula(AnsiAUtf8(choque.quien));
        std::string texto =
            quien + ", " + nombres.tramoCorto(choque.dia, choque.hora, AnsiAUtf8(choque.marco)) + ": ";
        const std::vector<std::uint32_t>& nombrada = nombradas[clave];
        // Joins with "; ", using " y " before the last cell only when every cell is named. Three
        // cells give "A; B y C". Six cells give "A; B; C; D", then " y 2 sesiones más" from the
        // test below.
        for (std::size_t i = 0; i < nombrada.size(); ++i)
            texto += (i == 0                   ? ""
                      : i + 1 == choque.celdas ? " y "
                                               : "; ") +
                     Leccion(nombres, solucion.celda(nombrada[i]), clase);
        if (choque.celdas > nombrada.size())
            texto += " y " + std::to_string(choque.celdas - nombrada.size()) + " sesiones más";
        descritos.push_back({choque, clase, texto});
    }
    return descritos;
}

std::string PaginaHorarios(const fs::path& carpeta, const std::map<std::string, std::string>& marcos,
                           std::time_t generado)
{
    PaginaHtml pagina("Horarios", kEstiloHorarios);
    // The Pintor lives only for this call and reads every table before the page is filled.
    Pintor(carpeta, marcos, generado).llenar(pagina);
    return pagina.terminar();
}

void EscribirHorarios(const fs::path& carpeta, const fs::path& salida,
                      const std::map<std::string, std::string>& marcos, std::time_t generado)
{
    // The Pintor reads every table before EscribirHtml is called. The callback builds a PaginaHtml
    // over the blocks it is given and closes that page itself.
    const Pintor pintor(carpeta, marcos, generado);
    EscribirHtml(salida, [&pintor](const SalidaHtml& bloques) {
        PaginaHtml pagina("Horarios", kEstiloHorarios, bloques);
        pintor.llenar(pagina);
        pagina.cerrar();
    });
}
