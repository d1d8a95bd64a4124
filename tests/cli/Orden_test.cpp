/*
 * Tests the command line of transzentar from outside, through its exit status and its output and
 * error text. Status 0 is success, 1 a failed run, 2 a usage error and 3 data that must be
 * supplied before the export can go on. The tests cover option parsing and help text, suggestions
 * for mistyped commands, and the list of courses without a level with the command that writes a
 * levels file. They also cover the export, import and timetable runs on the sample schools, and
 * show that a bad input or a held table leaves existing tables untouched. The help is also
 * compared with the manual page.
 */
#include "cli/EjecutarOrden.h"
#include "cli/OpcionesOrden.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TEST(Orden, UsoYVersion)
{
    CarpetaTemporal tmp;
    // Help and version succeed, and the general help lists the "niveles" usage line.
    EXPECT_EQ(Transzentar(tmp, {"--help"}).estado, 0);
    EXPECT_NE(Transzentar(tmp, {"--version"}).salida.find("transzentar "), std::string::npos);
    EXPECT_NE(Transzentar(tmp, {"--help"}).salida.find("transzentar niveles --seneca FICHERO"), std::string::npos);
    // Each argument list is a usage error: no command, a missing required option, an unknown
    // option, a surplus argument, "--dir" with no value, or two table names.
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"exportar", "--seneca", "a.xml"},
                                                                  {"exportar", "--rapido"},
                                                                  {"importar"},
                                                                  {"ver"},
                                                                  {"niveles"},
                                                                  {"niveles", "--seneca", "a.xml", "b"},
                                                                  {"exportar", "--seneca=a.xml"},
                                                                  {"importar", "--seneca=a.xml", "--no-recuperar"},
                                                                  {"ver", "A.DBF", "--dir"},
                                                                  {"ver", "A.DBF", "B.DBF"}}) {
        const Salida s = Transzentar(tmp, args);
        EXPECT_EQ(s.estado, 2) << s.errores;
        EXPECT_NE(s.errores.find("Uso:"), std::string::npos);
    }
}

TEST(Orden, LosErroresDeUsoDicenQueFalla)
{
    const struct {
        std::vector<std::string> args;
        std::string mensaje;
    } casos[] = {
        {{"exportar", "--seneca", "a.xml"}, "exportar necesita --seneca y --planificacion."},
        {{"niveles", "--dir", "q"}, "niveles necesita --seneca."},
        {{"exportar", "--no-recuperar=si"}, "La opción --no-recuperar no lleva valor."},
        {{"importar", "--seneca"}, "Falta el valor de la opción --seneca."},
        {{"importar", "--salida=x", "--seneca", "a.xml"}, "Opción desconocida: --salida."},
        {{"importar", "--seneca", "a.xml", "b.xml"}, "Argumento inesperado: b.xml."},
        {{"ver"}, "ver necesita el nombre de una tabla."},
    };
    for (const auto& c : casos) {
        // Every usage error starts its stderr with the message itself, then a blank line, then the
        // usage text; rfind(…, 0) == 0 tests that prefix.
        const Salida s = EnProceso(c.args);
        EXPECT_EQ(s.estado, 2) << c.mensaje;
        EXPECT_EQ(s.errores.rfind(c.mensaje + "\n\nUso:\n", 0), 0u) << s.errores;
    }
}

// A mistyped command is told in a few lines, the error still in sight: the command meant when one is close,
// and where the list of commands is.
TEST(Orden, UnaOrdenMalEscritaSugiereLaParecida)
{
    const struct {
        std::vector<std::string> args;
        std::string sugerencia; // empty: none is close enough
    } casos[] = {
        {{"exportr", "--seneca", "a.xml"}, "exportar"},
        {{"improtar"}, "importar"},
        {{"NIVELES"}, "niveles"},
        {{"horarios"}, "horario"},
        {{"ayuda", "exprotar"}, "exportar"},
        {{"listar"}, ""},
        {{"va"}, ""},
    };
    for (const auto& c : casos) {
        const Salida s = EnProceso(c.args);
        EXPECT_EQ(s.estado, 2) << c.args.back();
        // For "ayuda X" the unknown name is X, the topic asked for, and otherwise it is the first
        // argument.
        const std::string& nombre = c.args.size() > 1 && c.args[0] == "ayuda" ? c.args[1] : c.args[0];
        // The error is exactly two or three lines. "NIVELES" is matched regardless of case,
        // "horarios" is close to "horario", and "listar" and "va" are too far from every command
        // for a suggestion.
        EXPECT_EQ(s.errores, "Orden desconocida: " + nombre + ".\n" +
                                 (c.sugerencia.empty() ? "" : "¿Quiso decir " + c.sugerencia + "?\n") +
                                 "Las órdenes y su uso: transzentar ayuda\n");
    }
    // The command pointed to exists and lists them all.
    EXPECT_EQ(EnProceso({"ayuda"}).salida, EnProceso({"--help"}).salida);
}

