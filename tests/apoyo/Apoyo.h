#pragma once
#include "apoyo/CarpetaTemporal.h"
#include "comun/Interaccion.h"
#include "data/Tabla.h"
#include "export/Exportacion.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of a table, its fields as texts in field order, and a list of rows.
using Fila = std::vector<std::string>;
using Filas = std::vector<Fila>;

void EscribirFichero(const std::filesystem::path& ruta, const std::string& contenido);
// The message of the Error that accion throws, or "(sin error)".
std::string MensajeDe(const std::function<void()>& accion);
std::string LeerFichero(const std::filesystem::path& ruta);
// 0 when xmllint's HTML reader (libxml2's, here in this process, so on every system) reads the page without
// a single complaint, warnings of unknown tags included.
int XmllintHtml(const std::filesystem::path& fichero);

// How a full disk is told to the user.
inline const std::string kDiscoLleno = "disco lleno; libere espacio en el disco y vuelva a intentarlo";

// The sample schools, each with its seneca.xml, planificacion.xml and niveles.csv.
inline const std::filesystem::path kCentroEjemplo = EJEMPLOS "/centro-ejemplo";
inline const std::filesystem::path kCentroDosMarcos = EJEMPLOS "/centro-dos-marcos";

// The usual answers to the two dialogs: the levels confirmed as they are shown; the first frame chosen.
void AceptarCursos(ControlCursos& cursos);
void ElegirPrimerMarco(Plantillas& plantillas);
// Gives every course of the sample schools the level and course number of their niveles.csv, then confirms.
void DarNiveles(ControlCursos& cursos);

// A scripted user: answers come from queues and callbacks; everything shown is recorded.
class InteraccionFalsa : public Interaccion {
public:
    struct Mensaje {
        std::string texto;
        TipoMensaje tipo;
    };

    std::vector<Mensaje> mensajes;
    std::vector<std::string> preguntas;                        // titles of the questions asked
    std::deque<bool> respuestas;                               // OK (true) or Cancel; OK when empty
    std::deque<std::optional<std::filesystem::path>> ficheros; // nothing = cancelled
    std::function<void(ControlCursos&)> alMostrarCursos = AceptarCursos;
    std::function<void(Plantillas&)> alMostrarMarcos = ElegirPrimerMarco;
    int vecesCursos = 0;
    int vecesMarcos = 0;
    int nivelOcupado = 0;

    void mensaje(const std::string& texto, TipoMensaje tipo) override;
    bool preguntar(const std::string& titulo, const std::string& texto) override;
    std::optional<std::filesystem::path> elegirFichero(DialogoFichero dialogo) override;
    void mostrarCursos(ControlCursos& cursos) override;
    void mostrarMarcos(Plantillas& plantillas) override;
    void ocupado(bool activo) override;

    bool mostro(const std::string& texto) const;
};

// The envelope of an exchange file around the given section groups.
std::string SobreSeneca(const std::string& secciones);
// Every row of a table in record order, every field read as text and given in UTF-8.
Filas FilasTabla(const std::filesystem::path& carpeta, std::string_view nombre);
// The values of one field of the rows, in order.
std::vector<std::string> Columna(const Filas& filas, std::size_t campo);
// The fields of a table in order, as "NOMBRE C10" for text fields and "NOMBRE L" (type) for the others.
std::vector<std::string> CamposTabla(const std::filesystem::path& carpeta, std::string_view nombre);

// A working folder, a scripted user and a loaded Séneca document, for driving export steps.
struct EntornoExportacion {
    CarpetaTemporal carpeta;
    SesionTraspaso sesion;
    InteraccionFalsa interaccion;
    std::optional<FicheroIntercambio> seneca;
    std::optional<FicheroIntercambio> planificacion;
    std::filesystem::path senematerias;

    // Writes the section groups into an envelope and loads it as the Séneca document.
    void cargarSeneca(const std::string& secciones);
    // The same for the planning document.
    void cargarPlanificacion(const std::string& secciones);
    // The step context; without a planning document of its own the Séneca document serves as both.
    ContextoExportacion contexto();
    // Loads the section groups as the Séneca document, runs the step and gives the rows of its table.
    Filas exportar(const std::string& secciones, const std::function<void(ContextoExportacion&)>& paso,
                   std::string_view tabla);
};

// A whole export run into a fresh working folder, by a user who gives the sample schools' levels.
struct EjecucionExportacion {
    CarpetaTemporal tmp;
    SesionTraspaso sesion;
    InteraccionFalsa usuario;

    EjecucionExportacion() { usuario.alMostrarCursos = DarNiveles; }
    std::filesystem::path qtemp() const { return tmp / "QTEMP"; }
    // Runs the export, the user choosing the files queued in usuario.ficheros.
    FinTraspaso exportar();
    // Runs it on the school's seneca.xml and planificacion.xml.
    FinTraspaso exportar(const std::filesystem::path& centro);
    // The texts of the messages shown, in order.
    std::vector<std::string> textos() const;
};

// Creates a table with the given rows, each a list of texts (UTF-8) in field order, and closes it.
void CrearTablaPrueba(const std::filesystem::path& carpeta, std::string_view nombre,
                      const std::vector<Campo>& campos, const Filas& filas);
// A text given in UTF-8, in Windows-1252 as the tables and the documents hold it.
std::string Ansi(const char* utf8);
// The lowest bytes of a value, least significant first, as dBase headers hold numbers.
std::string BytesLe(std::uint64_t valor, int bytes);
// The bytes of a table as another program would write them: 32-byte header and descriptors for
// dBase III/IV and FoxPro, 68 and 48 bytes for Level 7 (version 0x04); `extra` bytes before the
// first record as Visual FoxPro leaves them. Each record is given whole, its deletion mark first.
std::string BytesDbf(unsigned char version, const std::vector<Campo>& campos,
                     const std::vector<std::string>& registros, std::size_t extra = 0);
// One dato of a record, named as given (value in UTF-8, written as given).
std::string DatoXml(const std::string& nombre, const std::string& valor);
// A record: one dato per value, named D1, D2, ... (values in UTF-8, written as given).
std::string RegistroXml(const std::vector<std::string>& valores);
// A section group named seq around the given records.
std::string SeccionXml(const std::string& seq, const std::vector<std::string>& registros);
