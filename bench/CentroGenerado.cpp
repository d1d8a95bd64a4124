/*
 * Builds a synthetic school and the pieces a benchmark needs around it: two XML exchange files, a
 * scripted user for the dialogs, a SOLUC table as a timetable product would leave it, and
 * libxml2-only floor runs. Tamano scales the counts. XmlSeneca and XmlPlanificacion build rows of
 * values, Secciones wraps them into numbered grupo_datos records and counts them, and Sobre adds
 * the envelope. GenerarCentro passes one Secciones through both files, so its count covers both.
 * The key scheme in Claves is shared: UsuarioGenerado recovers a course from its offer key, and
 * EscribirSoluc derives a room key from a group key.
 */
#include "CentroGenerado.h"

#include "base/Error.h"
#include "data/Tabla.h"
#include "export/Cursos.h"
#include "export/Plantihoras.h"
#include "import/Importacion.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// At scale 1.
constexpr int kProfesores = 120;
constexpr int kCursos = 15;
constexpr int kUnidades = 50;
constexpr int kMateriasPorCurso = 100;
constexpr int kMateriasCargadas = 12; // subjects of each unit that the planning gives a teacher
// Two frames (J1, J2) of this many slots give 14 TRAMOS rows. EscribirSoluc also uses it to spread
// cells over 7 days of 7 hours.
constexpr int kTramosPorMarco = 7;
// Course c gets offer key 6001 + c. mostrarCursos subtracts this to recover c, so both must stay
// in step.
constexpr int kPrimeraOferta = 6001;

const char* const kNombres[] = {"María", "José", "Lucía", "Manuel", "Ángela", "Rafael", "Carmen", "Peter", "Inés"};
const char* const kApellidos[] = {"García", "López", "Martín", "Sánchez", "Pérez", "Gómez",
                                  "Ruiz",   "Núñez", "Díaz",   "Ortega",  "Moreno"};
const char* const kMaterias[] = {"Lengua", "Matemáticas", "Historia", "Biología",   "Física",    "Química",
                                 "Inglés", "Música",      "Dibujo",   "Tecnología", "Filosofía", "Francés"};

struct NivelCurso {
    const char* nivel;
    const char* curso;
    int nivelSeneca; // 1 ESO, 2 Bachillerato, 3 Formación Profesional
};
// Indexed by course modulo kCursos, so every campus repeats these 15 entries.
const NivelCurso kNiveles[kCursos] = {{"ESO", "1", 1}, {"ESO", "2", 1}, {"ESO", "3", 1}, {"ESO", "4", 1},
                                      {"BCT", "1", 2}, {"BCT", "2", 2}, {"BHC", "1", 2}, {"BHC", "2", 2},
                                      {"GAD", "1", 3}, {"GAD", "2", 3}, {"FPB", "1", 3}, {"FPB", "2", 3},
                                      {"SMR", "1", 3}, {"SMR", "2", 3}, {"ART", "1", 2}};

// Each copy of the school (a campus) has the same courses; the levels of the second and later
// campuses carry its number ("ESO2"), so that their groups' abbreviations stay apart.
std::string Nivel(int curso)
{
    // Example: curso 17 at scale 2 gives campus 1 and kNiveles[2], so the level is "ESO2"; curso 2
    // gives plain "ESO".
    const int campus = curso / kCursos;
    return kNiveles[curso % kCursos].nivel + (campus > 0 ? std::to_string(campus + 1) : std::string());
}

// The Séneca keys of the school, and where its units belong.
struct Claves {
    static std::string oferta(int curso) { return std::to_string(kPrimeraOferta + curso); }
    // Unit u gets key 700001 + u and its room gets 800001 + u. EscribirSoluc relies on that
    // pairing.
    static std::string unidad(int unidad) { return std::to_string(700001 + unidad); }
    static std::string aula(int unidad) { return std::to_string(800001 + unidad); } // each unit has its room
    static std::string materia(int curso, int materia)
    {
        // Stays unique per course because materia < kMateriasPorCurso. Example: course 2, subject
        // 5 gives 1000205.
        return std::to_string(1000000 + kMateriasPorCurso * curso + materia);
    }
    static std::string empleado(int profesor) { return std::to_string(100001 + profesor); }
};

