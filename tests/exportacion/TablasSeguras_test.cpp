#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "comun/Error.h"
#include "export/Exportacion.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// The tables each step writes, in the order of the steps.
const std::vector<std::vector<std::string>> kTablasPorPaso = {
    {"PERIODOS"},   {"CURSOST"},
    {"CURSOST2"},   {"ASIGNOMT", "ASIGNOMT2"},
    {"PROFT"},      {"AULAT"},
    {"GRUPOST"},    {"ASIGT"},
    {"DIASHORAST"}, {"ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"}};

// What a run gives when it fails: the message of its error.
std::string Fallo(EjecucionExportacion& e, const fs::path& centro)
{
    return MensajeDe([&] { e.exportar(centro); });
}

TEST(TablasSeguras, UnPasoQueNoPuedeEscribirDejaSuTablaYLasSiguientesComoEstaban)
{
    for (std::size_t paso = 0; paso < kTablasPorPaso.size(); ++paso)
        for (const std::string& tabla : kTablasPorPaso[paso]) {
            EjecucionExportacion e;
            ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
            const auto antes = BytesDe(e.qtemp());
            std::string mensaje;
            {
                FalloInyectado lleno(FalloInyectado::Llamada::Escribir, ENOSPC, tabla + ".DBF");
                mensaje = Fallo(e, kCentroEjemplo);
            }
            EXPECT_EQ(mensaje, "No se pudo guardar la tabla " + tabla + " (" +
                                   (e.qtemp() / (tabla + ".DBF")).string() + "): disco lleno");
            const auto despues = BytesDe(e.qtemp());
            EXPECT_EQ(despues.size(), antes.size()) << tabla << ": no queda ningún temporal";
            EXPECT_EQ(despues.at(tabla + ".DBF"), antes.at(tabla + ".DBF")) << tabla;
            for (std::size_t siguiente = paso + 1; siguiente < kTablasPorPaso.size(); ++siguiente)
                for (const std::string& otra : kTablasPorPaso[siguiente])
                    EXPECT_EQ(despues.at(otra + ".DBF"), antes.at(otra + ".DBF")) << tabla << " y luego " << otra;
            EXPECT_EQ(e.sesion.resultadoTraspaso, 1); // from the first run only
        }
}

TEST(TablasSeguras, UnErrorDentroDeUnPasoNoCambiaSuTabla)
{
    EjecucionExportacion e;
    ASSERT_EQ(e.exportar(kCentroDosMarcos), FinTraspaso::Completado);
    const auto antes = BytesDe(e.qtemp());
    e.usuario.alMostrarMarcos = [](Plantillas&) { throw Error("fallo a mitad de los tramos"); };
    EXPECT_EQ(Fallo(e, kCentroDosMarcos), "fallo a mitad de los tramos");
    EXPECT_EQ(BytesDe(e.qtemp()).at("DIASHORAST.DBF"), antes.at("DIASHORAST.DBF"));
    EXPECT_EQ(BytesDe(e.qtemp()).size(), antes.size());
}

TEST(TablasSeguras, UnaCursost2DanadaDetieneLaExportacionAntesDeTocarNada)
{
    struct Caso {
        const char* que;
        std::function<void(const fs::path&)> danar;
        std::string detalle;
    };
    const Caso casos[] = {
        {"cortada",
         [](const fs::path& f) {
             const std::string b = LeerFichero(f);
             EscribirFichero(f, b.substr(0, b.size() - 10));
         },
         "está dañada: la cabecera dice"},
        {"sin campo NIVEL",
         [](const fs::path& f) {
             fs::remove(f);
             CrearTablaPrueba(f.parent_path(), "CURSOST2",
                              {CampoCaracter("ABREV", 3), CampoCaracter("TURNO", 1), CampoCaracter("CLAVE", 10)},
                              {{"1A", "M", "6001"}});
         },
         "no tiene el campo de texto NIVEL"},
        {"no es dBase",
         [](const fs::path& f) { EscribirFichero(f, "<html>no soy una tabla, sino una página web</html>"); },
         "no es un fichero dBase conocido"},
    };
    for (const Caso& c : casos) {
        EjecucionExportacion e;
        ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
        c.danar(e.qtemp() / "CURSOST2.DBF");
        const auto antes = BytesDe(e.qtemp());
        const std::string mensaje = Fallo(e, kCentroDosMarcos);
        EXPECT_NE(mensaje.find("CURSOST2"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find(c.detalle), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find("No se ha tocado ninguna tabla"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_EQ(BytesDe(e.qtemp()), antes) << c.que;
        EXPECT_EQ(e.usuario.vecesCursos, 1) << c.que; // the dialog of the first run only
    }
}

TEST(TablasSeguras, LaExportacionQuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    EjecucionExportacion e;
    fs::create_directories(e.qtemp());
    EscribirFichero(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa", "a medias");
    EscribirFichero(e.qtemp() / "notas.txt", "del usuario");
    ASSERT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    EXPECT_FALSE(fs::exists(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa"));
    EXPECT_EQ(LeerFichero(e.qtemp() / "notas.txt"), "del usuario");
}

} // namespace
