#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// What a run dropped, filled with an empty value or found doubtful. The run notes each one where it
// happens, with the lookup it has just made; the report only observes and never changes the output.
enum class Incidencia {
    // Export
    RegistroIncompleto, // a Séneca record with fewer than two values: skipped
    MateriaSinNombre,   // a subject without name nor reference code: no code, no row
    MateriaSinGrupo,    // a subject whose course offer has no group: no ASIGT row
    ProfesorSinClave,   // a teacher without employee key
    GrupoSinNivel,      // a unit whose course has no level: its abbreviation starts with "NIV"
    TramoSinMarco,      // a slot without frame: skipped
    ProfesorNoEnProft,  // a teacher of the planning file missing from PROFT: loads written without teacher
    CargaSinFila,       // a planning load that gave no ASIGT row
    CargaSinUnidad,     // a load whose unit is not in GRUPOST: row without group
    ProfesorSinCorreo,
    ProfesorSinCarga,
    CursoSinGrupos,
    // Import
    CeldaSinProfesor,  // a SOLUC row whose teacher is not in PROFT: not written
    CeldaBorrada,      // a deleted SOLUC row: not written
    CeldaSinDia,       // a SOLUC row on day 0: placed on no day, not written
    CeldaSinTramo,     // slot not in DIASHORAST: empty slot key, times 0
    CeldaSinUnidad,    // group not in GRUPOST: empty unit
    CeldaSinMateria,   // teaching cell without subject key
    CeldaSinAula,      // teaching cell without room
    CeldaNoAutorizada, // origin without authorisation: " "
    CeldaSinGrupo,     // teaching activity without group
    HorasSinColocar,   // an ASIGT row with fewer placed cells than hours
    ChoqueProfesor,    // one teacher in two cells of the same day, slot and frame
    ChoqueGrupo,       // one group likewise
    ChoqueAula,        // one room likewise

    ProfesorNoEnSeneca, // a teacher of PROFT whose employee key the Séneca file does not hold
    UnidadNoEnSeneca    // a unit of GRUPOST whose key the Séneca file does not hold
};

// The heading of a kind of incident in the report (UTF-8), in the school's words.
const char* TituloIncidencia(Incidencia tipo);
// The working tables an incident of the kind concerns, for the technician ("PROFT, ASIGT").
const char* TablasIncidencia(Incidencia tipo);
// One sentence telling the head of studies what to do about an incident of the kind.
const char* ConsejoIncidencia(Incidencia tipo);
// A count of incidents of the kind in words: "1 choque de profesor", "3 choques de profesores".
std::string CantidadIncidencias(Incidencia tipo, std::size_t cuantas);
// The anchor of the kind's list in a report ("i-choque-profesor").
std::string AnclaIncidencia(Incidencia tipo);

// The incidents of one run, in the order they were noted.
class Informe {
public:
    struct Nota {
        Incidencia tipo;
        std::string detalle;  // UTF-8: who or what, in the school's words, with the keys in brackets
        std::string enlace{}; // where the note's subject can be seen ("horarios.html#p-MGL"), or empty
    };

    void anotar(Incidencia tipo, std::string detalle, std::string enlace = {})
    {
        notas_.push_back({tipo, std::move(detalle), std::move(enlace)});
    }
    const std::vector<Nota>& notas() const { return notas_; }
    // The count of each kind noted, in the order of the kinds.
    std::vector<std::pair<Incidencia, std::size_t>> porTipo() const;
    // One line per kind noted: "3 choques de profesores".
    std::vector<std::string> lineasResumen() const;
    // The counts in one sentence for the final message: "3 choques de profesores y 2 clases con horas sin
    // colocar: revise el informe."; empty when there is none.
    std::string frase() const;

private:
    std::vector<Nota> notas_;
};
