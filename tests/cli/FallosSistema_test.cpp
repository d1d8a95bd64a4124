/*
 * Checks, on POSIX systems, how the program reports file-system failures and what it leaves behind
 * afterwards. The cases are a working folder that is a file or cannot be written, a missing levels
 * file, an unreadable journal, and a file-size limit reached while tables are copied. Most tests
 * first run a full export with Preparar as the test's own user. They then run the failing command
 * through Transzentar without privileges, where permission bits are not bypassed as they are for a
 * privileged user. Each test compares the exact standard error and exit status, and the folder's
 * bytes before and after.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the command without privileges; its standard error, "|salida=" and its exit status.
std::string Transzentar(std::vector<std::string> args)
{
    // execv takes the program to run from argv[0], so the binary path must come first.
    args.insert(args.begin(), DIR_BIN "/transzentar");
    return SinPrivilegios([&] {
        // The pointers point into the strings of args, which is captured by reference and stays
        // alive until execv replaces the process.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // execv needs the argument array to end with a null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // execv returns only if it could not start the program; 127 is the shell's usual status
        // for a command that could not be run.
        return 127;
    });
}

// Runs a program with its arguments as the test's own user; its exit status.
int Preparar(const std::vector<std::string>& args)
{
    // Each argument is wrapped in single quotes so spaces in temporary paths reach the shell as
    // one word; the arguments must therefore not contain a single quote themselves.
    std::string linea;
    for (const std::string& a : args)
        linea += "'" + a + "' ";
    // All output is discarded; callers only compare the status std::system returns against 0.
    return std::system((linea + ">/dev/null 2>&1").c_str());
}

// Only the write bits are removed, so the folder can still be listed and entered, but nothing can
// be created in it.
void SoloLectura(const fs::path& carpeta)
{
    fs::permissions(carpeta, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Maps each name Contenido gives for the folder to that file's bytes, so two states of a folder
// can be compared with one equality check.
std::map<std::string, std::string> Bytes(const fs::path& carpeta)
{
    std::map<std::string, std::string> bytes;
    for (const std::string& nombre : Contenido(carpeta))
        bytes[nombre] = LeerFichero(carpeta / nombre);
    return bytes;
}

// The list has no program path, which suits Transzentar here; callers that use Preparar insert the
// path themselves. The levels file is the last argument, which the first test replaces.
std::vector<std::string> Exportar(const fs::path& qtemp)
{
    return {"exportar",
            "--dir",
            qtemp.string(),
            "--seneca",
            (kCentroEjemplo / "seneca.xml").string(),
            "--planificacion",
            (kCentroEjemplo / "planificacion.xml").string(),
            "--niveles",
            (kCentroEjemplo / "niveles.csv").string()};
}

// The three cases are a plain file used as the folder, a missing folder inside a read-only one,
// and a path that runs through a file. Each must name the full path and the reason, and exit with
// status 1.
TEST(FallosSistema, LaOrdenNombraLaCarpetaOElFicheroYElMotivoEnCastellano)
{
    CarpetaTemporal tmp;
    EscribirFichero(tmp / "fichero", "no soy una carpeta");
    fs::create_directories(tmp / "cerrada");
    // QTEMP does not exist yet, and it cannot be created inside this folder.
    SoloLectura(tmp / "cerrada");
    struct Caso {
        std::vector<std::string> args;
        std::string mensaje;
    };
    const Caso casos[] = {
        {Exportar(tmp / "fichero"),
         "No se puede usar la carpeta de trabajo " + (tmp / "fichero").string() + ": no es una carpeta.\n"},
        {Exportar(tmp / "cerrada" / "QTEMP"), "No se puede usar la carpeta de trabajo " +
                                                  (tmp / "cerrada" / "QTEMP").string() +
                                                  ": sin permiso de escritura.\n"},
        {Exportar(tmp / "fichero" / "QTEMP"), "No se puede usar la carpeta de trabajo " +
                                                  (tmp / "fichero" / "QTEMP").string() + ": no es una carpeta.\n"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Transzentar(c.args), c.mensaje + "|salida=1");
    std::vector<std::string> sinNiveles = Exportar(tmp / "QTEMP");
    // The last argument is the levels file; it is pointed at a path that does not exist.
    sinNiveles.back() = (tmp / "falta.csv").string();
    EXPECT_EQ(Transzentar(sinNiveles), "No se puede leer el fichero de niveles " + (tmp / "falta.csv").string() +
                                           ": no existe.\n|salida=1");
}

TEST(FallosSistema, UnaCarpetaDeTrabajoDeSoloLecturaNoPierdeNingunaTabla)
{
    CarpetaTemporal tmp;
    const fs::path qtemp = tmp / "QTEMP";
    std::vector<std::string> exportar = Exportar(qtemp);
    // Preparar runs a whole command line, so the program path is put in front here.
    exportar.insert(exportar.begin(), DIR_BIN "/transzentar");
    ASSERT_EQ(Preparar(exportar), 0);
    const auto antes = Bytes(qtemp);
    // The folder is made read-only only after the export has filled it. The second export must
    // refuse before it writes anything, leaving every byte as it was.
    SoloLectura(qtemp);
    EXPECT_EQ(Transzentar(Exportar(qtemp)), "No se puede escribir en la carpeta de trabajo " + qtemp.string() +
                                                ": sin permiso de escritura; no se ha tocado ninguna tabla.\n"
                                                "|salida=1");
    EXPECT_EQ(Bytes(qtemp), antes);
}

TEST(FallosSistema, LaImportacionEnUnaCarpetaDeSoloLecturaNoDejaNada)
{
    CarpetaTemporal tmp;
    const fs::path qtemp = tmp / "QTEMP", seneca = tmp / "seneca" / "seneca.xml";
    std::vector<std::string> exportar = Exportar(qtemp);
    exportar.insert(exportar.begin(), DIR_BIN "/transzentar");
    ASSERT_EQ(Preparar(exportar), 0);
    ASSERT_EQ(Preparar({DIR_HERRAMIENTAS "/colocar", qtemp.string()}), 0);
    fs::create_directories(seneca.parent_path());
    fs::copy_file(kCentroEjemplo / "seneca.xml", seneca);
    // The Séneca folder cannot be written, so the result document cannot be saved beside
    // seneca.xml.
    SoloLectura(seneca.parent_path());
    EXPECT_EQ(Transzentar({"importar", "--dir", qtemp.string(), "--seneca", seneca.string()}),
              "No se puede guardar el fichero " + (seneca.parent_path() / "ResultadoZentarseneca.xml").string() +
                  ": sin permiso de escritura\n|salida=1");
    // Only seneca.xml may remain, so no partial or provisional result file is left in that folder.
    EXPECT_EQ(Contenido(seneca.parent_path()), std::set<std::string>{"seneca.xml"});
}

// A journal the user cannot read is never taken for none: the folder may be half changed.
TEST(FallosSistema, UnDiarioIlegibleSeRechazaNoSeIgnora)
{
    CarpetaTemporal tmp;
    const fs::path qtemp = tmp / "QTEMP";
    std::vector<std::string> exportar = Exportar(qtemp);
    exportar.insert(exportar.begin(), DIR_BIN "/transzentar");
    ASSERT_EQ(Preparar(exportar), 0);
    // A well-formed journal is planted first, so the only failure is the read itself.
    EscribirFichero(qtemp / ".transzentar-publicacion", "TRANSZENTAR-PUBLICACION 2\nBORRAR\nPROFT.MDX\nFIN\n");
    // With no permission bits, the unprivileged run can see that the journal exists but cannot
    // open it; the message must report this, not act as if there were no journal.
    fs::permissions(qtemp / ".transzentar-publicacion", fs::perms::none);
    EXPECT_EQ(Transzentar({"ver", "--dir", qtemp.string(), "PROFT.DBF"}),
              "No se puede leer el fichero " + (qtemp / ".transzentar-publicacion").string() +
                  " que dejó una ejecución interrumpida: sin permiso de lectura. Las tablas de la carpeta pueden "
                  "estar a medio cambiar: resuelva el problema y vuelva a intentarlo; no se ha leído ni escrito "
                  "nada más.\n|salida=1");
}

// A disk that fills while the export copies the working tables (here a limit on the size of any file it
// writes) stops it before anything changes, and its provisional folder goes with it.
TEST(FallosSistema, UnaExportacionQueNoPuedeCopiarLasTablasNoDejaLaCarpetaProvisional)
{
    CarpetaTemporal tmp;
    const fs::path qtemp = tmp / "QTEMP";
    std::vector<std::string> args = Exportar(qtemp);
    args.insert(args.begin(), DIR_BIN "/transzentar");
    ASSERT_EQ(Preparar(args), 0);
    const auto antes = Bytes(qtemp);
    const std::string resultado = EnProcesoHijo([&] {
        // Soft and hard limits are both 1000 bytes, so any write that would make a file larger
        // than that fails.
        const rlimit limite{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        ::signal(SIGXFSZ, SIG_IGN);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        return 127;
    });
    EXPECT_THAT(resultado, ::testing::HasSubstr("No se pudo copiar la tabla "));
    EXPECT_THAT(resultado, ::testing::EndsWith("|salida=1"));
    EXPECT_EQ(Bytes(qtemp), antes);
    EXPECT_FALSE(fs::exists(qtemp / ".transzentar-exportacion"));
}

} // namespace