// A command reads each option through its object: a value when given, and a required one or a usage error
// that names the command and the option.
TEST(Orden, LasOpcionesSeLeenPorSuObjeto)
{
    // A command that accepts just these three options, to exercise the option object without
    // running anything.
    const DefinicionOrden prueba{
        .nombre = "prueba", .opciones = {kDir, kSalida, kNoRecuperar}, .resumen = "", .ejemplo = ""};
    // "--salida=a=b.html" is split at its first '=' only, so the value keeps the second one.
    const Opciones opciones = LeerOpciones(prueba, {"--salida=a=b.html", "--no-recuperar"});
    EXPECT_EQ(opciones.valor(kSalida), "a=b.html");
    EXPECT_EQ(opciones.obligatoria(kSalida), "a=b.html");
    EXPECT_EQ(opciones.rutaObligatoria(kSalida), std::filesystem::path("a=b.html"));
    EXPECT_TRUE(opciones.tiene(kNoRecuperar));
    // An option that was allowed but not given reads as nullopt in both forms.
    EXPECT_EQ(opciones.valor(kDir), std::nullopt);
    EXPECT_EQ(opciones.ruta(kDir), std::nullopt);
    try {
        // obligatoria on a missing option throws ErrorUso, with a message naming the command and
        // the option.
        opciones.obligatoria(kDir);
        ADD_FAILURE() << "--dir no se dio";
    } catch (const ErrorUso& e) {
        EXPECT_EQ(e.mensaje, "prueba necesita --dir.");
    }
}

// The usage lines of one command in the whole help: its first line and those that go on under it.
std::string UsoDe(const std::string& ayuda, const std::string& orden)
{
    // A line starting "  transzentar " opens a command's block, and dentro is true only for the
    // command asked for. The trailing space keeps "ver" from matching a longer name. Lines
    // starting with three spaces carry on the current block, and any other line closes it.
    std::istringstream lineas(ayuda);
    std::string linea, uso;
    bool dentro = false;
    while (std::getline(lineas, linea)) {
        if (linea.rfind("  transzentar ", 0) == 0)
            dentro = linea.rfind("  transzentar " + orden + " ", 0) == 0;
        else if (linea.rfind("   ", 0) != 0)
            dentro = false;
        if (dentro) uso += linea + "\n";
    }
    return uso;
}

std::vector<std::string> OpcionesNombradas(const std::string& texto)
{
    // Every "--name" made of lowercase letters and hyphens is collected in order, with repeats
    // kept.
    const std::regex opcion(R"(--[a-z][a-z-]*)");
    std::vector<std::string> opciones;
    for (std::sregex_iterator i(texto.begin(), texto.end(), opcion), fin; i != fin; ++i)
        opciones.push_back(i->str());
    return opciones;
}

// Every command answers -h, --help (whatever follows) and "ayuda ORDEN" alike: its usage lines as in the
// whole help, every option described, and an example that uses only its options.
TEST(Orden, CadaOrdenExplicaSuUsoConUnEjemplo)
{
    const std::string general = EnProceso({"--help"}).salida;
    // "ayuda" is checked as well, so the help command describes itself like the rest.
    for (const std::string orden : {"exportar", "importar", "niveles", "ver", "horario", "ayuda"}) {
        const std::string uso = UsoDe(general, orden);
        ASSERT_NE(uso, "") << orden;
        const Salida ayuda = EnProceso({orden, "--help"});
        EXPECT_EQ(ayuda.estado, 0) << orden << ": " << ayuda.errores;
        // A command's help starts with "Uso:", then exactly its block from the general help, then
        // a blank line.
        EXPECT_EQ(ayuda.salida.rfind("Uso:\n" + uso + "\n", 0), 0u) << ayuda.salida;
        for (const auto& otra : std::vector<std::vector<std::string>>{
                 {orden, "-h"}, {"ayuda", orden}, {orden, "--help", "--sin-leer"}}) {
            const Salida s = EnProceso(otra);
            EXPECT_EQ(s.estado, 0) << otra.back();
            EXPECT_EQ(s.salida, ayuda.salida) << orden << " " << otra.back();
        }
        const std::size_t opciones = ayuda.salida.find("\nOpciones:\n"),
                          ejemplo = ayuda.salida.find("\nEjemplo:\n");
        ASSERT_NE(opciones, std::string::npos) << ayuda.salida;
        ASSERT_NE(ejemplo, std::string::npos) << ayuda.salida;
        // The "Opciones" block runs from its header up to the "Ejemplo" header.
        const std::string bloque = ayuda.salida.substr(opciones, ejemplo - opciones);
        for (const std::string& o : OpcionesNombradas(uso))
            EXPECT_NE(bloque.find("\n  " + o + " "), std::string::npos) << orden << " no describe " << o;
        EXPECT_NE(bloque.find("\n  -h, --help "), std::string::npos) << bloque;
        // 10 is the length of "\nEjemplo:\n", so the text starts right at the example line.
        const std::string textoEjemplo = ayuda.salida.substr(ejemplo + 10);
        EXPECT_EQ(textoEjemplo.rfind("  transzentar " + orden + " ", 0), 0u) << textoEjemplo;
        for (const std::string& o : OpcionesNombradas(textoEjemplo))
            EXPECT_NE(uso.find(o), std::string::npos) << "el ejemplo de " << orden << " usa " << o;
    }
    // Bad usage of a command shows that command's help, not the whole one.
    const Salida mal = EnProceso({"importar", "--rapido"});
    EXPECT_EQ(mal.estado, 2);
    // A usage error inside a command prints the error line, a blank line and then exactly what
    // "importar -h" prints.
    EXPECT_EQ(mal.errores, "Opción desconocida: --rapido.\n\n" + EnProceso({"importar", "-h"}).salida);
    const Salida otraOrden = EnProceso({"ayuda", "listar"});
    EXPECT_EQ(otraOrden.estado, 2);
    EXPECT_EQ(otraOrden.errores.rfind("Orden desconocida: listar.\n", 0), 0u) << otraOrden.errores;
}

