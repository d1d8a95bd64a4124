/*
 * Checks that the transzentar command refuses each user mistake with status 1 and a message that
 * names it. The mistakes are wrong or swapped input files, foreign XML, another school year, an
 * empty or missing SOLUC, a wrongly declared encoding, and devices or pipes given as files. One
 * CentroImportado is built by exporting, placing and importing the sample school. Each case works
 * on a recursive copy of it: preparar changes the copy and returns the arguments, the folder is
 * snapshotted, then the command runs. Two cases with correct files act as controls and must
 * succeed.
 */
#include "orden/EjecutarOrden.h"

#include "data/Tabla.h"
#include "text/Texto.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contenido(const fs::path& carpeta)
{
    // Keys are paths relative to the folder, so copies in different temporary folders can be
    // compared.
    std::map<std::string, std::string> ficheros;
    for (const auto& entrada : fs::recursive_directory_iterator(carpeta))
        if (entrada.is_regular_file())
            ficheros[fs::relative(entrada.path(), carpeta).string()] = LeerFichero(entrada.path());
    return ficheros;
}

// The sample school exported, placed and imported once: a working folder with every table and SOLUC, and
// beside the Séneca file the earlier result. The input files live in "seneca" inside the working folder.
class CentroImportado {
public:
    CentroImportado()
    {
        // The input files live inside QTEMP, so the byte-for-byte snapshot covers them as well.
        fs::create_directories(qtemp() / "seneca");
        for (const char* fichero : {"seneca.xml", "planificacion.xml"})
            fs::copy_file(kCentro + fichero, qtemp() / "seneca" / fichero);
        // EXPECT is used instead of ASSERT because gtest's fatal assertions cannot be used in a
        // constructor; a failure is recorded and construction carries on.
        EXPECT_EQ(
            Transzentar(tmp, {"exportar", "--dir", qtemp().string(), "--seneca", seneca().string(),
                              "--planificacion", planificacion().string(), "--niveles", kCentro + "niveles.csv"})
                .estado,
            0);
        EXPECT_EQ(Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {qtemp().string()}).estado, 0);
        EXPECT_EQ(Transzentar(tmp, importar()).estado, 0);
        // The first import leaves the earlier result beside the Séneca file, and the rejected runs
        // must not touch it.
        EXPECT_TRUE(fs::exists(qtemp() / "seneca" / "ResultadoZentarseneca.xml"));
    }
    // A copy of another one's working folder, to spoil without harm.
    explicit CentroImportado(const CentroImportado& modelo)
    {
        // tmp is not in the initialiser list, so this copy creates its own new temporary folder
        // and copies the model's QTEMP into it recursively.
        fs::copy(modelo.qtemp(), qtemp(), fs::copy_options::recursive);
    }
    fs::path qtemp() const { return tmp / "QTEMP"; }
    fs::path seneca() const { return qtemp() / "seneca" / "seneca.xml"; }
    fs::path planificacion() const { return qtemp() / "seneca" / "planificacion.xml"; }
    std::vector<std::string> importar(const fs::path& fichero = {}) const
    {
        return {"importar", "--dir", qtemp().string(), "--seneca",
                (fichero.empty() ? seneca() : fichero).string()};
    }
    std::vector<std::string> exportar(const fs::path& sen, const fs::path& plan,
                                      std::vector<std::string> mas = {}) const
    {
        // Unlike the constructor's export, no --niveles option is added here unless mas supplies
        // one; mas goes after the fixed options.
        std::vector<std::string> args = {"exportar",   "--dir",           qtemp().string(), "--seneca",
                                         sen.string(), "--planificacion", plan.string()};
        args.insert(args.end(), mas.begin(), mas.end());
        return args;
    }

    CarpetaTemporal tmp;
};

void CrearSoluc(const fs::path& carpeta, const Filas& filas)
{
    // Any existing SOLUC is removed and a new one with PROF, DIA and HORA fields is created;
    // passing {} gives a table with no rows.
    Tabla::borrar(carpeta, "SOLUC");
    CrearTablaPrueba(carpeta, "SOLUC", {CampoCaracter("PROF", 10), CampoEntero("DIA"), CampoEntero("HORA")},
                     filas);
}

// Well-formed XML of another module with unrelated sections: neither a Séneca nor a planning file.
const std::string kAjeno =
    "<?xml version=\"1.0\"?><SERVICIO modulo=\"NOMINAS\"><BLOQUE_DATOS>"
    "<grupo_datos seq=\"FACTURAS\"><grupo_datos seq=\"F_1\"><dato nombre_dato=\"X\">1</dato>"
    "<dato nombre_dato=\"Y\">2</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>";

} // namespace

