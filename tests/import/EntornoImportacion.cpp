/*
 * Builds the fixture for import tests: a temporary folder with a small school's dBase tables, a
 * SOLUC of hand-picked cells, and a Séneca XML file. Helpers turn row structs into text rows.
 * Every table goes through tabla, which deletes any table of that name first, so subclasses and
 * tests can replace tables after the constructor. Profesores and Celdas read the import's XML
 * output back as one line per group, so tests compare plain strings.
 */
#include "import/EntornoImportacion.h"

#include "data/DocumentoXml.h"
#include "import/Importacion.h"
#include "text/Texto.h"

#include <fstream>

namespace fs = std::filesystem;

// DIA and HORA become decimal text. The list's order is the field order of kCamposSoluc.
Fila FilaSoluc::textos() const
{
    return {prof, std::to_string(dia), std::to_string(hora), marco, asig, tarea, codgrupo, aula, cconcierto};
}

Fila FilaDiashorast::textos() const
{
    // This order is the field order the table is created with by tramos, which passes these texts
    // to tabla alongside CamposDiashorast.
    return {diho, coddiho, dia, textodia, hora, textohor, horadesde, horahasta, minutos, marco, marcoxml};
}

Fila FilaAsigt::textos() const
{
    return {casig,    cprof,  cgrup, caula,      turno,      nivel,  curso,   grupo,       horas,
            sesiones, nconex, clave, clavecurso, clavegrupo, ctarea, corigen, nivconpagleg};
}

// clang-format off
const std::vector<FilaSoluc> kFilasSoluc{
    {.prof = "AAA", .dia = 1, .hora = 1, .marco = "0", .asig = "MAT", .codgrupo = "1A", .aula = " A1"},
    {.prof = "AAA", .dia = 1, .hora = 2, .marco = "0", .asig = "#G", .tarea = "#G1"},
    {.prof = "AAA", .dia = 0, .hora = 3, .marco = "0", .asig = "MAT", .codgrupo = "1A"},
    {.prof = "B'C", .dia = 2, .hora = 1, .marco = "0", .asig = "LEN", .tarea = "#12", .codgrupo = "1A", .aula = "   "},
    {.prof = "AAA", .dia = 1, .hora = 10, .marco = "1x", .asig = "HIS", .codgrupo = "1A"},
    {.prof = "aaa", .dia = 1, .hora = 1, .marco = "0", .asig = "MAT", .codgrupo = "1A"},
    {.prof = "AAA", .dia = 2, .hora = 5, .marco = "0", .asig = "MAT", .codgrupo = "1A"},
    {.prof = "AAA", .dia = 1, .hora = 1, .asig = "#G", .tarea = "##1"}};
// clang-format on

// MARCO wider than one character, as a timetable product may write it: only its first character counts.
const std::vector<Campo> kCamposSoluc{
    CampoCaracter("PROF", 10),     CampoEntero("DIA"),        CampoEntero("HORA"),
    CampoCaracter("MARCO", 3),     CampoCaracter("ASIG", 10), CampoCaracter("TAREA", 10),
    CampoCaracter("CODGRUPO", 10), CampoCaracter("AULA", 10), CampoCaracter("CCONCIERTO", 20)};

// Employee 103 has an empty second dato, just as ZZZ has no date in PROFT.
const std::string kEmpleadosYUnidades =
    "<grupo_datos seq=\"EMPLEADOS\">"
    "<grupo_datos seq=\"EMPLEADO_1\"><dato "
    "nombre_dato=\"X_EMPLEADO\">101</dato><dato>01/09/2019</dato></grupo_datos>"
    "<grupo_datos seq=\"EMPLEADO_2\"><dato "
    "nombre_dato=\"X_EMPLEADO\">102</dato><dato>01/09/2020</dato></grupo_datos>"
    "<grupo_datos seq=\"EMPLEADO_3\"><dato nombre_dato=\"X_EMPLEADO\">103</dato><dato></dato></grupo_datos>"
    "</grupo_datos><grupo_datos seq=\"UNIDADES\">"
    "<grupo_datos seq=\"UNIDAD_1\"><dato "
    "nombre_dato=\"X_UNIDAD\">U1</dato><dato>1A</dato><dato>OFG</dato></grupo_datos>"
    "</grupo_datos>";

void EscribirDbase3(const fs::path& fichero, const std::vector<Campo>& campos, const Filas& filas)
{
    // Each record begins with a single space, the dBase flag of a record that is not deleted.
    std::vector<std::string> registros;
    for (const Fila& fila : filas) {
        std::string registro = " ";
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const auto ancho = static_cast<std::size_t>(campos[i].ancho);
            // The value is converted to ANSI before it is cut, so the width counts single-byte
            // characters. A field left out of the row is written empty.
            const std::string valor = Utf8AAnsi(i < fila.size() ? fila[i] : "").substr(0, ancho);
            // After substr the value never exceeds the width, so the padding count cannot go
            // negative.
            const std::string relleno(ancho - valor.size(), ' ');
            // Numeric fields are right-aligned. With width 5, "12" becomes "   12", while a
            // character field gives "12   ".
            registro += campos[i].tipo == 'N' ? relleno + valor : valor + relleno;
        }
        registros.push_back(registro);
    }
    // 0x03 is the dBase III version byte for a table without memo fields.
    EscribirFichero(fichero, BytesDbf(0x03, campos, registros));
}

