/*
 * Checks that FijarClaveIni sets one key of one section. It creates an absent file and rewrites
 * only the key's line in a section matched regardless of case. A missing key goes at the end of
 * its section and a missing section at the end of the file, in the file's own line endings, with
 * no temporary left behind. A file that cannot be written gives an error naming it and keeps its
 * content.
 */
#include "apoyo/Apoyo.h"
#include "data/ArchivoIni.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace fs = std::filesystem;

TEST(ArchivoIni, FijaLaClaveYConservaElRestoDelArchivo)
{
    struct Caso {
        const char* nombre;
        std::string antes;
        std::string despues;
    };
    // In the third case the later Transformado=7 belongs to [Fin], so it must stay as it is.
    const std::vector<Caso> casos = {
        {"archivo nuevo", "", "[Transformadores]\nTransformado=1\n"},
        {"clave cambiada, mayúsculas y blancos del resto intactos",
         "; Quintara\n[General]\nIdioma = ES\n\n[transformadores]\n Transformado = 0\nOtra=x\n",
         "; Quintara\n[General]\nIdioma = ES\n\n[transformadores]\nTransformado=1\nOtra=x\n"},
        {"clave añadida al final de su sección, antes de la siguiente",
         "[Transformadores]\nOtra=x\n\n[Fin]\nTransformado=7\n",
         "[Transformadores]\nOtra=x\nTransformado=1\n\n[Fin]\nTransformado=7\n"},
        {"sección añadida, fin de línea Windows y última línea sin fin", "[General]\r\nIdioma=ES",
         "[General]\r\nIdioma=ES\r\n[Transformadores]\r\nTransformado=1\r\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CarpetaTemporal carpeta;
        const fs::path ini = carpeta / "Quintara.ini";
        // An empty "antes" stands for a file that does not exist yet.
        if (!caso.antes.empty()) EscribirFichero(ini, caso.antes);
        FijarClaveIni(ini, "Transformadores", "Transformado", "1");
        EXPECT_EQ(LeerFichero(ini), caso.despues);
        EXPECT_EQ(std::distance(fs::directory_iterator(carpeta.ruta()), fs::directory_iterator()), 1)
            << "no queda ningún temporal";
    }
}

TEST(ArchivoIni, UnArchivoQueNoSePuedeEscribirDaUnErrorQueLoNombra)
{
    CarpetaTemporal carpeta;
    const fs::path directorio = carpeta / "Quintara.ini";
    fs::create_directory(directorio);
    const fs::path soloLectura = carpeta / "Solo.ini";
    EscribirFichero(soloLectura, "[Transformadores]\nTransformado=0\n");
    fs::permissions(soloLectura, fs::perms::owner_read | fs::perms::group_read);
    const fs::path sinCarpeta = carpeta / "no-existe" / "Quintara.ini";

    // A directory with the file's name, a read-only file and a file in a missing folder each fail,
    // and each message must contain that path.
    for (const fs::path& fichero : {directorio, soloLectura, sinCarpeta}) {
        EXPECT_THAT(MensajeDe([&] { FijarClaveIni(fichero, "Transformadores", "Transformado", "-1"); }),
                    HasSubstr(fichero.string()));
    }
    EXPECT_EQ(LeerFichero(soloLectura), "[Transformadores]\nTransformado=0\n");
}