// The subjects shared by courses of the same year come first; the rest are each course's own projects.
std::string NombreMateria(int curso, int materia)
{
    // The name cycles through the 12 base names by subject index.
    const std::string base = kMaterias[static_cast<std::size_t>(materia) % std::size(kMaterias)];
    // Shared subjects repeat across courses with the same curso % 4. Courses 0 and 4 both get
    // "Lengua 1".
    if (materia < kMateriasCargadas) return base + " " + std::to_string(curso % 4 + 1);
    // Example: course 1, subject 15 gives base kMaterias[3] and number 115, so project names never
    // repeat.
    return "Proyecto de " + base + " " + std::to_string(curso * kMateriasPorCurso + materia);
}

using Filas = std::vector<std::vector<std::string>>;

// The datos of one record or section: their names separated by blanks, one value for each.
std::string Datos(const std::string& nombres, const std::vector<std::string>& valores)
{
    // Names are consumed in order, one per value. Values beyond the last name are dropped. An
    // empty value still yields an empty dato.
    std::istringstream lista(nombres);
    std::string texto, nombre;
    for (const std::string& valor : valores)
        if (lista >> nombre) texto += "<dato nombre_dato=\"" + nombre + "\">" + valor + "</dato>";
    return texto;
}

// The trailing newline keeps each record on its own line of the file.
std::string Grupo(const std::string& seq, const std::string& contenido)
{
    return "<grupo_datos seq=\"" + seq + "\">" + contenido + "</grupo_datos>\n";
}

std::string Sobre(const std::string& modulo, const std::string& bloque)
{
    // The header is fixed, including its date, so the same scale always produces the same bytes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO modulo=\"" + modulo +
           "\" tipo=\"E\" autor=\"SENECA\" fecha=\"01/09/2026 10:00:00\">\n<BLOQUE_DATOS>\n" + bloque +
           "</BLOQUE_DATOS>\n</SERVICIO>\n";
}

// Sections of the exchange files, counting the records written.
struct Secciones {
    // Counts only the rows passed to operator(); the section's own datos and ANNO_ACADEMICO are
    // not counted.
    long registros = 0;

    // The section's own datos first, then one record per row of values, named prefijo_1, prefijo_2, ...
    std::string operator()(const std::string& seq, const std::string& prefijo, const std::string& nombres,
                           const Filas& filas, const std::string& propios = "")
    {
        std::string cuerpo = propios + "\n";
        for (std::size_t i = 0; i < filas.size(); ++i)
            cuerpo += Grupo(prefijo + "_" + std::to_string(i + 1), Datos(nombres, filas[i]));
        registros += static_cast<long>(filas.size());
        return Grupo(seq, cuerpo);
    }
};

struct Tamano {
    int profesores, cursos, unidades;
    explicit Tamano(int escala)
        : profesores(kProfesores * escala), cursos(kCursos * escala), unidades(kUnidades * escala)
    {
    }
    // Spreads units evenly over courses. At scale 1, units 0–3 fall in course 0 and units 4–6 in
    // course 1.
    int cursoDeUnidad(int unidad) const { return unidad * cursos / unidades; } // 3 or 4 units a course
};

