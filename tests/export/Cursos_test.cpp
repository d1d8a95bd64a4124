/*
 * Tests ExportarCursos and the ControlCursos dialog that asks for a NIVEL and a CURSO per course.
 * ExportarCursos writes CURSOST from CURSOS_DEL_CENTRO, then calls interaccion.alMostrarCursos,
 * where each test plays the user, and shows the dialog again while a confirmation leaves a course
 * incomplete. Confirming a complete grid writes CURSOST2, which keeps levels by CLAVE for the next
 * dialog to offer back. Here BitBtn1Click confirms, BitBtn2Click takes the forced exit and
 * cerrarVentana closes without checks; the fixture tests build the tables themselves and drive one
 * ControlCursos directly.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "data/Tabla.h"
#include "export/Cursos.h"
#include "text/Texto.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string Cursos(const std::vector<std::string>& registros)
{
    return SeccionXml("CURSOS_DEL_CENTRO", registros);
}

// A courses table; rows given as ABREV, TURNO, NIVEL, CURSO, CLAVE, ESTUD (UTF-8).
void CrearTabla(const fs::path& carpeta, const std::string& nombre, const Filas& filas)
{
    CrearTablaPrueba(carpeta, nombre, CamposCursosT(), filas);
}

// Sets the level before the course on the given row, counted from zero as fila(0) is the first.
void Rellenar(ControlCursos& cursos, std::size_t fila, const std::string& nivel, const std::string& curso)
{
    cursos.fijarNivel(fila, nivel);
    cursos.fijarCurso(fila, curso);
}

TEST(ExportarCursos, UnaFilaPorRegistroDeCurso)
{
    EntornoExportacion entorno;
    const std::string larga(100, 'x');
    // Key and name are trimmed, the one-value record 6002 gives no row, a third value is ignored
    // and the 100-character name is cut to 80; level and course start blank.
    entorno.cargarSeneca(Cursos(
        {RegistroXml({"  6001", "1º de E.S.O.  "}), RegistroXml({"6002"}), RegistroXml({"6003", larga, "z"})}));
    entorno.interaccion.alMostrarCursos = [](ControlCursos& cursos) {
        cursos.FormShow();
        cursos.cerrarVentana();
    };
    auto ctx = entorno.contexto();
    EXPECT_TRUE(ExportarCursos(ctx));
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "CURSOST"),
              (Filas{{"", "", "", "", "6001", "1º de E.S.O."}, {"", "", "", "", "6003", std::string(80, 'x')}}));
    EXPECT_FALSE(Tabla::existe(entorno.carpeta.ruta(), "CURSOST2")); // closing the window checks nothing
}

// The dialog, the command's levels file and the grid cut levels and course numbers to these widths.
TEST(ExportarCursos, LosAnchosSeLeenDeLaEstructuraDeLaTabla)
{
    EXPECT_EQ(AnchoDe(CamposCursosT(), "NIVEL"), 5);
    EXPECT_EQ(AnchoDe(CamposCursosT(), "CURSO"), 3);
    EXPECT_EQ(AnchoDe(CamposCursosT(), "CLAVE"), 10);
    // An unknown field name throws Error instead of giving a width.
    EXPECT_THROW(AnchoDe(CamposCursosT(), "GRUPO"), Error);
}

TEST(ExportarCursos, RepiteElDialogoHastaQueCadaCursoEsteCompleto)
{
    EntornoExportacion entorno;
    entorno.cargarSeneca(Cursos({RegistroXml({"6001", "1º ESO"}), RegistroXml({"6002", "2º ESO"})}));
    std::vector<bool> salidaOfrecida;
    // On the first showing only row 0 is filled, so confirming is refused and the dialog returns.
    // On the second, the forced exit is already offered on entering the grid, and
    // CursosTDBGridColEnter hides it again before row 1 is filled.
    entorno.interaccion.alMostrarCursos = [&](ControlCursos& cursos) {
        cursos.FormShow();
        cursos.CursosTDBGridEnter();
        salidaOfrecida.push_back(cursos.salidaForzadaVisible());
        Rellenar(cursos, 0, "ESO", "1");
        if (entorno.interaccion.vecesCursos == 2) {
            cursos.CursosTDBGridColEnter();
            EXPECT_FALSE(cursos.salidaForzadaVisible());
            Rellenar(cursos, 1, "ESO", "2");
        }
        cursos.BitBtn1Click();
    };
    auto ctx = entorno.contexto();
    EXPECT_TRUE(ExportarCursos(ctx));
    EXPECT_EQ(entorno.interaccion.vecesCursos, 2);
    // One entry per showing: not offered the first time, offered after the refusal.
    EXPECT_EQ(salidaOfrecida, (std::vector<bool>{false, true}));
    EXPECT_TRUE(entorno.sesion.dialogoRepetido);
    // The refusal names the missing course as "name (key)".
    EXPECT_TRUE(
        entorno.interaccion.mostro("¡Atención! Falta algún Dato\nFalta el NIVEL o el CURSO de:\n2º ESO (6002)"));
    const Filas esperadas = {{"", "", "ESO", "1", "6001", "1º ESO"}, {"", "", "ESO", "2", "6002", "2º ESO"}};
    // Once both rows are complete, CURSOST and CURSOST2 hold the same rows.
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "CURSOST"), esperadas);
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "CURSOST2"), esperadas);
}

TEST(ExportarCursos, LaSalidaForzadaEnElSegundoDialogoTerminaLaExportacion)
{
    EntornoExportacion entorno;
    entorno.cargarSeneca(Cursos({RegistroXml({"6001", "1º ESO"})}));
    // The first confirmation is refused because row 0 lacks its course. The second showing takes
    // the forced exit, so ExportarCursos returns false, CURSOST keeps the "ESO" already typed and
    // CURSOST2 is never written.
    entorno.interaccion.alMostrarCursos = [&](ControlCursos& cursos) {
        cursos.FormShow();
        cursos.fijarNivel(0, "ESO");
        if (entorno.interaccion.vecesCursos == 1)
            cursos.BitBtn1Click();
        else
            cursos.BitBtn2Click();
    };
    auto ctx = entorno.contexto();
    EXPECT_FALSE(ExportarCursos(ctx));
    EXPECT_EQ(entorno.interaccion.vecesCursos, 2);
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "CURSOST"), (Filas{{"", "", "ESO", "", "6001", "1º ESO"}}));
    EXPECT_FALSE(Tabla::existe(entorno.carpeta.ruta(), "CURSOST2"));
}

TEST(ExportarCursos, LosNivelesPasanDeUnaExportacionALaSiguiente)
{
    EntornoExportacion entorno;
    entorno.cargarSeneca(Cursos({RegistroXml({"6001", "1º ESO"}), RegistroXml({"6002", "1º Bach."})}));
    entorno.interaccion.alMostrarCursos = [](ControlCursos& cursos) {
        cursos.FormShow();
        Rellenar(cursos, 0, "ESO", "1");
        Rellenar(cursos, 1, "BCT", "1");
        cursos.BitBtn1Click();
    };
    auto primera = entorno.contexto();
    ASSERT_TRUE(ExportarCursos(primera));

    // The next year's file: one course gone, one new; the default user answers OK and confirms.
    entorno.cargarSeneca(Cursos({RegistroXml({"6002", "1º Bach."}), RegistroXml({"6003", "2º Bach."})}));
    // Row 0 is now 6002 and comes back with BCT from CURSOST2, while the new 6003 starts blank.
    entorno.interaccion.alMostrarCursos = [](ControlCursos& cursos) {
        cursos.FormShow();
        EXPECT_EQ(cursos.fila(0).nivel, "BCT");
        EXPECT_EQ(cursos.fila(1).nivel, "");
        Rellenar(cursos, 1, "BCT", "2");
        cursos.BitBtn1Click();
    };
    auto segunda = entorno.contexto();
    ASSERT_TRUE(ExportarCursos(segunda));
    // Exactly one question is asked, the recovery offer, which the default answer accepts.
    EXPECT_EQ(entorno.interaccion.preguntas, (std::vector<std::string>{TextosCursos::kTituloRecuperacion}));
    // CURSOST2 keeps the row of 6001, a course now gone, then the updated 6002 and the appended
    // 6003.
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "CURSOST2"), (Filas{{"", "", "ESO", "1", "6001", "1º ESO"},
                                                                     {"", "", "BCT", "1", "6002", "1º Bach."},
                                                                     {"", "", "BCT", "2", "6003", "2º Bach."}}));
}

class ControlCursosEnCarpeta : public ::testing::Test {
protected:
    CarpetaTemporal carpeta;
    InteraccionFalsa interaccion;
    const fs::path& ruta() const { return carpeta.ruta(); }
};

TEST_F(ControlCursosEnCarpeta, LaRecuperacionCopiaLosNivelesAnterioresPorClave)
{
    // CURSOST2 holds key A twice and the level copied is ESO 1 from the first; B, absent there,
    // stays blank.
    CrearTabla(ruta(), "CURSOST", {{"", "", "", "", "A", "Uno"}, {"", "", "", "", "B", "Dos"}});
    CrearTabla(ruta(), "CURSOST2", {{"", "", "ESO", "1", "A", "Viejo"}, {"", "", "XX", "9", "A", "Repetido"}});
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    EXPECT_EQ(interaccion.preguntas, (std::vector<std::string>{TextosCursos::kTituloRecuperacion}));
    ASSERT_EQ(cursos.numFilas(), 2u);
    EXPECT_EQ(cursos.fila(0).nivel, "ESO");
    EXPECT_EQ(cursos.fila(0).curso, "1");
    EXPECT_EQ(cursos.fila(1).nivel, "");
    EXPECT_FALSE(cursos.salidaForzadaVisible());
    // Closing without confirming still writes the recovered values into CURSOST, yet reports
    // nothing missing and no exit mark.
    cursos.cerrarVentana();
    EXPECT_FALSE(cursos.FaltanDatos());
    EXPECT_EQ(cursos.MarcaSalida(), "");
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST"),
              (Filas{{"", "", "ESO", "1", "A", "Uno"}, {"", "", "", "", "B", "Dos"}}));
}

TEST_F(ControlCursosEnCarpeta, RechazarLaRecuperacionEmpiezaEnBlancoYConservaLosNivelesAnteriores)
{
    CrearTabla(ruta(), "CURSOST", {{"", "", "", "", "A", "Uno"}});
    CrearTabla(ruta(), "CURSOST2", {{"", "", "ESO", "1", "A", "Uno"}, {"", "", "BCT", "2", "Z", "Otro"}});
    const std::string guardado = LeerFichero(carpeta / "CURSOST2.DBF");
    // Answering no to the recovery question leaves the rows blank and the saved CURSOST2 unchanged
    // byte for byte, even after the forced exit marks "fuera".
    interaccion.respuestas = {false};
    // With true as the third argument the forced exit is visible right after FormShow, unlike the
    // cases built with false.
    ControlCursos cursos(ruta(), interaccion, true);
    cursos.FormShow();
    EXPECT_EQ(LeerFichero(carpeta / "CURSOST2.DBF"), guardado);
    EXPECT_EQ(cursos.fila(0).nivel, "");
    EXPECT_TRUE(cursos.salidaForzadaVisible());
    cursos.BitBtn2Click();
    EXPECT_EQ(cursos.MarcaSalida(), "fuera");
    EXPECT_TRUE(cursos.salidaForzada());
    EXPECT_FALSE(cursos.FaltanDatos());
    EXPECT_EQ(LeerFichero(carpeta / "CURSOST2.DBF"), guardado);

    // Confirming afterwards updates the course given and keeps the others' levels.
    interaccion.respuestas = {false};
    ControlCursos otraVez(ruta(), interaccion, true);
    otraVez.FormShow();
    // This later confirmation updates key A in place and keeps Z, which the current courses do not
    // list.
    Rellenar(otraVez, 0, "BCT", "1");
    otraVez.BitBtn1Click();
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST2"),
              (Filas{{"", "", "BCT", "1", "A", "Uno"}, {"", "", "BCT", "2", "Z", "Otro"}}));
}

TEST_F(ControlCursosEnCarpeta, ConfirmarRechazaValoresEnBlancoOSoloDeControl)
{
    struct Caso {
        std::string nivel, curso;
    };
    // Spaces, a tab with \x01, a carriage return or no text at all each count as missing; row 1
    // takes each pair while row 0 stays complete.
    const Caso casos[] = {{"   ", "1"}, {"\t\x01", "1"}, {"ESO", ""}, {"ESO", " \r"}, {"", ""}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE("'" + caso.nivel + "' '" + caso.curso + "'");
        CarpetaTemporal otra;
        InteraccionFalsa usuario;
        CrearTabla(otra.ruta(), "CURSOST", {{"", "", "BCT", "1", "A", "Uno"}, {"", "", "", "", "B", "Dos"}});
        ControlCursos cursos(otra.ruta(), usuario, false);
        cursos.FormShow();
        // No CURSOST2 exists, so no recovery question is asked.
        EXPECT_TRUE(usuario.preguntas.empty());
        Rellenar(cursos, 1, caso.nivel, caso.curso);
        EXPECT_EQ(cursos.filasIncompletas().size(), 1u);
        // The refusal shows the incidence, offers the forced exit, sends one Incidencia message
        // naming "Dos (B)" and writes no CURSOST2.
        cursos.BitBtn1Click();
        EXPECT_TRUE(cursos.FaltanDatos());
        EXPECT_TRUE(cursos.incidenciaVisible());
        EXPECT_TRUE(cursos.salidaForzadaVisible());
        ASSERT_EQ(usuario.mensajes.size(), 1u);
        EXPECT_EQ(usuario.mensajes[0].texto,
                  "¡Atención! Falta algún Dato\nFalta el NIVEL o el CURSO de:\nDos (B)");
        EXPECT_EQ(usuario.mensajes[0].tipo, TipoMensaje::Incidencia);
        EXPECT_FALSE(Tabla::existe(otra.ruta(), "CURSOST2"));
        Tabla::abrir(otra.ruta(), "CURSOST", Acceso::Exclusivo).cerrar(); // closed by the dialog
    }
}

// The cursor starts on the first value missing, so that what was typed before is not overwritten.
TEST(ControlCursos, ElCursorEmpiezaEnElPrimerDatoQueFalta)
{
    using Dato = ControlCursos::Dato;
    struct Caso {
        const char* nombre;
        Filas filas;
        ControlCursos::Celda celda;
    };
    // The start is the first missing value, row by row and level before course, where a course of
    // " " counts as missing. With everything or nothing missing it is row 0's level.
    const Caso casos[] = {
        {"todo vacío", {{"", "", "", "", "A", "Uno"}, {"", "", "", "", "B", "Dos"}}, {0, Dato::Nivel}},
        {"falta un curso",
         {{"", "", "ESO", "1", "A", "Uno"}, {"", "", "ESO", " ", "B", "Dos"}},
         {1, Dato::Curso}},
        {"falta un nivel", {{"", "", "ESO", "1", "A", "Uno"}, {"", "", "", "2", "B", "Dos"}}, {1, Dato::Nivel}},
        {"completo", {{"", "", "ESO", "1", "A", "Uno"}, {"", "", "ESO", "2", "B", "Dos"}}, {0, Dato::Nivel}},
    };
    for (const Caso& caso : casos) {
        CarpetaTemporal carpeta;
        InteraccionFalsa usuario;
        CrearTabla(carpeta.ruta(), "CURSOST", caso.filas);
        ControlCursos cursos(carpeta.ruta(), usuario, false);
        cursos.FormShow();
        EXPECT_EQ(cursos.celdaInicial(), caso.celda) << caso.nombre;
        cursos.cerrarVentana();
    }
}

// The refusal names the courses still incomplete, the first ones and how many more.
TEST(ControlCursos, ElRechazoNombraLosCursosQueFaltan)
{
    CarpetaTemporal carpeta;
    InteraccionFalsa usuario;
    // Rows 2 to 8 lack level and course and a last row is wholly blank, eight incomplete in all:
    // the message lists the first five and ends "y 3 más".
    Filas filas = {{"", "", "ESO", "1", "6001", "1º ESO"}};
    for (int i = 2; i <= 8; ++i)
        filas.push_back({"", "", "", "", "600" + std::to_string(i), std::to_string(i) + "º ESO"});
    filas.push_back({"", "", "", "", "", ""});
    CrearTabla(carpeta.ruta(), "CURSOST", filas);
    ControlCursos cursos(carpeta.ruta(), usuario, false);
    cursos.FormShow();
    cursos.BitBtn1Click();
    ASSERT_EQ(usuario.mensajes.size(), 1u);
    EXPECT_EQ(usuario.mensajes[0].texto, "¡Atención! Falta algún Dato\nFalta el NIVEL o el CURSO de:\n"
                                         "2º ESO (6002)\n3º ESO (6003)\n4º ESO (6004)\n5º ESO (6005)\n"
                                         "6º ESO (6006)\ny 3 más");
}

TEST_F(ControlCursosEnCarpeta, ConfirmarActualizaYAmpliaLosNivelesAnteriores)
{
    CrearTabla(ruta(), "CURSOST", {{"", "", "", "", "A", "Uno"}, {"", "M", "", "", "B", "Dos"}});
    CrearTabla(ruta(), "CURSOST2", {{"Q", "", "OLD", "9", "A", "Viejo"}, {"", "", "BHC", "2", "Z", "Otro"}});
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    // Values are trimmed and cut to the field widths: " ESO\t" becomes "ESO", "BACHILLER" becomes
    // "BACHI" and "2ABC" becomes "2AB".
    Rellenar(cursos, 0, " ESO\t", "1");
    Rellenar(cursos, 1, "BACHILLER", "2ABC");
    EXPECT_EQ(cursos.fila(1).nivel, "BACHI"); // cut to the field's width
    EXPECT_TRUE(cursos.filasIncompletas().empty());
    cursos.BitBtn1Click();
    EXPECT_FALSE(cursos.FaltanDatos());
    EXPECT_FALSE(cursos.incidenciaVisible());
    EXPECT_TRUE(interaccion.mensajes.empty());
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST"),
              (Filas{{"", "", "ESO", "1", "A", "Uno"}, {"", "M", "BACHI", "2AB", "B", "Dos"}}));
    // Key A in CURSOST2 gets only the new level and course and keeps "Q" and "Viejo"; Z stays, and
    // B, not there before, is appended with CURSOST's values.
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST2"), (Filas{{"Q", "", "ESO", "1", "A", "Viejo"},
                                                     {"", "", "BHC", "2", "Z", "Otro"},
                                                     {"", "M", "BACHI", "2AB", "B", "Dos"}}));
}

TEST_F(ControlCursosEnCarpeta, LosCaracteresAcentuadosSonValores)
{
    // Bytes above 127 are letters and signs of the code page, not control characters.
    CrearTabla(ruta(), "CURSOST", {{"", "", "", "", "A", "Uno"}});
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    Rellenar(cursos, 0, Utf8AAnsi("Ñ"), Utf8AAnsi("1º"));
    cursos.BitBtn1Click();
    EXPECT_FALSE(cursos.FaltanDatos());
    // Read back as UTF-8, the stored bytes give "Ñ" and "1º" again.
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST2"), (Filas{{"", "", "Ñ", "1º", "A", "Uno"}}));
}

TEST_F(ControlCursosEnCarpeta, UnDialogoCerradoNoAdmiteMasTrabajo)
{
    CrearTabla(ruta(), "CURSOST", {{"", "", "ESO", "1", "A", "Uno"}});
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    cursos.BitBtn1Click();
    // Taken after the first confirmation, to show that the later calls change nothing.
    const std::string guardado = LeerFichero(carpeta / "CURSOST2.DBF");
    // Once the dialog is confirmed, both a second confirmation and an edit throw Error.
    EXPECT_THROW(cursos.BitBtn1Click(), Error);
    EXPECT_THROW(cursos.fijarNivel(0, "BCT"), Error);
    EXPECT_EQ(LeerFichero(carpeta / "CURSOST2.DBF"), guardado);
}

TEST_F(ControlCursosEnCarpeta, UnaTablaVaciaRecibeUnaFilaEnBlancoQueSeRechaza)
{
    CrearTabla(ruta(), "CURSOST", {});
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    // Entering the grid twice still leaves one row: an empty table gets a single blank row, which
    // confirming refuses and which is written to CURSOST.
    cursos.CursosTDBGridEnter();
    cursos.CursosTDBGridEnter();
    EXPECT_EQ(cursos.numFilas(), 1u);
    cursos.BitBtn1Click();
    EXPECT_TRUE(cursos.FaltanDatos());
    EXPECT_EQ(FilasTabla(ruta(), "CURSOST"), (Filas{{"", "", "", "", "", ""}}));
}

TEST_F(ControlCursosEnCarpeta, UnaTablaDeNivelesAnteriorDeOtraEstructuraNoSeToca)
{
    CrearTabla(ruta(), "CURSOST", {{"", "", "", "", "A", "Uno"}});
    // This CURSOST2 has only CLAVE, NIVEL and CURSO; confirming throws Error and leaves its bytes
    // as they were.
    Tabla ajena = Tabla::crear(ruta(), "CURSOST2",
                               {CampoCaracter("CLAVE", 10), CampoCaracter("NIVEL", 5), CampoCaracter("CURSO", 3)});
    ajena.agregar();
    ajena.fijar("CLAVE", "A");
    ajena.fijar("NIVEL", "ESO");
    ajena.cerrar();
    const std::string antes = LeerFichero(carpeta / "CURSOST2.DBF");
    ControlCursos cursos(ruta(), interaccion, false);
    cursos.FormShow();
    Rellenar(cursos, 0, "ESO", "1");
    EXPECT_THROW(cursos.BitBtn1Click(), Error);
    EXPECT_EQ(LeerFichero(carpeta / "CURSOST2.DBF"), antes);
}

} // namespace
