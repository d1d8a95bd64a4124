/*
 * Drives the whole export through the EjecucionExportacion harness, whose simulated user answers
 * each file dialog from a deque of optional paths, where nullopt is a cancelled dialog. Each test
 * checks the FinTraspaso value returned by exportar, the result code left in the session, the
 * texts shown to the user and which tables exist in the temporary folder. Runs on one harness
 * share its session, so a later run sees the files chosen and the state left by an earlier one.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "base/Ruta.h"
#include "export/Cursos.h"
#include "export/Exportacion.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(Exportacion, UnaEjecucionCompletaMuestraSusMensajesEnOrdenYFijaElResultado)
{
    EjecucionExportacion e;
    EXPECT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::Completado);
    // A completed run sets resultadoTraspaso to 1; the runs that stop early below leave 0 or -1.
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1);
    EXPECT_EQ(e.textos(),
              (std::vector<std::string>{
                  "Debe disponer de 2 ficheros XML. Uno procedente de SÉNECA, y otro de PLANIFICACIÓN.\n"
                  "Ambos ficheros deberán estar ubicados en una misma carpeta.",
                  "Seleccione ahora el fichero XML procedente de SÉNECA",
                  "Seleccione ahora el fichero XML procedente de PLANIFICACIÓN", "Proceso finalizado"}));
    // nivelOcupado must be back at 0 when the run ends, as it must also be after the thrown run in
    // a later test.
    EXPECT_EQ(e.usuario.nivelOcupado, 0);
    EXPECT_EQ(e.usuario.vecesMarcos, 0); // one time frame: no dialog
    // Every working table the export builds must exist in the temporary folder afterwards;
    // streaming the name shows which one is missing.
    for (const char* tabla :
         {"PERIODOS", "CURSOST", "CURSOST2", "ASIGNOMT", "ASIGNOMT2", "PROFT", "AULAT", "GRUPOST", "ASIGT",
          "DIASHORAST", "ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"})
        EXPECT_TRUE(Tabla::existe(e.qtemp(), tabla)) << tabla;
}

TEST(Exportacion, SinFicheroTerminaYConservaLaEleccionAnterior)
{
    // The outcome and message are the same in every case, but the result code depends on the mode:
    // 0 for mode 0 and -1 for mode 2.
    const struct {
        int modo;
        std::deque<std::optional<fs::path>> ficheros;
        int resultado;
        std::string mensaje; // nothing was looked for when no file was ever chosen
    } casos[] = {
        {0, {std::nullopt}, 0, "No existe archivo"},
        {2, {std::nullopt}, -1, "No existe archivo"},
        {2,
         {kCentroEjemplo / "seneca.xml", fs::path("/no/existe.xml")},
         -1,
         "No existe archivo\n" + RutaTexto(fs::absolute("/no/existe.xml"))}, // with the system's own separator
    };
    for (const auto& c : casos) {
        EjecucionExportacion e;
        e.sesion.modoIntegrado = c.modo;
        e.usuario.ficheros = c.ficheros;
        EXPECT_EQ(e.exportar(), FinTraspaso::NoExisteArchivo);
        EXPECT_EQ(e.sesion.resultadoTraspaso, c.resultado);
        EXPECT_EQ(e.textos().back(), c.mensaje);
        // A run stopped for a missing file leaves no temporary folder behind.
        EXPECT_FALSE(fs::exists(e.qtemp()));
    }

    // A cancelled dialog keeps the file chosen in an earlier run of the same program.
    EjecucionExportacion e;
    // First run: SÉNECA is chosen, then the planning dialog is cancelled, so the run stops.
    e.usuario.ficheros = {kCentroEjemplo / "seneca.xml", std::nullopt};
    EXPECT_EQ(e.exportar(), FinTraspaso::NoExisteArchivo);
    // Second run: the cancelled SÉNECA dialog falls back to the file the session remembers, and
    // the planning file lets the run complete.
    e.usuario.ficheros = {std::nullopt, kCentroEjemplo / "planificacion.xml"};
    EXPECT_EQ(e.exportar(), FinTraspaso::Completado);
    EXPECT_EQ(e.sesion.ficheroSeneca, kCentroEjemplo / "seneca.xml");
}

TEST(Exportacion, LaSalidaForzadaParaAntesDeLasMaterias)
{
    EjecucionExportacion e;
    // The courses dialog is answered twice: BitBtn1 with nothing entered is refused and the dialog
    // is shown again, then BitBtn2 forces the exit.
    e.usuario.alMostrarCursos = [&](ControlCursos& cursos) {
        cursos.FormShow();
        if (e.usuario.vecesCursos == 1)
            cursos.BitBtn1Click(); // nothing entered: refused
        else
            cursos.BitBtn2Click();
    };
    EXPECT_EQ(e.exportar(kCentroEjemplo), FinTraspaso::SalidaForzada);
    EXPECT_EQ(e.usuario.vecesCursos, 2);
    EXPECT_TRUE(e.sesion.dialogoRepetido);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 0);
    EXPECT_FALSE(Tabla::existe(e.qtemp(), "CURSOST")); // nothing is put in place
    // The final message appears only on a completed run.
    EXPECT_FALSE(e.usuario.mostro("Proceso finalizado"));
}

TEST(Exportacion, UnaSegundaEjecucionTrasUnaFallidaFunciona)
{
    EjecucionExportacion e;
    // The frame dialog's answer fails the run half-way (as a failing table would).
    e.usuario.alMostrarMarcos = [](Plantillas&) { throw Error("fallo a mitad de la exportación"); };
    EXPECT_THROW(e.exportar(kCentroDosMarcos), Error);
    // Even though exportar threw, nivelOcupado is back at 0 and the result code is still 0.
    EXPECT_EQ(e.usuario.nivelOcupado, 0);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 0);

    e.usuario.alMostrarMarcos = ElegirPrimerMarco;
    // Both dialogs are cancelled, so the second run uses the files remembered from the failed one.
    e.usuario.ficheros = {std::nullopt, std::nullopt};
    EXPECT_EQ(e.exportar(), FinTraspaso::Completado);
    EXPECT_EQ(e.sesion.resultadoTraspaso, 1);
    EXPECT_EQ(FilasTabla(e.qtemp(), "ASIGNOMT").size(), 17u); // the subject lists started afresh
}

TEST(Exportacion, UnaEntradaRotaOIncompletaNoTocaNingunaTabla)
{
    EjecucionExportacion e;
    // Three unusable SÉNECA inputs: truncated XML, a file whose only section is not
    // JORNADAS_ESCOLARES, and one with a JORNADAS_ESCOLARES section but nothing else.
    EscribirFichero(e.tmp / "roto.xml", "<SERVICIO><BLOQUE_DATOS>");
    EscribirFichero(e.tmp / "sin-marcos.xml", "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"A\"><dato>2026</dato>"
                                              "<dato>1</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>");
    EscribirFichero(e.tmp / "sin-anno.xml", "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"JORNADAS_ESCOLARES\">"
                                            "<grupo_datos><dato>J1</dato><dato>MaÃ±ana</dato></grupo_datos>"
                                            "</grupo_datos></BLOQUE_DATOS></SERVICIO>");
    for (const char* seneca : {"roto.xml", "sin-marcos.xml", "sin-anno.xml"}) {
        e.usuario.ficheros = {e.tmp / seneca, kCentroEjemplo / "planificacion.xml"};
        EXPECT_THROW(e.exportar(), Error) << seneca;
        // Each failure throws Error, and no temporary folder is left.
        EXPECT_FALSE(fs::exists(e.qtemp())) << seneca;
    }
}

} // namespace