std::string XmlSeneca(Secciones& seccion, const Tamano& t)
{
    Filas tramos, cursos, materias, empleados, aulas, unidades, cursosNiveles, autorizaciones;
    for (int marco = 0; marco < 2; ++marco)
        for (int tramo = 0; tramo < kTramosPorMarco; ++tramo) {
            // Slots are 55 apart and 55 long. Example: marco 1, tramo 2 gives key 203, start 1010,
            // end 1065.
            const int inicio = (marco == 0 ? 480 : 900) + 55 * tramo;
            tramos.push_back({std::to_string(100 * (marco + 1) + tramo + 1), std::to_string(tramo + 1) + "ª hora",
                              std::to_string(inicio), std::to_string(inicio + 55), marco == 0 ? "J1" : "J2"});
        }
    for (int c = 0; c < t.cursos; ++c) {
        const NivelCurso& nc = kNiveles[c % kCursos];
        cursos.push_back({Claves::oferta(c), std::string(nc.curso) + "º de " + Nivel(c)});
        cursosNiveles.push_back({Claves::oferta(c), std::to_string(nc.nivelSeneca)});
        // At scale 1 this makes 15 × 100 = 1,500 MATERIAS records.
        for (int m = 0; m < kMateriasPorCurso; ++m)
            materias.push_back({Claves::oferta(c), NombreMateria(c, m), Claves::materia(c, m)});
    }
    for (int p = 0; p < t.profesores; ++p) {
        const auto q = static_cast<std::size_t>(p);
        // Name and surnames use different strides, so neighbouring teachers get different
        // combinations.
        empleados.push_back({Claves::empleado(p), "01/09/2015", kMaterias[q % std::size(kMaterias)],
                             kNombres[q % std::size(kNombres)],
                             kApellidos[q / std::size(kNombres) % std::size(kApellidos)],
                             kApellidos[q * 7 % std::size(kApellidos)]});
    }
    for (int u = 0; u < t.unidades; ++u) {
        const int c = t.cursoDeUnidad(u);
        aulas.push_back({Claves::aula(u), "Aula " + Claves::aula(u)});
        unidades.push_back({Claves::unidad(u), Nivel(c) + "-" + std::to_string(u), Claves::oferta(c)});
    }
    // Six rows, keyed 501–506 from the list's current size: every level with activities 1 and 2,
    // all with origin category 1.
    for (const char* nivel : {"1", "2", "3"})
        for (const char* actividad : {"1", "2"})
            autorizaciones.push_back({std::to_string(501 + autorizaciones.size()), actividad, "1", nivel});

    const std::string fechas[] = {"15/09/2026", "22/06/2027"};
    return Sobre(
        "HORARIOS",
        Grupo("ANNO_ACADEMICO", Datos("C_ANNO F_INICIO F_FIN", {"2026", fechas[0], fechas[1]})) +
            seccion("JORNADAS_ESCOLARES", "JORNADA", "X_JORNADA D_JORNADA F_INICIO F_FIN",
                    {{"J1", "Jornada de mañana", fechas[0], fechas[1]},
                     {"J2", "Jornada de tarde", fechas[0], fechas[1]}}) +
            seccion("TRAMOS_HORARIOS", "TRAMO", "X_TRAMO D_TRAMO N_INICIO N_FIN X_JORNADA", tramos) +
            seccion("CURSOS_DEL_CENTRO", "CURSO", "X_OFERTAMATRIG D_OFERTAMATRIG", cursos) +
            seccion("MATERIAS", "MATERIA", "X_OFERTAMATRIG D_MATERIAC X_MATERIAOMG", materias) +
            seccion("ACTIVIDADES", "ACTIVIDAD", "L_REGULAR X_ACTIVIDAD D_ACTIVIDAD",
                    {{"S", "1", "Docencia"},
                     {"S", "2", "Tutoría"},
                     {"N", "12", "Guardia"},
                     {"N", "15", "Reunión"},
                     {"N", "20", "Familias"}}) +
            seccion("EMPLEADOS", "EMPLEADO", "X_EMPLEADO F_TOMAPOS D_DEPARTAMENTO NOMBRE APELLIDO1 APELLIDO2",
                    empleados) +
            seccion("DEPENDENCIAS", "DEPENDENCIA", "X_DEPENDENCIA D_DEPENDENCIA", aulas) +
            seccion("UNIDADES", "UNIDAD", "X_UNIDAD T_NOMBRE X_OFERTAMATRIG", unidades) +
            seccion("ORIGENES", "ORIGEN", "X_CATORIHOR C_ORIHOR D_ORIHOR",
                    {{"1", "HL", "Horario lectivo"}, {"2", "CO", "Cargos y coordinaciones"}}) +
            seccion("NIVELES", "NIVEL", "X_NIVCONPAGLEG C_NIVCON D_NIVCON",
                    {{"1", "ESO", "Secundaria"}, {"2", "BACH", "Bachillerato"}, {"3", "FP", "F. Profesional"}}) +
            seccion("CURSOS_NIVELES", "CURSO_NIVEL", "X_OFERTAMATRIG X_NIVCONPAGLEG", cursosNiveles) +
            seccion("AUTORIZACIONES", "AUTORIZACION", "X_ORIHORACTETP X_ACTIVIDAD X_CATORIHOR X_NIVCONPAGLEG",
                    autorizaciones));
}

