/*
 * Builds the environment the import tests share: a temporary folder with every table the import
 * reads, a SOLUC with awkward rows, and a minimal Séneca file in a seneca subfolder. The
 * constructor fills it, and tabla swaps out one table. importar queues the Séneca file and runs
 * EjecutarImportacion on the folder, keeping sesion across calls, and resultado names the document
 * written beside the Séneca file. EscribirDbase3 writes tables the way another program might.
 * Profesores and Celdas turn a result document into comparable lines per teacher and per cell.
 */
#include "importacion/EntornoImportacion.h"

#include "data/DocumentoXml.h"
#include "import/Importacion.h"
#include "text/Texto.h"

#include <fstream>

namespace fs = std::filesystem;

// Valid cells are mixed with odd ones: day 0, hour 10 with MARCO "1x", a lowercase "aaa", rooms
// that are blank or start with a space, tasks starting with #, and a second AAA row on day 1, hour
// 1.
const Filas kFilasSoluc{
    {"AAA", "1", "1", "0", "MAT", "", "1A", " A1", ""}, {"AAA", "1", "2", "0", "#G", "#G1", "", "", ""},
    {"AAA", "0", "3", "0", "MAT", "", "1A", "", ""},    {"B'C", "2", "1", "0", "LEN", "#12", "1A", "   ", ""},
    {"AAA", "1", "10", "1x", "HIS", "", "1A", "", ""},  {"aaa", "1", "1", "0", "MAT", "", "1A", "", ""},
    {"AAA", "2", "5", "0", "MAT", "", "1A", "", ""},    {"AAA", "1", "1", "", "#G", "##1", "", "", ""}};

// MARCO wider than one character, as a timetable product may write it: only its first character counts.
const std::vector<Campo> kCamposSoluc{
    CampoCaracter("PROF", 10),     CampoEntero("DIA"),        CampoEntero("HORA"),
    CampoCaracter("MARCO", 3),     CampoCaracter("ASIG", 10), CampoCaracter("TAREA", 10),
    CampoCaracter("CODGRUPO", 10), CampoCaracter("AULA", 10), CampoCaracter("CCONCIERTO", 20)};

void EscribirDbase3(const fs::path& fichero, const std::vector<Campo>& campos, const Filas& filas)
{
    std::vector<std::string> registros;
    for (const Fila& fila : filas) {
        // Each record begins with one blank byte, the dBase flag for a record that is not deleted.
        std::string registro = " ";
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const auto ancho = static_cast<std::size_t>(campos[i].ancho);
            // The value is converted by Utf8AAnsi before it is cut, so the width limits the
            // converted bytes. Fields beyond the end of the row are written empty.
            const std::string valor = Utf8AAnsi(i < fila.size() ? fila[i] : "").substr(0, ancho);
            const std::string relleno(ancho - valor.size(), ' ');
            // Numeric fields are right-aligned and all other fields left-aligned. For example,
            // "101" in an N field of width 10 is seven spaces followed by 101.
            registro += campos[i].tipo == 'N' ? relleno + valor : valor + relleno;
        }
        registros.push_back(registro);
    }
    EscribirFichero(fichero, BytesDbf(0x03, campos, registros));
}

