/*
 * Drives the level and course dialog over the CURSOST table without a window. FormShow opens
 * CURSOST exclusively, copies its rows into filas_, and can recover levels from CURSOST2 by CLAVE.
 * Each cell setter writes the changed row straight back to CURSOST and rereads what the field
 * stored. Confirming trims each row, refuses while a level or course is missing, and otherwise
 * copies every CURSOST row into CURSOST2. Confirming, cancelling and closing the window all close
 * CURSOST, after which Abierta makes further writes throw.
 */
#include "export/Cursos.h"

#include "base/Error.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

namespace {

constexpr const char* kCursosT = "CURSOST";
constexpr const char* kCursosT2 = "CURSOST2";

// Blanks and control characters around a level or course number do not count as a value.
std::string QuitaControles(const std::string& texto)
{
    std::size_t inicio = 0, fin = texto.size();
    // Bytes up to 32 count as blanks or control characters. The unsigned cast keeps Windows-1252
    // letters above 127, which would be negative as char.
    while (inicio < fin && static_cast<unsigned char>(texto[inicio]) <= 32)
        ++inicio;
    while (fin > inicio && static_cast<unsigned char>(texto[fin - 1]) <= 32)
        --fin;
    return texto.substr(inicio, fin - inicio);
}

bool Incompleta(const ControlCursos::Fila& fila)
{
    return QuitaControles(fila.nivel).empty() || QuitaControles(fila.curso).empty();
}

// A course as the user knows it: its studies, with its Séneca key in brackets.
std::string NombreCurso(const ControlCursos::Fila& fila, std::size_t indice)
{
    const std::string estudios = QuitaBlancos(fila.estud), clave = QuitaBlancos(fila.clave);
    // A row with neither value is named by its 1-based position, so the fourth row is "fila 4".
    // With only one value, that value alone names it.
    if (estudios.empty() && clave.empty()) return "fila " + std::to_string(indice + 1);
    if (clave.empty()) return AnsiAUtf8(estudios);
    return AnsiAUtf8(estudios.empty() ? clave : estudios + " (" + clave + ")");
}

// "¡Atención! Falta algún Dato" and, below it, the courses still lacking a value.
std::string MensajeFaltaDato(const std::vector<ControlCursos::Fila>& filas)
{
    std::string texto = std::string(TextosCursos::kFaltaDato) + "\n" + TextosCursos::kCursosSinDato;
    std::size_t faltan = 0;
    for (std::size_t i = 0; i < filas.size(); ++i) {
        if (!Incompleta(filas[i])) continue;
        // Only the first kCursosNombrados incomplete rows are named: with 8 missing, 5 are listed
        // and "y 3 más" follows.
        if (++faltan <= kCursosNombrados) texto += "\n" + NombreCurso(filas[i], i);
    }
    if (faltan > kCursosNombrados) texto += "\ny " + std::to_string(faltan - kCursosNombrados) + " más";
    return texto;
}

// The dialog works on CURSOST only between FormShow() and the button or close box that ends it.
Tabla& Abierta(std::optional<Tabla>& cursosT)
{
    if (!cursosT) throw Error("La tabla CURSOST no está abierta: el diálogo de niveles y cursos ya se cerró.");
    return *cursosT;
}

void Cerrar(std::optional<Tabla>& tabla)
{
    if (!tabla) return;
    // The optional is emptied before cerrar(), so if closing throws, the dialog already counts
    // CURSOST as closed.
    Tabla cerrada = std::move(*tabla);
    tabla.reset();
    cerrada.cerrar();
}

// CURSOST2 may come from an earlier version or another program: every field the save writes must be
// there as text, or a failure halfway would leave the user's levels half-updated.
void ComprobarCampos(const Tabla& tabla)
{
    for (const Campo& esperado : CamposCursosT()) {
        bool hallado = false;
        for (const Campo& campo : tabla.campos())
            if (campo.nombre == esperado.nombre && campo.tipo == 'C') hallado = true;
        if (!hallado)
            throw Error("La tabla " + tabla.nombre() + " no tiene el campo de texto " + esperado.nombre +
                        "; no se guardan en ella los niveles y cursos.");
    }
}

} // namespace