// "--opcion=valor" is read as "--opcion valor", also when the value holds '='.
TEST(Orden, AceptaLasOpcionesConIgual)
{
    CarpetaTemporal tmp;
    // A folder whose name holds '=' shows that "--dir=..." splits only at the first '='.
    fs::create_directories(tmp / "a=b");
    const Salida s =
        EnProceso({"exportar", "--dir=" + (tmp / "a=b").string(), "--seneca=" + kCentro + "seneca.xml",
                   "--planificacion=" + kCentro + "planificacion.xml", "--niveles=" + kCentro + "niveles.csv",
                   "--no-recuperar"});
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_TRUE(fs::exists(tmp / "a=b" / "GRUPOST.DBF"));
    // The two-frame school with "--marcos=J9": J9 is read as the value, and since no such frame
    // exists the run stops with status 3.
    const Salida marcos = EnProceso(
        {"exportar", "--dir", (tmp / "a=b").string(), "--seneca", kDosMarcos + "seneca.xml", "--planificacion",
         kDosMarcos + "planificacion.xml", "--niveles", kDosMarcos + "niveles.csv", "--marcos=J9"});
    EXPECT_EQ(marcos.estado, 3);
    EXPECT_NE(marcos.errores.find("«J9» no existe"), std::string::npos) << marcos.errores;
}

TEST(Orden, ColocarExplicaSuUso)
{
    CarpetaTemporal tmp;
    // The colocar tool answers --help with status 0; no argument, "--ayuda" or two arguments give
    // status 2, and a path that isn't a folder gives status 1.
    const Salida ayuda = Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {"--help"});
    EXPECT_EQ(ayuda.estado, 0);
    EXPECT_EQ(ayuda.salida.rfind("Uso: colocar CARPETA\n", 0), 0u) << ayuda.salida;
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--ayuda"}, {"a", "b"}}) {
        const Salida s = Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", args);
        EXPECT_EQ(s.estado, 2);
        EXPECT_NE(s.errores.find("Uso: colocar CARPETA"), std::string::npos) << s.errores;
    }
    const Salida sinCarpeta = Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {(tmp / "nada").string()});
    EXPECT_EQ(sinCarpeta.estado, 1);
    EXPECT_NE(sinCarpeta.errores.find("nada» no es una carpeta"), std::string::npos) << sinCarpeta.errores;
}

// The message keeps its first line and names, on a second one, the full path of the file looked for.
TEST(Orden, NoExisteArchivoNombraElFicheroBuscado)
{
    CarpetaTemporal tmp;
    // The relative Séneca path is reported resolved against the current directory.
    const Salida s = EnProceso({"importar", "--dir", (tmp / "QTEMP").string(), "--seneca", "no-esta.xml"});
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.errores, "No existe archivo\n" + (fs::current_path() / "no-esta.xml").string() + "\n");
}