EntornoImportacion::EntornoImportacion()
{
    tabla("PERIODOS", CamposPeriodos(), {{"2025", "15/09/2025", "22/06/2026"}});
    tabla("CURSOST", CamposCursosT(), {});
    tabla("AULAT", CamposAulat(), {{"A1", "Aula 1", "", "", "A1"}});
    // The fifth and sixth fields feed the teacher lines of the result, such as X_EMPLEADO=101
    // F_TOMAPOS=01/09/2019 for AAA.
    tabla("PROFT", CamposProft(),
          {{"AAA", "Ana", "", "", "101", "01/09/2019"},
           {"B'C", "Blas", "", "", "102", "01/09/2020"},
           {"ZZZ", "Zoe", "", "", "103", ""}});
    tabla("GRUPOST", CamposGrupost(), {{"1A", "", "ESO", "1", "A", "U1", "OFG", "", "0"}});
    tabla(
        "ASIGNOMT", CamposAsignomt(),
        {{"MAT", "", "Matemáticas", "", "F"}, {"HIS", "", "Historia", "7", "F"}, {"LEN", "", "Lengua", "", "F"}});
    tabla("ASIGNOMT2", CamposAsignomt2(),
          {{"HIS", "", "Historia", "H200", "OFG", "", "F"}, {"LEN", "", "Lengua", "L300", "OTRA", "", "F"}});
    // Only AAA has ASIGT rows. MAT has 4 in the ninth field and lessons "1111", and HIS has 2 and
    // "11"; the Colocar test places these.
    tabla("ASIGT", CamposAsigt(),
          {{"MAT", "AAA", "1A", "", "", "", "", "", "4", "1111", "", "M100", "OF1", "U1", "1", "CONC", "4"},
           {"HIS", "AAA", "1A", "", "", "", "", "", "2", "11", "", "", "", "U1", "1", "", ""}});
    // Codes join day and hour, and the last row, day 1 hour 10, is the only one with 1 in the
    // frame field.
    tabla("DIASHORAST", CamposDiashorast(),
          {{"11", "T1", "1", "", "1", "Primera", "08:30", "09:25", "55", "0", "J1"},
           {"12", "T2", "1", "", "2", "Segunda", "09:25", "10:20", "55", "0", "J1"},
           {"21", "T1", "2", "", "1", "Primera", "08:30", "09:25", "55", "0", "J1"},
           {"110", "T10", "1", "", "10", "Tarde", "15:00", "16:00", "60", "1", "J2"}});
    solucion(kFilasSoluc);
    // Keeping the Séneca file in its own subfolder lets tests list the result and any leftovers
    // apart from the tables.
    seneca = carpeta / "seneca" / "centro.xml";
    fs::create_directories(seneca.parent_path());
    // The export holds only the ANNO group, with year 2025 and a date, and an empty EMPLEADOS
    // group.
    EscribirFichero(seneca, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                            "<SERVICIO modulo=\"EXPORTACION\"><BLOQUE_DATOS>"
                            "<grupo_datos seq=\"ANNO\"><dato nombre_dato=\"C_ANNO\">2025</dato>"
                            "<dato nombre_dato=\"F\">15/09/2025</dato></grupo_datos>"
                            "<grupo_datos seq=\"EMPLEADOS\"/></BLOQUE_DATOS></SERVICIO>\n");
}

void EntornoImportacion::tabla(const std::string& nombre, const std::vector<Campo>& campos, const Filas& filas)
{
    // The table is deleted first, so a test can replace a table the constructor already wrote.
    Tabla::borrar(carpeta.ruta(), nombre);
    CrearTablaPrueba(carpeta.ruta(), nombre, campos, filas);
}

FinTraspaso EntornoImportacion::importar()
{
    // Every call appends the Séneca path again. sesion is kept between calls, so counters such as
    // resultadoTraspaso add up over runs.
    interaccion.ficheros.push_back(seneca);
    return EjecutarImportacion(sesion, interaccion, carpeta.ruta());
}

fs::path EntornoImportacion::resultado() const
{
    // The tests show the path lies in the Séneca folder with ResultadoZentar before the file name,
    // as in ResultadoZentarcentro.xml.
    return FicheroResultado(seneca);
}

namespace {

std::string Datos(const NodoXml& grupo)
{
    // Each dato adds " name=value" in document order, with both parts converted by AnsiAUtf8. A
    // group without datos gives an empty string.
    std::string linea;
    for (const NodoXml& dato : grupo.datos())
        linea += " " + AnsiAUtf8(dato.atributo("nombre_dato")) + "=" + AnsiAUtf8(dato.texto());
    return linea;
}

std::vector<NodoXml> GruposProfesor(const DocumentoXml& doc, const std::string& seccion)
{
    // This selects the per-teacher groups nested inside the top-level group whose seq is the
    // section name.
    return doc.seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"" + seccion + "\"]/grupo_datos");
}

} // namespace

std::vector<std::string> Profesores(const fs::path& fichero, const std::string& seccion)
{
    const DocumentoXml doc = DocumentoXml::cargar(fichero);
    std::vector<std::string> lineas;
    for (const NodoXml& profesor : GruposProfesor(doc, seccion))
        lineas.push_back(profesor.atributo("seq") + " registros=" + profesor.atributo("registros") +
                         Datos(profesor));
    return lineas;
}

std::vector<std::string> Celdas(const fs::path& fichero, const std::string& seccion)
{
    const DocumentoXml doc = DocumentoXml::cargar(fichero);
    std::vector<std::string> lineas;
    int numProfesor = 0;
    for (const NodoXml& profesor : GruposProfesor(doc, seccion)) {
        // Teachers are numbered from 1 in document order, so cells with the same seq under
        // different teachers stay distinct when the lists are compared.
        ++numProfesor;
        for (const NodoXml& celda : profesor.seleccionar("grupo_datos"))
            lineas.push_back(std::to_string(numProfesor) + "/" + celda.atributo("seq") + Datos(celda));
    }
    return lineas;
}
