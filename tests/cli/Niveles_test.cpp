/*
 * Tests the "niveles" command and the levels file that the export reads through --niveles. The
 * command prints a semicolon-separated file with a byte-order mark. After an export that file
 * shows the levels kept in CURSOST2, and the export takes it back unchanged. Other cases check the
 * encodings the export reads, and the rejection of values that are too long or can't be stored in
 * Windows-1252, which happens before any table is written. The last cases check the warning for
 * keys that match no Séneca course, which names at most twenty lines.
 */
#include "cli/EjecutarOrden.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Key and name of each of the three courses of the sample Séneca file, in pairs, so kCursos[2*i]
// is a key and kCursos[2*i+1] its name; the expected rows of the generated file are built from
// them.
const std::string kCursos[] = {"6001", "1º de Educación Secundaria Obligatoria",
                               "6002", "2º de Educación Secundaria Obligatoria",
                               "6003", "1º de Bachillerato (Ciencias y Tecnología)"};

// An export of the sample school with its levels from the file given, none recovered.
std::vector<std::string> ExportarSinRecuperar(const CarpetaTemporal& tmp, const fs::path& niveles)
{
    // --no-recuperar keeps the export from taking levels back from an earlier run, so every level
    // comes from the given file alone.
    return Exportar(tmp, kCentro, {"--no-recuperar", "--niveles", niveles.string()});
}

// The rows of CURSOST.DBF as printed by "ver", used to find the level that was stored for a
// course.
std::string Cursost(const CarpetaTemporal& tmp)
{
    // Only standard output is kept; if the table is missing the text just lacks the row looked
    // for, and the caller's check fails.
    return EnProceso({"ver", "--dir", (tmp / "QTEMP").string(), "CURSOST.DBF"}).salida;
}

} // namespace

TEST(Niveles, EscribeElFicheroListoParaRellenarQueLaExportacionAcepta)
{
    CarpetaTemporal tmp;
    const std::vector<std::string> niveles = {"niveles", "--seneca", kCentro + "seneca.xml", "--dir",
                                              (tmp / "QTEMP").string()};
    // Before any export nothing is known of the levels, so each row carries only the key and the
    // name, with NIVEL and CURSO empty (key;;;name).
    Salida s = Transzentar(tmp, niveles);
    ASSERT_EQ(s.estado, 0) << s.errores;
    // UTF-8 with its byte-order mark, which Excel needs to read it as UTF-8.
    EXPECT_EQ(s.salida, "\xEF\xBB\xBF"
                        "CLAVE;NIVEL;CURSO;ESTUDIOS\n" +
                            kCursos[0] + ";;;" + kCursos[1] + "\n" + kCursos[2] + ";;;" + kCursos[3] + "\n" +
                            kCursos[4] + ";;;" + kCursos[5] + "\n");

    // After an export the levels it saved in CURSOST2 are filled in.
    ASSERT_EQ(Transzentar(tmp, ExportarSinRecuperar(tmp, kCentro + "niveles.csv")).estado, 0);
    // The same command after the export reads the levels it saved, so NIVEL and CURSO are filled
    // in for each of the three courses.
    s = Transzentar(tmp, niveles);
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida, "\xEF\xBB\xBF"
                        "CLAVE;NIVEL;CURSO;ESTUDIOS\n" +
                            kCursos[0] + ";ESO;1;" + kCursos[1] + "\n" + kCursos[2] + ";ESO;2;" + kCursos[3] +
                            "\n" + kCursos[4] + ";BCT;1;" + kCursos[5] + "\n");

    // The file is accepted as it is, its fourth column ignored.
    EscribirFichero(tmp / "niveles.csv", s.salida);
    // The generated text, byte-order mark and four columns included, goes straight back in as the
    // levels file, and no warning may appear.
    s = Transzentar(tmp, ExportarSinRecuperar(tmp, tmp / "niveles.csv"));
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.errores, "");

    // Handing the planning file where the Séneca one is expected fails with status 1 and a message
    // saying which file it is.
    s = Transzentar(tmp, {"niveles", "--seneca", kCentro + "planificacion.xml"});
    EXPECT_EQ(s.estado, 1);
    EXPECT_NE(s.errores.find("es el fichero de PLANIFICACIÓN"), std::string::npos) << s.errores;
}

TEST(Niveles, LeeUtf8ConOSinBomYWindows1252)
{
    // Each case must end with "ESÓ" stored for course 6001: plain UTF-8; UTF-8 with a byte-order
    // mark and CRLF line ends; and Windows-1252 with no header line and no final newline, where
    // the Ó is one byte.
    const struct {
        std::string nombre, contenido;
    } casos[] = {
        {"UTF-8", "CLAVE;NIVEL;CURSO\n6001;ESÓ;1\n6002;ESO;2\n6003;BCT;1\n"},
        {"UTF-8 con BOM y CRLF", "\xEF\xBB\xBF"
                                 "CLAVE;NIVEL;CURSO\r\n6001;ESÓ;1\r\n6002;ESO;2\r\n6003;BCT;1\r\n"},
        {"Windows-1252", "6001;ES\xD3;1\n6002;ESO;2\n6003;BCT;1"},
    };
    for (const auto& c : casos) {
        CarpetaTemporal tmp;
        EscribirFichero(tmp / "niveles.csv", c.contenido);
        const Salida s = EnProceso(ExportarSinRecuperar(tmp, tmp / "niveles.csv"));
        ASSERT_EQ(s.estado, 0) << c.nombre << ": " << s.errores;
        // The fragment fixes the column order of CURSOST as seen here: NIVEL, CURSO and then the
        // key.
        EXPECT_NE(Cursost(tmp).find(";ESÓ;1;6001;"), std::string::npos) << c.nombre << ": " << Cursost(tmp);
    }
}

