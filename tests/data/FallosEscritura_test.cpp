/*
 * Checks that each way of replacing an existing file (a rebuilt table, a modified table, an ini
 * key and an XML document) leaves the earlier file byte for byte when a disk call fails, when the
 * folder is read-only or when the folder vanishes, and that the error names the path and the
 * reason. Escrituras pairs a preparar that lays down the earlier file with an escribir that
 * replaces it. The tests run preparar, take the folder's names and bytes, run escribir under the
 * failure and compare with ComprobarIntacto. Further tests cover when a rebuilt table takes the
 * old one's place, which abandoned temporaries are removed, and the permissions a written file
 * gets.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "base/Error.h"
#include "data/ArchivoIni.h"
#include "data/DocumentoXml.h"
#include "data/EscrituraSegura.h"
#include "data/Tabla.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The same two fields serve the earlier tables made by CrearTablaPrueba and the tables written
// over them, so a rebuild keeps the layout.
const std::vector<Campo> kCampos = {CampoCaracter("ABREV", 10), CampoEntero("N")};

// One way of writing a file that already exists: how to make the earlier one, and how to replace it.
struct Escritura {
    // que labels every assertion; fichero is the name, relative to the folder, that the failure
    // message must contain as a full path.
    const char* que;
    const char* fichero;
    std::function<void(const fs::path&)> preparar;
    std::function<void(const fs::path&)> escribir; // throws Error on failure
};

std::vector<Escritura> Escrituras()
{
    // Appends cuantas rows, each stored by grabar, with ABREV "A0", "A1"… and N "0", "1"…; the
    // rebuild writes 30 of them.
    const auto filas = [](Tabla& tabla, int cuantas) {
        for (int i = 0; i < cuantas; ++i) {
            tabla.agregar();
            tabla.fijar("ABREV", "A" + std::to_string(i));
            tabla.fijar("N", std::to_string(i));
            tabla.grabar();
        }
    };
    // The earlier table has two rows and an AULAT.MDX beside it, so the intact check also covers
    // the index file.
    const auto tablaPrevia = [](const fs::path& carpeta) {
        CrearTablaPrueba(carpeta, "AULAT", kCampos, {{"VIEJA", "1"}, {"OTRA", "2"}});
        EscribirFichero(carpeta / "AULAT.MDX", "indice");
    };
    return {
        {"tabla rehecha", "AULAT.DBF", tablaPrevia,
         [=](const fs::path& carpeta) {
             Tabla tabla = Tabla::rehacer(carpeta, "AULAT", kCampos);
             filas(tabla, 30);
             tabla.cerrar();
         }},
        {"tabla modificada", "AULAT.DBF", tablaPrevia,
         [=](const fs::path& carpeta) {
             Tabla tabla = Tabla::abrir(carpeta, "AULAT");
             filas(tabla, 3);
             tabla.cerrar();
         }},
        {"archivo de configuración", "Quintara.ini",
         [](const fs::path& carpeta) {
             EscribirFichero(carpeta / "Quintara.ini", "[Transformadores]\r\nTransformado=0\r\n");
         },
         [](const fs::path& carpeta) {
             FijarClaveIni(carpeta / "Quintara.ini", "Transformadores", "Transformado", "1");
         }},
        {"documento XML", "ResultadoZentarseneca.xml",
         [](const fs::path& carpeta) {
             // seneca.xml is only the source that is loaded; the result file is the one that is
             // replaced.
             EscribirFichero(carpeta / "seneca.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SERVICIO/>");
             EscribirFichero(carpeta / "ResultadoZentarseneca.xml", "<anterior/>");
         },
         [](const fs::path& carpeta) {
             DocumentoXml doc = DocumentoXml::cargar(carpeta / "seneca.xml");
             doc.crearRaiz("SERVICIO", {{"modulo", "HORARIOS"}});
             doc.guardar(carpeta / "ResultadoZentarseneca.xml");
         }},
    };
}

// The earlier file stays byte for byte and nothing is left beside it.
void ComprobarIntacto(const fs::path& carpeta, const std::set<std::string>& antes,
                      const std::map<std::string, std::string>& bytes, const std::string& que)
{
    // Comparing the set of names catches a temporary left behind or an index removed; comparing
    // the bytes then catches any partial overwrite.
    EXPECT_EQ(Contenido(carpeta), antes) << que;
    for (const auto& [nombre, contenido] : bytes)
        EXPECT_EQ(LeerFichero(carpeta / nombre), contenido) << que << ": " << nombre;
}

TEST(FallosEscritura, UnFalloDelDiscoDejaElFicheroAnteriorIntacto)
{
    struct Caso {
        FalloInyectado::Llamada llamada;
        int error;
        const char* motivo;
    };
    // Each case names the call where the failure is injected, the errno it returns and the reason
    // that must follow ": " in the message.
    const Caso casos[] = {
        {FalloInyectado::Llamada::Escribir, ENOSPC, kDiscoLleno.c_str()},
#ifdef EDQUOT // not on every system
        {FalloInyectado::Llamada::Escribir, EDQUOT, "cuota de disco agotada"},
#endif
        {FalloInyectado::Llamada::Sincronizar, EIO, "error de lectura o escritura en el disco"},
        {FalloInyectado::Llamada::Renombrar, EACCES, "sin permiso de escritura"},
        {FalloInyectado::Llamada::Renombrar, EROFS, "el disco es de solo lectura"},
    };
    // Every write meets every failure, each time in a fresh temporary folder.
    for (const Escritura& escritura : Escrituras())
        for (const Caso& c : casos) {
            CarpetaTemporal carpeta;
            escritura.preparar(carpeta.ruta());
            const auto antes = Contenido(carpeta.ruta());
            const auto bytes = BytesDe(carpeta.ruta());
            const std::string que = std::string(escritura.que) + ", " + c.motivo;
            std::string mensaje;
            {
                // The injection lives only in this block, so the retry below runs without it;
                // veces() > 0 shows the failing call was actually reached, without which the test
                // would pass having tested nothing.
                FalloInyectado fallo(c.llamada, c.error);
                mensaje = MensajeDe([&] { escritura.escribir(carpeta.ruta()); });
                EXPECT_GT(fallo.veces(), 0) << que;
            }
            EXPECT_NE(mensaje.find((carpeta / escritura.fichero).string()), std::string::npos) << que << mensaje;
            EXPECT_NE(mensaje.find(std::string(": ") + c.motivo), std::string::npos) << que << ": " << mensaje;
            ComprobarIntacto(carpeta.ruta(), antes, bytes, que);
            EXPECT_NO_THROW(escritura.escribir(carpeta.ruta())) << que; // the same write works once the disk does
        }
}

TEST(FallosEscritura, UnaCarpetaDeSoloLecturaSeNombraYNoSeToca)
{
    for (const Escritura& escritura : Escrituras()) {
        CarpetaTemporal carpeta;
        escritura.preparar(carpeta.ruta());
        const auto antes = Contenido(carpeta.ruta());
        const auto bytes = BytesDe(carpeta.ruta());
        // First sets 0755, then removes every write bit, leaving the folder at 0555.
        fs::permissions(carpeta.ruta(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(carpeta.ruta(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // The lambda prints the message to std::cerr and returns 1; the returned text is expected
        // to hold that message and "|salida=1".
        const std::string salida = SinPrivilegios([&] {
            std::cerr << MensajeDe([&] { escritura.escribir(carpeta.ruta()); });
            return 1;
        });
        // Owner write is given back before the checks, so the folder can be changed again once the
        // test is done.
        fs::permissions(carpeta.ruta(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_NE(salida.find((carpeta / escritura.fichero).string()), std::string::npos) << salida;
        EXPECT_NE(salida.find(": sin permiso de escritura"), std::string::npos) << escritura.que << ": " << salida;
        EXPECT_NE(salida.find("|salida=1"), std::string::npos) << salida;
        ComprobarIntacto(carpeta.ruta(), antes, bytes, escritura.que);
    }
}

TEST(FallosEscritura, UnaCarpetaQueDesapareceSeNombra)
{
    CarpetaTemporal carpeta;
    fs::create_directories(carpeta / "QTEMP");
    CrearTablaPrueba(carpeta / "QTEMP", "AULAT", kCampos, {{"VIEJA", "1"}});
    const std::string antes = LeerFichero(carpeta / "QTEMP" / "AULAT.DBF");
    Tabla tabla = Tabla::rehacer(carpeta / "QTEMP", "AULAT", kCampos);
    // The folder is renamed while the rebuilt table is still open, so cerrar must fail and name
    // the path under QTEMP, and the moved folder must keep only the earlier AULAT.DBF.
    fs::rename(carpeta / "QTEMP", carpeta / "movida");
    EXPECT_EQ(MensajeDe([&] { tabla.cerrar(); }),
              "No se pudo guardar la tabla AULAT (" + (carpeta / "QTEMP" / "AULAT.DBF").string() + "): no existe");
    EXPECT_EQ(LeerFichero(carpeta / "movida" / "AULAT.DBF"), antes);
    EXPECT_EQ(Contenido(carpeta / "movida"), std::set<std::string>{"AULAT.DBF"});

    // A save into the missing folder and a load of a removed file must each name the path.
    EscribirFichero(carpeta / "seneca.xml", "<SERVICIO/>");
    DocumentoXml doc = DocumentoXml::cargar(carpeta / "seneca.xml");
    EXPECT_EQ(MensajeDe([&] { doc.guardar(carpeta / "QTEMP" / "salida.xml"); }),
              "No se puede guardar el fichero " + (carpeta / "QTEMP" / "salida.xml").string() + ": no existe");
    fs::remove(carpeta / "seneca.xml");
    EXPECT_EQ(MensajeDe([&] { DocumentoXml::cargar(carpeta / "seneca.xml"); }),
              "No existe el fichero " + (carpeta / "seneca.xml").string());
}

TEST(FallosEscritura, UnaTablaRehechaSustituyeALaAnteriorSoloAlCerrarse)
{
    CarpetaTemporal carpeta;
    CrearTablaPrueba(carpeta.ruta(), "AULAT", kCampos, {{"VIEJA", "1"}});
    // The index is written in lower case and must still be gone once the new table takes the old
    // one's place.
    EscribirFichero(carpeta / "aulat.mdx", "indice");
    const std::string antes = LeerFichero(carpeta / "AULAT.DBF");
    {
        Tabla nueva = Tabla::rehacer(carpeta.ruta(), "AULAT", kCampos);
        nueva.agregar();
        nueva.fijar("ABREV", "NUEVA");
        nueva.grabar();
        // Until cerrar, the earlier bytes stay in place and the table cannot be opened shared.
        EXPECT_EQ(LeerFichero(carpeta / "AULAT.DBF"), antes);
        EXPECT_THROW(Tabla::abrir(carpeta.ruta(), "AULAT", Acceso::Compartido), Error); // held meanwhile
        nueva.cerrar();
    }
    EXPECT_EQ(FilasTabla(carpeta.ruta(), "AULAT"), (Filas{{"NUEVA", ""}}));
    EXPECT_EQ(Contenido(carpeta.ruta()), std::set<std::string>{"AULAT.DBF"}); // the index of the old one went

    // An error that unwinds the new table's owner leaves the earlier table as it was.
    const std::string nueva = LeerFichero(carpeta / "AULAT.DBF");
    // otra is destroyed by the unwinding without cerrar, and the table from the step above must
    // remain.
    EXPECT_THROW(
        {
            Tabla otra = Tabla::rehacer(carpeta.ruta(), "AULAT", kCampos);
            otra.agregar();
            otra.fijar("ABREV", "OTRA");
            otra.grabar();
            throw Error("fallo a mitad del paso");
        },
        Error);
    EXPECT_EQ(LeerFichero(carpeta / "AULAT.DBF"), nueva);

    // A table made where none was appears only when complete.
    {
        // PROFT must not exist while open; after a normal scope end without rows, it exists empty.
        Tabla primera = Tabla::rehacer(carpeta.ruta(), "PROFT", kCampos);
        EXPECT_FALSE(Tabla::existe(carpeta.ruta(), "PROFT"));
    }
    EXPECT_TRUE(FilasTabla(carpeta.ruta(), "PROFT").empty());
    EXPECT_EQ(Contenido(carpeta.ruta()), (std::set<std::string>{"AULAT.DBF", "PROFT.DBF"}));
}

TEST(FallosEscritura, LosTemporalesAbandonadosSeQuitanYSoloLosNuestros)
{
    CarpetaTemporal carpeta;
    // Expected result: only the first two files go, those ending in ".tzp-" and six characters; a
    // five-character suffix, a marker inside the name, another suffix and a directory stay.
    for (const char* nombre : {"AULAT.DBF.tzp-abc123", "ResultadoZentarseneca.xml.tzp-Q1w2E3", "notas.txt",
                               "AULAT.DBF.tzp-abc12", "notas.tzp-abcdef.txt", "AULAT.DBF.XYZ123"})
        EscribirFichero(carpeta / nombre, "x");
    fs::create_directory(carpeta / "carpeta.tzp-abcdef");
    // The temporary held open here must survive the cleanup; its generated name is read back from
    // ruta().
    Temporal enCurso(carpeta / "PROFT.DBF"); // another program still writing its table
    ASSERT_TRUE(enCurso.fichero().abierto());
    LimpiarTemporales(carpeta.ruta());
    EXPECT_EQ(
        Contenido(carpeta.ruta()),
        (std::set<std::string>{"notas.txt", "AULAT.DBF.tzp-abc12", "notas.tzp-abcdef.txt", "AULAT.DBF.XYZ123",
                               "carpeta.tzp-abcdef", fs::path(enCurso.ruta()).filename().string()}));
}

} // namespace

// Replacing a 0444 file keeps 0444, while a file that did not exist gets the mode passed; a false
// return from ReemplazarFichero means success.
TEST(FallosEscritura, UnFicheroSustituidoConservaSusPermisosYUnoNuevoTomaLosDados)
{
    CarpetaTemporal tmp;
    const fs::path resultado = tmp / "ResultadoZentarseneca.xml";
    EscribirFichero(tmp / "seneca.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SERVICIO/>");
    EscribirFichero(resultado, "<anterior/>");
    fs::permissions(resultado, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    DocumentoXml::cargar(tmp / "seneca.xml").guardar(resultado);
    EXPECT_NE(LeerFichero(resultado), "<anterior/>");
    EXPECT_EQ(PermisosDe(resultado, 0), 0444u);

    ASSERT_FALSE(ReemplazarFichero(tmp / "nuevo.txt", "nuevo", 0640));
    EXPECT_EQ(PermisosDe(tmp / "nuevo.txt", 0), 0640u);
}