// Each unit: 12 subjects of 3 lessons and a tutoring hour; each teacher besides: 8 hours of tasks.
std::string XmlPlanificacion(Secciones& seccion, const Tamano& t)
{
    // Loads are gathered per teacher before any section is written, because each teacher's section
    // needs all of its loads together.
    std::vector<Filas> cargas(static_cast<std::size_t>(t.profesores));
    const auto carga = [&](int profesor, const std::string& materia, const std::string& oferta,
                           const std::string& unidad, const std::string& nivel, const char* sesiones,
                           const char* origen, const char* actividad) {
        Filas& delProfesor = cargas[static_cast<std::size_t>(profesor)];
        // X_CARGA numbers each teacher's loads from 1. The positions must match the name list
        // passed to seccion below.
        delProfesor.push_back({std::to_string(delProfesor.size() + 1), materia, oferta, "", unidad, nivel, "",
                               sesiones, "", "N", origen, "", actividad});
    };
    for (int u = 0; u < t.unidades; ++u) {
        const int c = t.cursoDeUnidad(u);
        const std::string nivel = std::to_string(kNiveles[c % kCursos].nivelSeneca);
        for (int m = 0; m < kMateriasCargadas; ++m)
            carga((u * kMateriasCargadas + m) % t.profesores, Claves::materia(c, m), Claves::oferta(c),
                  Claves::unidad(u), nivel, "111", "HL", "1");
        // The tutoring hour has no subject and goes to teacher 2u modulo the teacher count.
        carga(2 * u % t.profesores, "", Claves::oferta(c), Claves::unidad(u), nivel, "1", "HL", "2");
    }
    std::string bloque;
    for (int p = 0; p < t.profesores; ++p) {
        // Four hours of activity 12, three of activity 15 with origin CO, and one of activity 20.
        // At scale 1 this gives 50 × 13 + 120 × 3 = 1,010 loads.
        carga(p, "", "", "", "", "1111", "", "12");
        carga(p, "", "", "", "", "111", "CO", "15");
        carga(p, "", "", "", "", "1", "", "20");
        const std::string email = "profesor" + std::to_string(p + 1) + "@ies.es";
        // The employee datos go first as the section's own, followed by the teacher's loads.
        bloque += seccion("PROFESOR_" + std::to_string(p + 1), "CARGA",
                          "X_CARGA X_MATERIAOMG X_OFERTAMATRIG D_MATERIA X_UNIDAD X_NIVCONPAGLEG N_HORAS "
                          "C_SESIONES N_ALUMNOS L_DESDOBLE C_ORIHOR X_DEPENDENCIA X_ACTIVIDAD",
                          cargas[static_cast<std::size_t>(p)],
                          Datos("X_EMPLEADO NOMBRE DNI EMAIL", {Claves::empleado(p), "", "", email}));
    }
    return Sobre("PLANIFICACION", bloque);
}

} // namespace

fs::path RutaSeneca(const fs::path& carpeta)
{
    return carpeta / "seneca.xml";
}

fs::path RutaPlanificacion(const fs::path& carpeta)
{
    return carpeta / "planificacion.xml";
}

long GenerarCentro(const fs::path& carpeta, int escala)
{
    const Tamano tamano(escala);
    Secciones seccion;
    // The Séneca file is written before the planning file. The same seccion is used for both, so
    // the returned count spans both files.
    std::ofstream(RutaSeneca(carpeta), std::ios::binary) << XmlSeneca(seccion, tamano);
    std::ofstream(RutaPlanificacion(carpeta), std::ios::binary) << XmlPlanificacion(seccion, tamano);
    return seccion.registros;
}

std::optional<fs::path> UsuarioGenerado::elegirFichero(DialogoFichero dialogo)
{
    // Any dialog other than Seneca is answered with the planning file.
    return dialogo == DialogoFichero::Seneca ? RutaSeneca(carpeta_) : RutaPlanificacion(carpeta_);
}

void UsuarioGenerado::mostrarCursos(ControlCursos& cursos)
{
    cursos.FormShow();
    // Refused once: the same answers would be refused again.
    if (cursosMostrados_++ > 0) return cursos.BitBtn2Click();
    for (std::size_t i = 0; i < cursos.numFilas(); ++i) {
        // Example: offer key "6017" gives course 16, so the level is "ESO2" and the course is
        // kNiveles[1].curso.
        const int curso = std::stoi(cursos.fila(i).clave) - kPrimeraOferta;
        cursos.fijarNivel(i, Nivel(curso));
        cursos.fijarCurso(i, kNiveles[curso % kCursos].curso);
    }
    cursos.BitBtn1Click();
}

void UsuarioGenerado::mostrarMarcos(Plantillas& plantillas)
{
    // Only the first showing is answered; a second one ends the run with an Error.
    if (marcosMostrados_++ > 0) throw Error("No se aceptó el primer Marco Horario.");
    plantillas.FormActivate();
    plantillas.FormClose({0});
}