// A value is never cut nor turned into '?': the export stops before any table is touched.
TEST(Niveles, RechazaLoQueNoCabeNombrandoLaLinea)
{
    // The messages give the field widths: NIVEL takes 5 characters and CURSO 3; "NIVELES" stands
    // where the message names the file.
    const struct {
        std::string contenido, mensaje;
    } casos[] = {
        {"CLAVE;NIVEL;CURSO\n6001;BACHILLERATO LARGO;1\n",
         "Línea 2 del fichero de niveles NIVELES: el NIVEL «BACHILLERATO LARGO» tiene 18 caracteres y el campo "
         "solo "
         "admite 5"},
        {"6001;ESO;1234\n",
         "Línea 1 del fichero de niveles NIVELES: el CURSO «1234» tiene 4 caracteres y el campo "
         "solo admite 3"},
        {"6001;ESO;1\n6002;ESΩ;2\n", "Línea 2 del fichero de niveles NIVELES: «6002;ESΩ;2» tiene un carácter que "
                                     "las tablas (Windows-1252) no pueden guardar"},
        {"6001;ESO\n", "Línea 1 del fichero de niveles NIVELES: se esperaban los valores CLAVE;NIVEL;CURSO"},
    };
    for (const auto& c : casos) {
        CarpetaTemporal tmp;
        const fs::path fichero = tmp / "niveles.csv";
        EscribirFichero(fichero, c.contenido);
        const Salida s = EnProceso(ExportarSinRecuperar(tmp, fichero));
        EXPECT_EQ(s.estado, 1) << c.contenido;
        std::string mensaje = c.mensaje;
        // "NIVELES" is 7 characters long, and it is replaced by the real path, because the message
        // names the file by its path.
        mensaje.replace(mensaje.find("NIVELES"), 7, fichero.string());
        EXPECT_NE(s.errores.find(mensaje), std::string::npos) << s.errores;
        // Not even the QTEMP folder exists, so the export stopped before writing anything.
        EXPECT_FALSE(fs::exists(tmp / "QTEMP")) << c.contenido;
    }
}

TEST(Niveles, AvisaDeLasClavesQueNoSonCursosYSigue)
{
    CarpetaTemporal tmp;
    EscribirFichero(tmp / "niveles.csv", "CLAVE;NIVEL;CURSO\n6001;ESO;1\n6002;ESO;2\n6003;BCT;1\n6009;ESO;3\n");
    const Salida s = EnProceso(ExportarSinRecuperar(tmp, tmp / "niveles.csv"));
    // An unknown key is only a warning: the other three courses have levels, so the export still
    // succeeds.
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.errores, "Aviso: estas líneas del fichero de niveles no tienen la clave de ningún curso del "
                         "fichero de Séneca; se pasan por alto:\n  línea 5: «6009»\n");
}

// However long the file, the warning names 20 lines and counts the rest.
TEST(Niveles, LasClavesDesconocidasSeListanHastaVeinte)
{
    // ajenas is how many unknown keys the file holds, listadas how many the warning should name,
    // and cola the closing count line, if any.
    const struct {
        std::string nombre;
        int ajenas, listadas;
        std::string cola;
    } casos[] = {
        {"pocas", 2, 2, ""},
        {"justo veinte", 20, 20, ""},
        {"una de más", 21, 20, "  y 1 más\n"},
        {"muchas", 45, 20, "  y 25 más\n"},
    };
    for (const auto& c : casos) {
        CarpetaTemporal tmp;
        // Course 6003 is left without a level, so that the export stops right after the warning.
        std::string niveles = "CLAVE;NIVEL;CURSO\n6001;ESO;1\n6002;ESO;2\n";
        std::string esperado = "Aviso: estas líneas del fichero de niveles no tienen la clave de ningún curso del "
                               "fichero de Séneca; se pasan por alto:\n";
        for (int i = 0; i < c.ajenas; ++i) {
            const std::string clave = std::to_string(8000 + i);
            niveles += clave + ";ESO;3\n";
            if (i < c.listadas) esperado += "  línea " + std::to_string(i + 4) + ": «" + clave + "»\n";
        }
        EscribirFichero(tmp / "niveles.csv", niveles);
        const Salida s = EnProceso(ExportarSinRecuperar(tmp, tmp / "niveles.csv"));
        // Status 3 is the missing-data stop caused by 6003. rfind(…, 0) == 0 checks that stderr
        // begins with the full warning, then the tail, then the missing-data line.
        EXPECT_EQ(s.estado, 3) << c.nombre;
        EXPECT_EQ(s.errores.rfind(esperado + c.cola + "¡Atención! Falta algún Dato\n", 0), 0u)
            << c.nombre << ": " << s.errores;
    }
}