void ComprobarCursosT2(const std::filesystem::path& carpeta)
{
    // Opened shared only to check its fields; a missing CURSOST2 passes.
    if (Tabla::existe(carpeta, kCursosT2)) ComprobarCampos(Tabla::abrir(carpeta, kCursosT2, Acceso::Compartido));
}

ControlCursos::ControlCursos(std::filesystem::path carpeta, Interaccion& interaccion, bool dialogoRepetido)
    : carpeta_(std::move(carpeta)), interaccion_(interaccion), dialogoRepetido_(dialogoRepetido)
{
}

void ControlCursos::FormShow()
{
    // Held exclusively until one of the closing calls.
    cursosT_ = Tabla::abrir(carpeta_, kCursosT, Acceso::Exclusivo);
    filas_.clear();
    // filas_ follows CURSOST's record order without deleted rows, which guardarEnCursos relies on
    // to find row i again.
    for (cursosT_->primero(); !cursosT_->fin(); cursosT_->siguiente())
        filas_.push_back({cursosT_->texto("CLAVE"), cursosT_->texto("ESTUD"), cursosT_->texto("NIVEL"),
                          cursosT_->texto("CURSO")});

    // Declining starts the dialog blank; the saved levels stay, as they are the user's own work.
    if (Tabla::existe(carpeta_, kCursosT2)) {
        if (interaccion_.preguntar(TextosCursos::kTituloRecuperacion, TextosCursos::kTextoRecuperacion)) {
            Tabla cursosT2 = Tabla::abrir(carpeta_, kCursosT2, Acceso::Compartido);
            for (std::size_t i = 0; i < filas_.size(); ++i) {
                // Courses whose CLAVE is not in CURSOST2 keep the values CURSOST already had.
                if (!cursosT2.localizar("CLAVE", {filas_[i].clave})) continue;
                filas_[i].nivel = cursosT2.texto("NIVEL");
                filas_[i].curso = cursosT2.texto("CURSO");
                // Recovered values are stored in CURSOST at once, as a typed value would be.
                guardarEnCursos(i);
            }
            cursosT2.cerrar();
        }
    }
    // Set after recovery, so a repeated dialog shows the forced exit from the start.
    salidaForzadaVisible_ = dialogoRepetido_;
}

void ControlCursos::CursosTDBGridEnter()
{
    // Entering the grid of an empty table starts a new, blank row, as the data grid does.
    if (!cursosT_ || !filas_.empty()) return;
    cursosT_->agregar();
    // The blank row is posted at once, so guardarEnCursos(0) finds it.
    cursosT_->grabar();
    filas_.push_back({});
}

void ControlCursos::CursosTDBGridColEnter()
{
    salidaForzadaVisible_ = false;
}

std::size_t ControlCursos::numFilas() const
{
    return filas_.size();
}

const ControlCursos::Fila& ControlCursos::fila(std::size_t indice) const
{
    return filas_.at(indice);
}

void ControlCursos::fijarNivel(std::size_t indice, std::string_view nivel)
{
    // at() throws std::out_of_range for a row outside the grid, and the value is cut to the NIVEL
    // width before it reaches the table.
    filas_.at(indice).nivel = Izquierda(std::string(nivel), AnchoDe(CamposCursosT(), "NIVEL"));
    guardarEnCursos(indice);
}

void ControlCursos::fijarCurso(std::size_t indice, std::string_view curso)
{
    filas_.at(indice).curso = Izquierda(std::string(curso), AnchoDe(CamposCursosT(), "CURSO"));
    guardarEnCursos(indice);
}