TEST(Orden, ExportaElCentroDeEjemploYRecuperaLosNivelesLaVezSiguiente)
{
    CarpetaTemporal tmp;
    Salida s = EnProceso(Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"}));
    ASSERT_EQ(s.estado, 0) << s.errores;
    // Row counts of each table written for the sample school, followed by the path of the HTML
    // report.
    EXPECT_EQ(s.salida, "Filas escritas: PROFT 8, ASIGNOMT 17, GRUPOST 4, ASIGT 30, DIASHORAST 42\n"
                        "Incidencias: 0\n"
                        "Informe: " +
                            (tmp / "QTEMP" / "informe-exportacion.html").string() + "\nProceso finalizado\n");

    const Salida grupos = EnProceso({"ver", "--dir", (tmp / "QTEMP").string(), "GRUPOST.DBF"});
    // GRUPOST starts with this header row; rows starting "ESO1B" and "BCT1A" must also appear.
    EXPECT_EQ(grupos.salida.rfind("ABREV;TURNO;NIVEL;CURSO;GRUPO;CLAVE;CLAVECURSO;DESCRIP;MARCO\n", 0), 0u);
    EXPECT_NE(grupos.salida.find("ESO1B;"), std::string::npos);
    EXPECT_NE(grupos.salida.find("BCT1A;"), std::string::npos);

    // The second export takes the levels back from CURSOST2 without being told them again.
    s = EnProceso(Exportar(tmp, kCentro));
    EXPECT_EQ(s.estado, 0) << s.errores;
}

TEST(Orden, SinNivelesListaLosCursosYNoTocaLasTablasSiguientes)
{
    CarpetaTemporal tmp;
    // With no levels file and recovery turned off, the run stops with status 3 and lists the
    // courses that lack a level.
    const Salida s = EnProceso(Exportar(tmp, kCentro, {"--no-recuperar"}));
    EXPECT_EQ(s.estado, 3);
    EXPECT_NE(s.errores.find("6003; 1º de Bachillerato (Ciencias y Tecnología)"), std::string::npos) << s.errores;
    EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "CURSOST.DBF")); // a run that stops puts no table in place
    EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "ASIGNOMT.DBF"));
    EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "CURSOST2.DBF"));
}

// The sample Séneca file in the folder, with these many courses (keys 7001 onwards) before its own three.
fs::path SenecaConMasCursos(const fs::path& carpeta, int mas)
{
    // The extra course groups go just before "CURSO_1", so they come first in any course listing.
    // Their seq values start at CURSO_101, away from the sample's own. If the marker were missing,
    // find would return npos and insert would throw std::out_of_range.
    std::string seneca = LeerFichero(kCentro + "seneca.xml");
    std::string cursos;
    for (int i = 1; i <= mas; ++i)
        cursos += "<grupo_datos seq=\"CURSO_" + std::to_string(100 + i) +
                  "\"><dato nombre_dato=\"X_OFERTAMATRIG\">" + std::to_string(7000 + i) +
                  "</dato><dato nombre_dato=\"D_OFERTAMATRIG\">Curso " + std::to_string(i) +
                  "</dato></grupo_datos>\n";
    seneca.insert(seneca.find("<grupo_datos seq=\"CURSO_1\">"), cursos);
    fs::create_directories(carpeta);
    EscribirFichero(carpeta / "seneca.xml", seneca);
    return carpeta / "seneca.xml";
}

// However many courses lack a level, the message names 20 and counts the rest.
TEST(Orden, LosCursosSinNivelSeListanHastaVeinte)
{
    const struct {
        std::string nombre;
        int mas, listados;
        // mas is how many courses are added, listados how many lines lie between header and
        // footer, and ultimo the last of those lines.
        std::string ultimo;
    } casos[] = {
        {"pocos", 0, 3, "  6003; 1º de Bachillerato (Ciencias y Tecnología)"},
        {"justo veinte", 17, 20, "  6003; 1º de Bachillerato (Ciencias y Tecnología)"},
        {"uno de más", 18, 21, "  y 1 más"},
        {"muchos", 47, 21, "  y 30 más"},
    };
    for (const auto& c : casos) {
        CarpetaTemporal tmp;
        const fs::path seneca = SenecaConMasCursos(tmp.ruta(), c.mas);
        const Salida s = EnProceso({"exportar", "--dir", (tmp / "QTEMP").string(), "--seneca", seneca.string(),
                                    "--planificacion", kCentro + "planificacion.xml", "--no-recuperar"});
        EXPECT_EQ(s.estado, 3) << c.nombre;
        const std::string cabeza = "indíquelos con --niveles:\n", pie = "\nUn fichero de niveles";
        const std::size_t inicio = s.errores.find(cabeza), fin = s.errores.find(pie);
        ASSERT_NE(inicio, std::string::npos) << s.errores;
        ASSERT_NE(fin, std::string::npos) << s.errores;
        // Only the text between the header line and the footer is kept, one entry per line.
        std::istringstream lista(s.errores.substr(inicio + cabeza.size(), fin - inicio - cabeza.size()));
        std::vector<std::string> lineas;
        for (std::string linea; std::getline(lista, linea);)
            lineas.push_back(linea);
        ASSERT_EQ(lineas.size(), static_cast<std::size_t>(c.listados)) << c.nombre << ": " << s.errores;
        EXPECT_EQ(lineas.front(),
                  c.mas > 0 ? "  7001; Curso 1" : "  6001; 1º de Educación Secundaria Obligatoria");
        EXPECT_EQ(lineas.back(), c.ultimo) << c.nombre;
    }
}