// Each mistake is refused with status 1 and a message that names it, before any table, CURSOST2 or the
// earlier result is touched: every file of the working folder is left byte for byte as it was.
TEST(Rechazos, CadaErrorDelUsuarioSeRechazaSinTocarNingunFichero)
{
    struct Caso {
        std::string nombre;
        std::function<std::vector<std::string>(const CentroImportado&)> preparar; // returns the arguments
        std::string mensaje;                                                      // empty: the run succeeds
    };
    // Each case runs in this order on its own copy; the first two are the controls.
    const Caso casos[] = {
        {"ficheros correctos, importación", [](const CentroImportado& c) { return c.importar(); }, ""},
        {"ficheros correctos, exportación",
         [](const CentroImportado& c) { return c.exportar(c.seneca(), c.planificacion()); }, ""},
        {"importación con el fichero de planificación",
         [](const CentroImportado& c) { return c.importar(c.planificacion()); }, "es el fichero de PLANIFICACIÓN"},
        {"exportación con los ficheros intercambiados",
         [](const CentroImportado& c) { return c.exportar(c.planificacion(), c.seneca()); },
         "Parece que se han intercambiado los ficheros"},
        {"exportación con el de Séneca dos veces",
         [](const CentroImportado& c) { return c.exportar(c.seneca(), c.seneca()); }, "es un fichero de SÉNECA"},
        {"exportación con el de planificación dos veces",
         [](const CentroImportado& c) { return c.exportar(c.planificacion(), c.planificacion()); },
         "es el fichero de PLANIFICACIÓN"},
        {"XML ajeno como fichero de Séneca",
         [](const CentroImportado& c) {
             // ajeno.xml is written into tmp, outside QTEMP, so it is not part of the snapshot.
             EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
             return c.exportar(c.tmp / "ajeno.xml", c.planificacion());
         },
         "no es la exportación de SÉNECA para horarios"},
        {"XML ajeno como fichero de planificación",
         [](const CentroImportado& c) {
             EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
             return c.exportar(c.seneca(), c.tmp / "ajeno.xml");
         },
         "no es un fichero de Planificación"},
        {"XML ajeno al importar",
         [](const CentroImportado& c) {
             EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
             return c.importar(c.tmp / "ajeno.xml");
         },
         "no es la exportación de SÉNECA para horarios"},
        {"fichero de Séneca de otro curso",
         [](const CentroImportado& c) {
             const std::string texto = LeerFichero(c.seneca());
             // Every ">2026<" becomes ">2025<", so the file's year no longer matches the year of
             // the working tables made from the original file.
             EscribirFichero(c.seneca(), std::regex_replace(texto, std::regex(">2026<"), ">2025<"));
             return c.importar();
         },
         "las tablas de trabajo son del curso 2026 y el fichero de Séneca del curso 2025"},
        {"SOLUC vacía",
         [](const CentroImportado& c) {
             CrearSoluc(c.qtemp(), {});
             return c.importar();
         },
         "SOLUC no contiene ninguna sesión de los profesores de las tablas de trabajo: calcule antes el horario"},
        {"SOLUC de otro centro",
         [](const CentroImportado& c) {
             // The case expects these two teacher codes to match no teacher of the working tables.
             CrearSoluc(c.qtemp(), {{"XYZ", "1", "1"}, {"QQQ", "2", "3"}});
             return c.importar();
         },
         "SOLUC no contiene ninguna sesión"},
        {"sin SOLUC",
         [](const CentroImportado& c) {
             // With no SOLUC at all, the message asks for the timetable to be computed first.
             Tabla::borrar(c.qtemp(), "SOLUC");
             return c.importar();
         },
         "QTEMP: calcule antes el horario con Quintara"},
        {"Séneca en UTF-8 declarado ISO-8859-1, al importar",
         [](const CentroImportado& c) {
             // The file's Windows-1252 bytes are rewritten as UTF-8 while its declaration still
             // says ISO-8859-1; the import's message quotes a misread word and its line.
             EscribirFichero(c.seneca(), AnsiAUtf8(LeerFichero(c.seneca())));
             return c.importar();
         },
         "«mañana», en la línea 7, se leería «maÃ±ana»"},
        {"Séneca en UTF-8 declarado ISO-8859-1, al exportar",
         [](const CentroImportado& c) {
             EscribirFichero(c.seneca(), AnsiAUtf8(LeerFichero(c.seneca())));
             return c.exportar(c.seneca(), c.planificacion());
         },
         "declara la codificación ISO-8859-1 pero su texto está guardado en UTF-8"},
        {"un dispositivo como fichero de Séneca",
         [](const CentroImportado& c) { return c.exportar("/dev/null", c.planificacion()); },
         "«/dev/null» no es un fichero (es un dispositivo)"},
        {"una tubería como fichero de planificación",
         [](const CentroImportado& c) {
             // mkfifo creates a named pipe in tmp, outside QTEMP; the expected message refuses it
             // by its file type.
             mkfifo((c.tmp / "tuberia").c_str(), 0600);
             return c.exportar(c.seneca(), c.tmp / "tuberia");
         },
         "tuberia» no es un fichero (es una tubería con nombre)"},
        {"una tubería al importar",
         [](const CentroImportado& c) {
             mkfifo((c.tmp / "tuberia").c_str(), 0600);
             return c.importar(c.tmp / "tuberia");
         },
         "no es un fichero"},
    };
    // The model is built only once; each case copies it.
    const CentroImportado modelo;
    for (const Caso& c : casos) {
        const CentroImportado centro(modelo);
        const std::vector<std::string> args = c.preparar(centro);
        // The snapshot follows preparar, so it already includes that case's own changes.
        const auto antes = Contenido(centro.qtemp());
        const Salida s = Transzentar(centro.tmp, args);
        if (c.mensaje.empty()) {
            EXPECT_EQ(s.estado, 0) << c.nombre << ": " << s.errores;
            continue;
        }
        EXPECT_EQ(s.estado, 1) << c.nombre << ": " << s.errores;
        EXPECT_NE(s.errores.find(c.mensaje), std::string::npos) << c.nombre << ": " << s.errores;
        // The recursive comparison also covers the Séneca folder and the earlier result beside it.
        EXPECT_TRUE(Contenido(centro.qtemp()) == antes) << c.nombre;
    }
}