long EscribirSoluc(const fs::path& carpeta, long celdasPedidas)
{
    // Removes any earlier SOLUC, so every call starts from an empty table.
    Tabla::borrar(carpeta, "SOLUC");
    Tabla asigt = Tabla::abrir(carpeta, "ASIGT", Acceso::Compartido);
    Tabla soluc =
        Tabla::crear(carpeta, "SOLUC",
                     {CampoCaracter("PROF", 10), CampoEntero("DIA"), CampoEntero("HORA"),
                      CampoCaracter("MARCO", 1), CampoCaracter("ASIG", 10), CampoCaracter("TAREA", 10),
                      CampoCaracter("CODGRUPO", 10), CampoCaracter("AULA", 10), CampoCaracter("CCONCIERTO", 20)});
    // Counts the cells placed for each teacher; that count picks the teacher's next slot.
    std::map<std::string, int> ocupados; // slots taken by each teacher
    long celdas = 0;
    // When celdasPedidas is 0 this is always false, so exactly one pass is made.
    const auto completo = [&celdas, celdasPedidas] { return celdasPedidas > 0 && celdas >= celdasPedidas; };
    // One pass over ASIGT, and more while SOLUC holds fewer cells than asked for.
    do {
        for (asigt.primero(); !asigt.fin() && !completo(); asigt.siguiente()) {
            const std::string profesor = asigt.texto("CPROF"), grupo = asigt.texto("CGRUP");
            if (profesor.empty()) continue;
            // A unit's room key is its own key with 8 in front instead of 7.
            const std::string aula = grupo.empty() ? "" : "8" + asigt.texto("CLAVEGRUPO").substr(1);
            // Each character of SESIONES is a digit giving hours: "111" places 3 cells, "1111"
            // places 4.
            for (const char leccion : asigt.texto("SESIONES"))
                for (int hora = 0; hora < leccion - '0' && !completo(); ++hora, ++celdas) {
                    // The slot wraps every 49 cells. A teacher's tenth cell (count 9) lands on day
                    // 2, hour 3; count 49 returns to day 1, hour 1.
                    const int hueco = ocupados[profesor]++ % (7 * kTramosPorMarco);
                    soluc.agregar();
                    soluc.fijar("PROF", profesor);
                    soluc.fijar("DIA", std::to_string(hueco / kTramosPorMarco + 1));
                    soluc.fijar("HORA", std::to_string(hueco % kTramosPorMarco + 1));
                    soluc.fijar("MARCO", "0");
                    soluc.fijar("ASIG", asigt.texto("CASIG"));
                    soluc.fijar("TAREA", asigt.texto("CTAREA"));
                    soluc.fijar("CODGRUPO", grupo);
                    soluc.fijar("AULA", aula);
                    soluc.fijar("CCONCIERTO", asigt.texto("CORIGEN"));
                    soluc.grabar();
                }
        }
    } while (celdas > 0 && celdasPedidas > 0 && !completo());
    soluc.cerrar();
    return celdas;
}

namespace {

xmlDoc* Analizar(const fs::path& ruta)
{
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while parsing.
    xmlDoc* doc = xmlReadFile(ruta.c_str(), nullptr, XML_PARSE_NONET);
    if (doc == nullptr) throw Error("libxml2 no pudo leer " + ruta.string());
    return doc;
}

} // namespace

void SueloExportar(const fs::path& carpeta)
{
    // Each document is parsed and freed at once, so only the parse is measured.
    xmlFreeDoc(Analizar(RutaSeneca(carpeta)));
    xmlFreeDoc(Analizar(RutaPlanificacion(carpeta)));
}

void SueloImportar(const fs::path& carpeta)
{
    xmlFreeDoc(Analizar(RutaSeneca(carpeta)));
    // Parses the import's result file, found from the Séneca path, then writes it back out to
    // suelo.xml.
    xmlDoc* resultado = Analizar(FicheroResultado(RutaSeneca(carpeta)));
    const int escritos = xmlSaveFile((carpeta / "suelo.xml").c_str(), resultado);
    xmlFreeDoc(resultado);
    // xmlSaveFile returns a negative count on failure. The document is freed before the throw, so
    // it is released either way.
    if (escritos < 0) throw Error("libxml2 no pudo escribir " + (carpeta / "suelo.xml").string());
}