// The message ends with the command that writes the levels file, ready to be run as it is.
TEST(Orden, SinNivelesDiceComoObtenerElFicheroDeNiveles)
{
    CarpetaTemporal tmp;
    // A folder name with a blank, so the suggested command must quote the Séneca path.
    const fs::path seneca = SenecaConMasCursos(tmp / "mi centro", 0);
    const Salida s = EnProceso({"exportar", "--dir", (tmp / "QTEMP").string(), "--seneca", seneca.string(),
                                "--planificacion", kCentro + "planificacion.xml", "--no-recuperar"});
    EXPECT_EQ(s.estado, 3);
    // Only the Séneca path is quoted, and the output is sent to niveles.csv in the current folder.
    const std::string orden = "transzentar niveles --seneca '" + seneca.string() + "' --dir " +
                              (tmp / "QTEMP").string() + " > niveles.csv";
    const std::string pie = "Un fichero de niveles listo para rellenar se obtiene con:\n  " + orden + "\n";
    ASSERT_TRUE(s.errores.ends_with(pie)) << s.errores;

    // The suggested command is run through sh from the temporary folder, so niveles.csv lands
    // there and shows that the line works as printed.
    const Salida ejecutada =
        Ejecutar(tmp, "sh", {"-c", "cd " + tmp.ruta().string() + " && " + DIR_BIN "/" + orden});
    EXPECT_EQ(ejecutada.estado, 0) << ejecutada.errores;
    // The new file has no levels yet, so course 6001 has empty NIVEL and CURSO.
    EXPECT_EQ(LeerFichero(tmp / "niveles.csv")
                  .rfind("\xEF\xBB\xBF"
                         "CLAVE;NIVEL;CURSO;ESTUDIOS\n6001;;;",
                         0),
              0u);
}

// The help speaks of the places of the system it runs on: on Windows the fixed C:\QTEMP, the program's own
// folder and Windows paths; elsewhere the QTEMP variable, ~/QTEMP and the installed data folder.
TEST(Orden, LaAyudaNombraLosLugaresDelSistema)
{
    std::string ayuda;
    for (const char* orden : {"exportar", "importar", "horario"})
        ayuda += EnProceso({orden, "--help"}).salida;
    // An explanation may go on in the next line.
    ayuda = std::regex_replace(ayuda, std::regex(R"(\s+)"), " ");
#ifdef _WIN32
    // Each text in propias must appear in the help, and none in ajenas may.
    const std::vector<std::string> propias = {"sin ella, C:\\QTEMP.",
                                              "SENEMATERIAS.DBF de la carpeta del programa",
                                              "transzentar importar --seneca C:\\QTEMP\\seneca\\seneca.xml"};
    const std::vector<std::string> ajenas = {"~/", "../share", "variable QTEMP"};
#else
    const std::vector<std::string> propias = {"la variable QTEMP o, si no está definida, ~/QTEMP",
                                              "(../share/transzentarplanif)",
                                              "transzentar importar --seneca ~/QTEMP/seneca/seneca.xml"};
    const std::vector<std::string> ajenas = {"C:\\", "%USERPROFILE%"};
#endif
    for (const std::string& texto : propias)
        EXPECT_NE(ayuda.find(texto), std::string::npos) << texto << "\n" << ayuda;
    for (const std::string& texto : ajenas)
        EXPECT_EQ(ayuda.find(texto), std::string::npos) << texto << "\n" << ayuda;
}

// The levels hint quotes a path with a blank as the system's shell needs it.
TEST(Orden, ElFicheroDeNivelesSeIndicaConLasComillasDelSistema)
{
    CarpetaTemporal tmp;
    const fs::path seneca = SenecaConMasCursos(tmp / "mi centro", 0);
    const Salida s = EnProceso({"exportar", "--dir", (tmp / "QTEMP").string(), "--seneca", seneca.string(),
                                "--planificacion", kCentro + "planificacion.xml", "--no-recuperar"});
    EXPECT_EQ(s.estado, 3);
#ifdef _WIN32
    // Windows shells need double quotes here, the others single ones.
    const std::string citado = "\"" + seneca.string() + "\"";
#else
    const std::string citado = "'" + seneca.string() + "'";
#endif
    EXPECT_NE(s.errores.find("  transzentar niveles --seneca " + citado + " --dir "), std::string::npos)
        << s.errores;
}

