#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "comun/Error.h"
#include "export/Cursos.h"
#include "export/Exportacion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace fs = std::filesystem;

namespace {

const fs::path kCentro = EJEMPLOS "/centro-ejemplo";
const fs::path kDosMarcos = EJEMPLOS "/centro-dos-marcos";
const fs::path kSenematerias = DIR_BIN "/SENEMATERIAS.DBF";

// The tables each step writes, in the order of the steps.
const std::vector<std::vector<std::string>> kTablasPorPaso = {
    {"PERIODOS"},   {"CURSOST"},
    {"CURSOST2"},   {"ASIGNOMT", "ASIGNOMT2"},
    {"PROFT"},      {"AULAT"},
    {"GRUPOST"},    {"ASIGT"},
    {"DIASHORAST"}, {"ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"}};

void DarNiveles(ControlCursos& cursos)
{
    cursos.FormShow();
    for (std::size_t i = 0; i < cursos.numFilas(); ++i) {
        cursos.fijarNivel(i, "ESO");
        cursos.fijarCurso(i, std::to_string(i % 4 + 1));
    }
    cursos.BitBtn1Click();
}

struct Ejecucion {
    CarpetaTemporal tmp;
    SesionTraspaso sesion;
    InteraccionFalsa usuario;

    Ejecucion() { usuario.alMostrarCursos = DarNiveles; }
    fs::path qtemp() const { return tmp / "QTEMP"; }
    FinTraspaso exportar(const fs::path& centro)
    {
        usuario.ficheros = {centro / "seneca.xml", centro / "planificacion.xml"};
        return EjecutarExportacion(sesion, usuario, qtemp(), kSenematerias);
    }
    std::string fallo(const fs::path& centro)
    {
        return MensajeDe([&] { exportar(centro); });
    }
    std::map<std::string, std::string> bytes() const
    {
        std::map<std::string, std::string> todo;
        for (const std::string& nombre : Contenido(qtemp()))
            todo[nombre] = LeerFichero(qtemp() / nombre);
        return todo;
    }
};

TEST(TablasSeguras, UnPasoQueNoPuedeEscribirDejaSuTablaYLasSiguientesComoEstaban)
{
    for (std::size_t paso = 0; paso < kTablasPorPaso.size(); ++paso)
        for (const std::string& tabla : kTablasPorPaso[paso]) {
            Ejecucion e;
            ASSERT_EQ(e.exportar(kDosMarcos), FinTraspaso::Completado);
            const auto antes = e.bytes();
            std::string mensaje;
            {
                FalloInyectado lleno(FalloInyectado::Llamada::Escribir, ENOSPC, tabla + ".DBF");
                mensaje = e.fallo(kCentro);
            }
            EXPECT_EQ(mensaje, "No se pudo guardar la tabla " + tabla + " (" +
                                   (e.qtemp() / (tabla + ".DBF")).string() + "): disco lleno");
            const auto despues = e.bytes();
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
    Ejecucion e;
    ASSERT_EQ(e.exportar(kDosMarcos), FinTraspaso::Completado);
    const auto antes = e.bytes();
    e.usuario.alMostrarMarcos = [](Plantillas&) { throw Error("fallo a mitad de los tramos"); };
    EXPECT_EQ(e.fallo(kDosMarcos), "fallo a mitad de los tramos");
    EXPECT_EQ(e.bytes().at("DIASHORAST.DBF"), antes.at("DIASHORAST.DBF"));
    EXPECT_EQ(e.bytes().size(), antes.size());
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
        Ejecucion e;
        ASSERT_EQ(e.exportar(kCentro), FinTraspaso::Completado);
        c.danar(e.qtemp() / "CURSOST2.DBF");
        const auto antes = e.bytes();
        const std::string mensaje = e.fallo(kDosMarcos);
        EXPECT_NE(mensaje.find("CURSOST2"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find(c.detalle), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_NE(mensaje.find("No se ha tocado ninguna tabla"), std::string::npos) << c.que << ": " << mensaje;
        EXPECT_EQ(e.bytes(), antes) << c.que;
        EXPECT_EQ(e.usuario.vecesCursos, 1) << c.que; // the dialog of the first run only
    }
}

TEST(TablasSeguras, LaExportacionQuitaLosTemporalesQueDejoUnaEjecucionInterrumpida)
{
    Ejecucion e;
    fs::create_directories(e.qtemp());
    EscribirFichero(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa", "a medias");
    EscribirFichero(e.qtemp() / "notas.txt", "del usuario");
    ASSERT_EQ(e.exportar(kCentro), FinTraspaso::Completado);
    EXPECT_FALSE(fs::exists(e.qtemp() / "ASIGT.DBF.tzp-k3J9aa"));
    EXPECT_EQ(LeerFichero(e.qtemp() / "notas.txt"), "del usuario");
}

} // namespace
