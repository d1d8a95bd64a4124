/*
 * Checks that a run that cannot finish leaves the disk as it found it. An export whose levels file
 * lacks courses stops with status 3 and every table intact. A mistyped working folder with missing
 * parents is refused and nothing is created. Importing or computing the schedule without a working
 * folder names the missing folder.
 */
#include "apoyo/FalloInyectado.h"
#include "cli/EjecutarOrden.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(TodoONada, SinRecuperarYConNivelesQueFaltanLosNivelesGuardadosQuedanIntactos)
{
    CarpetaTemporal tmp;
    // A first complete export saves the levels in CURSOST2, which the failed run below must leave
    // unchanged.
    ASSERT_EQ(Transzentar(tmp, Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"})).estado, 0);
    const auto antes = BytesDe(tmp / "QTEMP");
    ASSERT_EQ(antes.count("CURSOST2.DBF"), 1u);

    // Two of the three courses without a level: the run stops, and every table stays as it was.
    EscribirFichero(tmp / "incompleto.csv", "CLAVE;NIVEL;CURSO\n6001;ESO;1\n");
    const Salida s = Transzentar(
        tmp, Exportar(tmp, kCentro, {"--niveles", (tmp / "incompleto.csv").string(), "--no-recuperar"}));
    EXPECT_EQ(s.estado, 3) << s.errores;
    EXPECT_EQ(BytesDe(tmp / "QTEMP"), antes);

    // A complete run that declines to recover them saves the new ones.
    EscribirFichero(tmp / "otros.csv", "CLAVE;NIVEL;CURSO\n6001;ESO;3\n6002;ESO;4\n6003;BCT;2\n");
    ASSERT_EQ(
        Transzentar(tmp, Exportar(tmp, kCentro, {"--niveles", (tmp / "otros.csv").string(), "--no-recuperar"}))
            .estado,
        0);
    const std::string cursost2 =
        Transzentar(tmp, {"ver", "--dir", (tmp / "QTEMP").string(), "CURSOST2.DBF"}).salida;
    // The saved rows carry the new levels, for example course 6003 as BCT 2, rather than the ones
    // the first export stored.
    EXPECT_NE(cursost2.find("ESO;3;"), std::string::npos) << cursost2;
    EXPECT_NE(cursost2.find("BCT;2;"), std::string::npos) << cursost2;
}

TEST(TodoONada, UnaCarpetaDeTrabajoMalEscritaNoSeCrea)
{
    CarpetaTemporal tmp;
    const fs::path errada = tmp / "Documentos" / "Jefatura" / "QTEMP";
    std::vector<std::string> args = Exportar(tmp, kCentro, {"--niveles", kCentro + "niveles.csv"});
    args[2] = errada.string();
    const Salida s = Transzentar(tmp, args);
    EXPECT_EQ(s.estado, 1);
    EXPECT_NE(s.errores.find("no existe la carpeta " + errada.parent_path().string()), std::string::npos)
        << s.errores;
    EXPECT_FALSE(fs::exists(tmp / "Documentos"));

    // One missing level, the working folder itself, is made.
    fs::create_directories(errada.parent_path());
    EXPECT_EQ(Transzentar(tmp, args).estado, 0);
    EXPECT_TRUE(fs::exists(errada / "PROFT.DBF"));
}

TEST(TodoONada, SinCarpetaDeTrabajoSeDiceQueFaltaLaCarpeta)
{
    CarpetaTemporal tmp;
    const std::string falta = (tmp / "QTEMP").string();
    // Both commands need an exported working folder, so each is refused with status 1 and the same
    // message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"importar", "--dir", falta, "--seneca", kCentro + "seneca.xml"},
          std::vector<std::string>{"horario", "--dir", falta}}) {
        const Salida s = Transzentar(tmp, args);
        EXPECT_EQ(s.estado, 1) << args[0];
        EXPECT_NE(s.errores.find("No existe la carpeta de trabajo " + falta + ": exporte antes las tablas"),
                  std::string::npos)
            << s.errores;
    }
}