// As the import does, the timetable command says what to do when there is no timetable yet.
TEST(Orden, HorarioSinSolucDiceQueHacer)
{
    CarpetaTemporal tmp;
    fs::create_directories(tmp / "QTEMP");
    // An empty QTEMP has no SOLUC table, so the command fails with status 1 and leaves no
    // horarios.html behind.
    const Salida s = EnProceso({"horario", "--dir", (tmp / "QTEMP").string()});
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.errores, "No existe la tabla SOLUC en la carpeta " + (tmp / "QTEMP").string() +
                             ": calcule antes el horario con Quintara, que la escribe en esa carpeta, y vuelva a "
                             "dibujarlo.\n");
    EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "horarios.html"));
}

TEST(Orden, DosMarcosPidenRespuestaAntesDeTocarNingunaTabla)
{
    CarpetaTemporal tmp;
    const auto niveles = std::vector<std::string>{"--niveles", kDosMarcos + "niveles.csv"};
    // Giving no answer, an unknown frame or a repeated one all stop the run with status 3, listing
    // the frames, and PERIODOS.DBF is never written.
    for (const auto& marcos :
         std::vector<std::vector<std::string>>{{}, {"--marcos", "J9"}, {"--marcos", "J1,J2,J1"}}) {
        auto args = Exportar(tmp, kDosMarcos, niveles);
        args.insert(args.end(), marcos.begin(), marcos.end());
        const Salida s = EnProceso(args);
        EXPECT_EQ(s.estado, 3);
        EXPECT_NE(s.errores.find("J2; Jornada de tarde (adultos); 15/09/2026 - 22/06/2027"), std::string::npos)
            << s.errores;
        EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "PERIODOS.DBF"));
    }

    auto args = Exportar(tmp, kDosMarcos, niveles);
    args.insert(args.end(), {"--marcos", "J2,J1"});
    const Salida s = EnProceso(args);
    ASSERT_EQ(s.estado, 0) << s.errores;
    // With both frames DIASHORAST gets 70 rows instead of the 42 of the one-frame school.
    EXPECT_EQ(s.salida.rfind("Filas escritas: PROFT 8, ASIGNOMT 17, GRUPOST 4, ASIGT 30, DIASHORAST 70\n"
                             "Incidencias: 0\n",
                             0),
              0u)
        << s.salida;
    // The morning frame starts first, so it is frame 0 whatever the order of the answer.
    Tabla tramos = Tabla::abrir(tmp / "QTEMP", "DIASHORAST", Acceso::Compartido);
    // localizar looks up a row by the fields DIHO and MARCOXML and returns false if none matches;
    // MARCO holds the frame number that was assigned.
    ASSERT_TRUE(tramos.localizar("DIHO;MARCOXML", {"11", "J1"}));
    EXPECT_EQ(tramos.texto("MARCO"), "0");
    ASSERT_TRUE(tramos.localizar("DIHO;MARCOXML", {"11", "J2"}));
    EXPECT_EQ(tramos.texto("MARCO"), "1");
}

TEST(Orden, UnaEntradaMalaSeAvisaSinTocarNingunaTabla)
{
    CarpetaTemporal tmp;
    EscribirFichero(tmp / "roto.xml", "<SERVICIO><BLOQUE_DATOS></SERVICIO>");
    EscribirFichero(tmp / "sobre.xml", "<OTRO><BLOQUE_DATOS/></OTRO>");
    const struct {
        std::vector<std::string> args;
        std::string mensaje;
    } casos[] = {
        {{"exportar", "--seneca", (tmp / "nada.xml").string(), "--planificacion", kCentro + "planificacion.xml"},
         "No existe archivo"},
        {{"exportar", "--seneca", kCentro + "seneca.xml", "--planificacion", (tmp / "roto.xml").string()},
         "roto.xml"},
        {{"exportar", "--seneca", (tmp / "sobre.xml").string(), "--planificacion", kCentro + "planificacion.xml"},
         "BLOQUE_DATOS"},
        {{"exportar", "--seneca", kCentro + "seneca.xml", "--planificacion", kCentro + "planificacion.xml",
          "--senematerias", (tmp / "NOHAY.DBF").string()},
         "NOHAY.DBF"},
    };
    for (const auto& c : casos) {
        auto args = c.args;
        // --dir is added to each case, so a folder exists whose contents can be checked.
        args.insert(args.end(), {"--dir", (tmp / "QTEMP").string()});
        const Salida s = EnProceso(args);
        EXPECT_EQ(s.estado, 1) << c.mensaje;
        EXPECT_NE(s.errores.find(c.mensaje), std::string::npos) << s.errores;
        EXPECT_FALSE(fs::exists(tmp / "QTEMP" / "PERIODOS.DBF")) << c.mensaje;
    }
}