void ControlCursos::BitBtn1Click()
{
    // Throws once CURSOST has been closed, so a second confirmation fails.
    Abierta(cursosT_);
    faltanDatos_ = false;
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        Fila& fila = filas_[i];
        const std::string nivel = QuitaControles(fila.nivel);
        const std::string curso = QuitaControles(fila.curso);
        // Only rows whose trimmed values differ are written back to CURSOST.
        if (nivel != fila.nivel || curso != fila.curso) {
            fila.nivel = nivel;
            fila.curso = curso;
            guardarEnCursos(i);
        }
        if (nivel.empty() || curso.empty()) {
            faltanDatos_ = true;
            // Rows after the first incomplete one are not trimmed, though the message below still
            // lists every incomplete row.
            break;
        }
    }
    if (faltanDatos_) {
        incidenciaVisible_ = true;
        interaccion_.mensaje(MensajeFaltaDato(filas_), TipoMensaje::Incidencia);
        salidaForzadaVisible_ = true;
    } else {
        guardarCursosT2();
    }
    // Closed whether the check passed or not.
    Cerrar(cursosT_);
}

void ControlCursos::BitBtn2Click()
{
    Cerrar(cursosT_);
    faltanDatos_ = false;
    // CURSOST2 is left as it was; CURSOST keeps what the setters already stored.
    marcaSalida_ = kMarcaSalidaForzada;
}

void ControlCursos::cerrarVentana()
{
    Cerrar(cursosT_);
}

ControlCursos::Celda ControlCursos::celdaInicial() const
{
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        if (QuitaControles(filas_[i].nivel).empty()) return {i, Dato::Nivel};
        if (QuitaControles(filas_[i].curso).empty()) return {i, Dato::Curso};
    }
    // When every row is complete, or there are none, the cursor starts on the first row's level.
    return {};
}

std::vector<ControlCursos::Fila> ControlCursos::filasIncompletas() const
{
    std::vector<Fila> incompletas;
    for (const Fila& fila : filas_)
        if (Incompleta(fila)) incompletas.push_back(fila);
    return incompletas;
}

void ControlCursos::guardarEnCursos(std::size_t indice)
{
    Tabla& cursosT = Abierta(cursosT_);
    cursosT.primero();
    // Walks forward from the first visible record; since filas_ was read the same way, row i of
    // the grid is the i-th visible record.
    for (std::size_t i = 0; i < indice && !cursosT.fin(); ++i)
        cursosT.siguiente();
    if (cursosT.fin())
        throw Error("La tabla CURSOST no tiene la fila " + std::to_string(indice + 1) +
                    ": no se puede guardar el nivel y el curso.");
    cursosT.editar();
    cursosT.fijar("NIVEL", filas_[indice].nivel);
    cursosT.fijar("CURSO", filas_[indice].curso);
    cursosT.grabar();
    // Rereading gives filas_ the value as the field stored it and reads it back.
    filas_[indice].nivel = cursosT.texto("NIVEL");
    filas_[indice].curso = cursosT.texto("CURSO");
}

void ControlCursos::guardarCursosT2()
{
    // All edits happen in memory and reach the disk in one replacement at cerrar(), so the user's
    // earlier levels are never left half-updated.
    Tabla cursosT2 = Tabla::existe(carpeta_, kCursosT2) ? Tabla::abrir(carpeta_, kCursosT2, Acceso::Exclusivo)
                                                        : Tabla::rehacer(carpeta_, kCursosT2, CamposCursosT());
    // Checked before any row is written, so a table lacking a field stops the save with nothing
    // changed.
    ComprobarCampos(cursosT2);
    Tabla& cursosT = Abierta(cursosT_);
    for (cursosT.primero(); !cursosT.fin(); cursosT.siguiente()) {
        // An existing key only has its level and course replaced; a new one is appended with every
        // field of CamposCursosT copied from CURSOST. A CLAVE repeated in CURSOST finds the row
        // written for its first appearance, so the later row's values win.
        if (cursosT2.localizar("CLAVE", {cursosT.texto("CLAVE")})) {
            cursosT2.editar();
            cursosT2.fijar("NIVEL", cursosT.texto("NIVEL"));
            cursosT2.fijar("CURSO", cursosT.texto("CURSO"));
        } else {
            cursosT2.agregar();
            for (const Campo& campo : CamposCursosT())
                cursosT2.fijar(campo.nombre, cursosT.texto(campo.nombre));
        }
        cursosT2.grabar();
    }
    cursosT2.cerrar();
}