EntornoImportacion::EntornoImportacion()
{
    // The tables are written first, SOLUC next, and the Séneca file last, in its own subfolder of
    // the working folder.
    tabla("PERIODOS", CamposPeriodos(), {{"2025", "15/09/2025", "22/06/2026"}});
    tabla("CURSOST", CamposCursosT(), {});
    tabla("AULAT", CamposAulat(), {{"A1", "Aula 1", "", "", "A1"}});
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
    // One row a line, so that each table reads as one.
    // clang-format off
    asignaciones({
        {.casig = "MAT", .cprof = "AAA", .cgrup = "1A", .horas = "4", .sesiones = "1111", .clave = "M100", .clavecurso = "OF1", .clavegrupo = "U1", .ctarea = "1", .corigen = "CONC", .nivconpagleg = "4"},
        {.casig = "HIS", .cprof = "AAA", .cgrup = "1A", .horas = "2", .sesiones = "11", .clavegrupo = "U1", .ctarea = "1"}
    });
    tramos({
        {.diho = "11", .coddiho = "T1", .dia = "1", .hora = "1", .textohor = "Primera", .horadesde = "08:30", .horahasta = "09:25", .minutos = "55", .marco = "0", .marcoxml = "J1"},
        {.diho = "12", .coddiho = "T2", .dia = "1", .hora = "2", .textohor = "Segunda", .horadesde = "09:25", .horahasta = "10:20", .minutos = "55", .marco = "0", .marcoxml = "J1"},
        {.diho = "21", .coddiho = "T1", .dia = "2", .hora = "1", .textohor = "Primera", .horadesde = "08:30", .horahasta = "09:25", .minutos = "55", .marco = "0", .marcoxml = "J1"},
        {.diho = "110", .coddiho = "T10", .dia = "1", .hora = "10", .textohor = "Tarde", .horadesde = "15:00", .horahasta = "16:00", .minutos = "60", .marco = "1", .marcoxml = "J2"}
    });
    // clang-format on
    solucion(kFilasSoluc);
    seneca = carpeta / "seneca" / "centro.xml";
    fs::create_directories(seneca.parent_path());
    // The file declares ISO-8859-1 and holds two groups with seq EMPLEADOS: the ASCII one from
    // kEmpleadosYUnidades and a second one without a seq on its employee.
    EscribirFichero(seneca, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                            "<SERVICIO modulo=\"EXPORTACION\"><BLOQUE_DATOS>"
                            "<grupo_datos seq=\"ANNO\"><dato nombre_dato=\"C_ANNO\">2025</dato>"
                            "<dato nombre_dato=\"F\">15/09/2025</dato></grupo_datos>" +
                                kEmpleadosYUnidades +
                                // An employee whose key goes beyond ASCII, for a test that gives it to PROFT.
                                "<grupo_datos seq=\"EMPLEADOS\"><grupo_datos><dato>\xD1"
                                "101</dato><dato></dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n");
}

void EntornoImportacion::tabla(const std::string& nombre, const std::vector<Campo>& campos, const Filas& filas)
{
    // Deleting first makes a second call for the same name replace the table rather than add to
    // it.
    Tabla::borrar(carpeta.ruta(), nombre);
    CrearTablaPrueba(carpeta.ruta(), nombre, campos, filas);
}

void EntornoImportacion::catalogos(const Filas& origenes, const Filas& autorizaciones)
{
    tabla("ORIGENES_C", CamposOrigenesC(), origenes);
    tabla("CUR_NIV_C", CamposCurNivC(), {});
    tabla("AUTORIZA_C", CamposAutorizaC(), autorizaciones);
}

FinTraspaso EntornoImportacion::importar()
{
    // Each call appends the Séneca file again to the files the scripted dialog will offer.
    interaccion.ficheros.push_back(seneca);
    return EjecutarImportacion(sesion, interaccion, carpeta.ruta());
}

fs::path EntornoImportacion::resultado() const
{
    // The output file's path is derived from the Séneca file's path.
    return FicheroResultado(seneca);
}

namespace {

std::string Datos(const NodoXml& grupo)
{
    std::string linea;
    // Each dato becomes " nombre=valor", converted from ANSI to UTF-8 so that tests can compare it
    // with UTF-8 literals.
    for (const NodoXml& dato : grupo.datos())
        linea += " " + AnsiAUtf8(dato.atributo("nombre_dato")) + "=" + AnsiAUtf8(dato.texto());
    return linea;
}

std::vector<NodoXml> GruposProfesor(const DocumentoXml& doc, const std::string& seccion)
{
    // Selects the groups inside the section whose seq equals the given name.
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
        // Teachers are numbered from 1 in document order, so the first teacher's cells start with
        // "1/".
        ++numProfesor;
        for (const NodoXml& celda : profesor.seleccionar("grupo_datos"))
            lineas.push_back(std::to_string(numProfesor) + "/" + celda.atributo("seq") + Datos(celda));
    }
    return lineas;
}