TEST(Orden, UnaTablaRetenidaDetieneLaExportacionAntesDeRehacerNinguna)
{
    CarpetaTemporal tmp;
    ASSERT_EQ(Transzentar(tmp, Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"})).estado, 0);
    // The write time of PERIODOS.DBF and the report text from a good export, to compare after the
    // failed one.
    const auto antes = fs::last_write_time(tmp / "QTEMP" / "PERIODOS.DBF");
    const std::string informe = LeerFichero(tmp / "QTEMP" / "informe-exportacion.html");
    // ASIGT stays open for the rest of the test, so it is held during the second export.
    Tabla retenida = Tabla::abrir(tmp / "QTEMP", "ASIGT");
    const Salida s = Transzentar(tmp, Exportar(tmp, kCentro));
    EXPECT_EQ(s.estado, 1);
    EXPECT_NE(s.errores.find("ASIGT"), std::string::npos) << s.errores;
    EXPECT_EQ(s.salida.find("Informe"), std::string::npos);
    // PERIODOS.DBF keeps its earlier write time, so the run stopped before it rewrote any table.
    EXPECT_EQ(fs::last_write_time(tmp / "QTEMP" / "PERIODOS.DBF"), antes);
    // The report of the completed export stays as it was.
    EXPECT_EQ(LeerFichero(tmp / "QTEMP" / "informe-exportacion.html"), informe);
}

TEST(Orden, ElProcesoCompletoEscribeElDocumentoDeHorarios)
{
    CarpetaTemporal tmp;
    fs::create_directories(tmp / "seneca");
    // The copy's name gives the result file name, which is "ResultadoZentar" followed by that
    // name, placed beside it.
    fs::copy_file(kCentro + "seneca.xml", tmp / "seneca" / "centro.xml");
    ASSERT_EQ(Transzentar(tmp, Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"})).estado, 0);
    // The full chain runs in this order: export, then colocar on the same folder, then import.
    ASSERT_EQ(Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {(tmp / "QTEMP").string()}).estado, 0);

    const Salida s = Transzentar(tmp, {"importar", "--dir", (tmp / "QTEMP").string(), "--seneca",
                                       (tmp / "seneca" / "centro.xml").string()});
    ASSERT_EQ(s.estado, 0) << s.errores;
    const fs::path resultado = tmp / "seneca" / "ResultadoZentarcentro.xml";
    const fs::path informe = tmp / "QTEMP" / "informe-importacion.html";
    const fs::path horarios = tmp / "QTEMP" / "horarios.html";
    EXPECT_EQ(s.salida, resultado.string() +
                            "\nProfesores: 8; sesiones regulares: 75; sesiones no regulares: 4\n"
                            "Incidencias: 0\nInforme: " +
                            informe.string() + "\nHorarios: " + horarios.string() + "\nProceso finalizado\n");
    // xmllint must write nothing to stderr for each of the three HTML pages.
    for (const fs::path& html : {tmp / "QTEMP" / "informe-exportacion.html", informe, horarios})
        EXPECT_EQ(Ejecutar(tmp, "xmllint", {"--html", "--noout", html.string()}).errores, "") << html;

    // The timetable command draws the same pictures, wherever it is told.
    const Salida dibujo =
        Transzentar(tmp, {"horario", "--dir", (tmp / "QTEMP").string(), "--salida", (tmp / "otro.html").string()});
    ASSERT_EQ(dibujo.estado, 0) << dibujo.errores;
    EXPECT_EQ(dibujo.salida, (tmp / "otro.html").string() + "\n");
    const std::string pagina = LeerFichero(tmp / "otro.html");
    EXPECT_NE(pagina.find("<h2>Profesor MGL María García López</h2>"), std::string::npos);
    // Pointing horario at a folder that doesn't exist fails with status 1.
    EXPECT_EQ(Transzentar(tmp, {"horario", "--dir", (tmp / "nada").string()}).estado, 1);
    const std::string documento = LeerFichero(resultado);
    // The result document is declared ISO-8859-1.
    EXPECT_EQ(documento.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
    EXPECT_NE(documento.find("<grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"8\">"), std::string::npos);
}

TEST(Orden, ElProcesoCompletoDelCentroDeDosMarcosDaSusCuentas)
{
    CarpetaTemporal tmp;
    fs::create_directories(tmp / "seneca");
    fs::copy_file(kDosMarcos + "seneca.xml", tmp / "seneca" / "centro.xml");
    ASSERT_EQ(EnProceso(Exportar(tmp, kDosMarcos, {"--niveles", kDosMarcos + "niveles.csv", "--marcos", "J1,J2"}))
                  .estado,
              0);
    ASSERT_EQ(Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {(tmp / "QTEMP").string()}).estado, 0);
    const Salida s = EnProceso(
        {"importar", "--dir", (tmp / "QTEMP").string(), "--seneca", (tmp / "seneca" / "centro.xml").string()});
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_NE(s.salida.find("\nProfesores: 8; sesiones regulares: 75; sesiones no regulares: 4\nIncidencias: 0\n"),
              std::string::npos)
        << s.salida;
}

TEST(Orden, ImportarSinPeriodosNoEscribeNada)
{
    CarpetaTemporal tmp;
    fs::create_directories(tmp / "QTEMP");
    const Salida s =
        EnProceso({"importar", "--dir", (tmp / "QTEMP").string(), "--seneca", kCentro + "seneca.xml"});
    // Importing without an earlier export fails with status 1 and writes no result file next to
    // the Séneca file.
    EXPECT_EQ(s.estado, 1);
    EXPECT_FALSE(fs::exists(fs::path(kCentro) / "ResultadoZentarseneca.xml"));
}

TEST(Orden, UnaCopiaTrasladadaUsaLaTablaDeReferenciaDeSuCarpetaDeDatos)
{
    CarpetaTemporal tmp;
    const fs::path programa = tmp / "usr" / "bin";
    // The copy goes into tmp/usr/bin, and the data folder is placed at TRANSZENTAR_DATOS relative
    // to it; lexically_normal folds any ".." in that path.
    const fs::path datos = (programa / TRANSZENTAR_DATOS).lexically_normal();
    fs::create_directories(programa);
    fs::create_directories(datos);
    fs::copy_file(DIR_BIN "/transzentar" SUFIJO_PROGRAMA, programa / ("transzentar" SUFIJO_PROGRAMA));
    fs::copy_file(DIR_BIN "/SENEMATERIAS.DBF", datos / "SENEMATERIAS.DBF");
    const std::string copia = (programa / "transzentar").string();

    // The moved copy finds SENEMATERIAS.DBF in its own data folder; pointing --senematerias at a
    // file that doesn't exist makes it fail and name that file.
    const Salida s = Ejecutar(tmp, copia, Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"}));
    EXPECT_EQ(s.estado, 0) << s.errores;
    const Salida otra =
        Ejecutar(tmp, copia, Exportar(tmp, kCentro, {"--senematerias", (tmp / "NOHAY.DBF").string()}));
    EXPECT_EQ(otra.estado, 1);
    EXPECT_NE(otra.errores.find("NOHAY.DBF"), std::string::npos) << otra.errores;
}

// The lines of one section (".SH NOMBRE") of a manual page, with the hyphens unescaped.
std::string SeccionManual(const std::string& manual, const std::string& seccion)
{
    // roff writes hyphens as "\-", so they are turned back into "-" first. Each ".SH" line
    // switches sections, the wanted section is kept only on an exact match, and the ".SH" line
    // itself is left out.
    std::istringstream lineas(std::regex_replace(manual, std::regex(R"(\\-)"), "-"));
    std::string linea, texto;
    bool dentro = false;
    while (std::getline(lineas, linea)) {
        if (linea.rfind(".SH ", 0) == 0)
            dentro = linea == ".SH " + seccion;
        else if (dentro)
            texto += linea + "\n";
    }
    return texto;
}

bool Nombra(const std::string& texto, const std::string& palabra)
{
    // The word must not be touching a lowercase letter or hyphen on either side, so "--dir"
    // doesn't count inside a longer option name.
    return std::regex_search(texto, std::regex("(^|[^a-z-])" + palabra + "($|[^a-z-])"));
}

TEST(Orden, ElManualDescribeCadaOrdenYOpcionDeLaAyuda)
{
    const std::string manual = LeerFichero(MANUAL_TRANSZENTAR);
    const std::string ordenes = SeccionManual(manual, "ÓRDENES"), opciones = SeccionManual(manual, "OPCIONES");
    std::istringstream ayuda(EnProceso({"--help"}).salida);
    const std::regex orden(R"(^  transzentar ([a-z]+))"), opcion(R"(--[a-z][a-z-]*)");
    int vistas = 0;
    std::string linea;
    while (std::getline(ayuda, linea)) {
        std::smatch m;
        if (std::regex_search(linea, m, orden)) {
            ++vistas;
            // Each command of the help must appear as a ".B name" line in the ÓRDENES section.
            EXPECT_NE(ordenes.find(".B " + m[1].str() + "\n"), std::string::npos) << "orden " << m[1];
        }
        for (std::sregex_iterator i(linea.begin(), linea.end(), opcion), fin; i != fin; ++i, ++vistas)
            EXPECT_TRUE(Nombra(opciones, i->str())) << "opción " << i->str();
    }
    // vistas counts the commands and options checked, so an empty or unreadable help can't pass
    // with no checks made.
    EXPECT_GE(vistas, 10); // the usage text was read
}

} // namespace
