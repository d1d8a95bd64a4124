/*
 * Checks the step that fills DIASHORAST from the time frames (JORNADAS_ESCOLARES) and slots
 * (TRAMOS_HORARIOS) of the SENECA file. Tramos loads both sections into a scratch environment,
 * answers the frame dialog with a fixed choice, runs ExportarTramos and reads the written table
 * back. The enum below names that table's columns. The cases cover one frame, frame numbering,
 * slots of other frames, time formatting, a repeated dialog, and bad or missing input.
 */
#include "apoyo/Apoyo.h"

#include "base/Error.h"
#include "export/Plantihoras.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// Columns of DIASHORAST.
enum : std::size_t {
    DIHO,
    CODDIHO,
    DIA,
    TEXTODIA,
    HORA,
    TEXTOHOR,
    HORADESDE,
    HORAHASTA,
    MINUTOS,
    // MARCO holds the number the step gives a frame, and MARCOXML holds the frame's own code as
    // written.
    MARCO,
    MARCOXML
};

std::string Jornada(const std::string& codigo)
{
    return RegistroXml({codigo, "Jornada " + codigo, "01/09/2024", "30/06/2025"});
}

std::string Tramo(const std::string& codigo, const std::string& inicio, const std::string& fin,
                  const std::string& marco)
{
    return RegistroXml({codigo, "Tramo " + codigo, inicio, fin, marco});
}

// Runs the step on the frames and slots; with two or more frames the user picks the given lines.
Filas Tramos(EntornoExportacion& entorno, const std::vector<std::string>& jornadas,
             const std::vector<std::string>& tramos, std::vector<std::size_t> lineas = {0})
{
    entorno.cargarSeneca(SeccionXml("JORNADAS_ESCOLARES", jornadas) + SeccionXml("TRAMOS_HORARIOS", tramos));
    entorno.sesion.ficheroSeneca = entorno.carpeta / "seneca.xml";
    // The lines are captured by value, so every showing of the dialog closes with the same choice.
    entorno.interaccion.alMostrarMarcos = [lineas](Plantillas& plantillas) {
        plantillas.FormActivate();
        plantillas.FormClose(lineas);
    };
    ContextoExportacion ctx = entorno.contexto();
    ExportarTramos(ctx);
    return FilasTabla(entorno.carpeta.ruta(), "DIASHORAST");
}

TEST(ExportarTramos, UnSoloMarcoSinDialogoCadaTramoSieteDias)
{
    EntornoExportacion entorno;
    std::vector<std::string> tramos;
    for (int i = 1; i <= 5; ++i)
        tramos.push_back(
            Tramo("T" + std::to_string(i), std::to_string(420 + 60 * i), std::to_string(480 + 60 * i), "J1"));
    const Filas filas = Tramos(entorno, {Jornada("J1")}, tramos);

    // With one frame the dialog is never shown, and 7 days × 5 slots give 35 rows, one day after
    // another.
    EXPECT_EQ(entorno.interaccion.vecesMarcos, 0);
    ASSERT_EQ(filas.size(), 35u);
    std::vector<std::string> dihos;
    for (int dia = 1; dia <= 7; ++dia)
        for (int hora = 1; hora <= 5; ++hora)
            dihos.push_back(std::to_string(dia) + std::to_string(hora));
    EXPECT_EQ(Columna(filas, DIHO), dihos);
    // Index 12 is day 3 (rows 10 to 14), slot 3. T3 runs from 420+180 = 600 to 660 minutes,
    // written as 10:00 and 11:00 with 60 minutes, and DIHO "33" joins day and slot.
    EXPECT_EQ(filas[12],
              (std::vector<std::string>{"33", "T3", "3", "", "3", "Tramo T3", "10:00", "11:00", "60", "0", "J1"}));
    for (const auto& fila : filas)
        EXPECT_EQ(fila[MARCO], "0");
}

TEST(ExportarTramos, NumeraLosMarcosPorLaHoraDeComienzo)
{
    struct Caso {
        const char* nombre;
        std::vector<std::size_t> lineas;
        std::string inicioJ1, inicioJ2;
        std::vector<std::string> marcos; // MARCOXML:MARCO of day 1
    };
    // Frames are numbered among those chosen, earliest start first. In the first case J2 at 420
    // beats J1 at 480. On a tie the frame listed first keeps 0, whatever order the lines were
    // picked in. D belongs to the unchosen J3 and never gives a row.
    const std::vector<Caso> casos = {
        {"el segundo empieza antes: es el 0", {0, 1}, "480", "420", {"J1:1", "J2:0", "J1:1"}},
        {"mismo comienzo: el primero es el 0", {1, 0}, "480", "480", {"J1:0", "J2:1", "J1:0"}},
        {"un solo marco elegido de dos", {1}, "480", "420", {"J2:0"}},
        {"un solo marco que empieza pasada la medianoche sigue siendo el 0", {0}, "1500", "420", {"J1:0", "J1:0"}},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        const Filas filas = Tramos(entorno, {Jornada("J1"), Jornada("J2"), Jornada("J3")},
                                   {Tramo("A", caso.inicioJ1, "535", "J1"), Tramo("B", caso.inicioJ2, "475", "J2"),
                                    Tramo("C", "535", "590", "J1"), Tramo("D", "400", "500", "J3")},
                                   caso.lineas);
        std::vector<std::string> marcos;
        for (const auto& fila : filas)
            if (fila[DIA] == "1") marcos.push_back(fila[MARCOXML] + ":" + fila[MARCO]);
        EXPECT_EQ(marcos, caso.marcos) << caso.nombre;
        EXPECT_EQ(entorno.interaccion.vecesMarcos, 1) << caso.nombre;
    }
}

TEST(ExportarTramos, LosTramosDeOtrosMarcosNoGastanNumero)
{
    EntornoExportacion entorno;
    const std::string codigoLargo = "JORNADA_ORDINARIA";
    const Filas filas =
        Tramos(entorno, {Jornada(codigoLargo)},
               {Tramo("A", "480", "535", "JORNADA_ORDINARIA_2"), Tramo("B", "535", "590", "OTRA"),
                RegistroXml({"C", "Sin marco", "590", "645"}), Tramo("D", "645", "700", "JORNADA_OR"),
                RegistroXml({"E", "Un nombre muy largo de tramo", "700", "755", "JORNADA_OR"})});
    // Only A, D and E give rows, 3 × 7 = 21. Their frame codes and the frame's own share the ten
    // characters JORNADA_OR, the width of MARCOXML, while B names another frame and C has none.
    ASSERT_EQ(filas.size(), 21u);
    EXPECT_EQ(Columna(filas, CODDIHO),
              (std::vector<std::string>{"A", "D", "E", "A", "D", "E", "A", "D", "E", "A", "D",
                                        "E", "A", "D", "E", "A", "D", "E", "A", "D", "E"}));
    // E is the third counted slot, so its DIHO is "13", because skipped slots take no number; its
    // name is cut to the 15 characters of TEXTOHOR.
    EXPECT_EQ(filas[2][DIHO], "13");
    EXPECT_EQ(filas[2][TEXTOHOR], "Un nombre muy l");
    EXPECT_EQ(filas[2][MARCOXML], "JORNADA_OR");
}

TEST(ExportarTramos, HorasYMinutos)
{
    struct Caso {
        std::string inicio, fin, desde, hasta, minutos;
    };
    // Minutes from midnight become hh:mm without wrapping (1500 gives 25:00). An empty start
    // counts as 0 and spaces are trimmed. MINUTOS is end minus start even when negative (540 − 600
    // = −60).
    const std::vector<Caso> casos = {
        {"480", "535", "08:00", "08:55", "55"},   {"65", "1500", "01:05", "25:00", "1435"},
        {"", "45", "00:00", "00:45", "45"},       {"600", "540", "10:00", "09:00", "-60"},
        {" 540 ", "600", "09:00", "10:00", "60"},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        const Filas filas = Tramos(entorno, {Jornada("J1")}, {Tramo("A", caso.inicio, caso.fin, "J1")});
        ASSERT_EQ(filas.size(), 7u);
        EXPECT_EQ(filas[0][HORADESDE], caso.desde) << caso.inicio;
        EXPECT_EQ(filas[0][HORAHASTA], caso.hasta) << caso.fin;
        EXPECT_EQ(filas[0][MINUTOS], caso.minutos) << caso.inicio << "-" << caso.fin;
    }
}

TEST(ExportarTramos, RepiteElDialogoHastaUnaEleccionValida)
{
    EntornoExportacion entorno;
    entorno.cargarSeneca(SeccionXml("JORNADAS_ESCOLARES", {Jornada("J1"), Jornada("J2")}) +
                         SeccionXml("TRAMOS_HORARIOS", {Tramo("A", "480", "535", "J2")}));
    entorno.sesion.ficheroSeneca = entorno.carpeta / "seneca.xml";
    // The empty first choice is refused with kNinguno and the dialog comes back. The second
    // choice, naming both frames twice, is accepted, so the third is never read, and only J2's
    // slot A gives its 7 rows. vecesMarcos already counts the current showing inside the callback,
    // hence the − 1.
    std::vector<std::vector<std::size_t>> elecciones = {{}, {0, 1, 1, 0}, {1}};
    entorno.interaccion.alMostrarMarcos = [&](Plantillas& plantillas) {
        plantillas.FormActivate();
        plantillas.FormClose(elecciones[static_cast<std::size_t>(entorno.interaccion.vecesMarcos - 1)]);
    };
    ContextoExportacion ctx = entorno.contexto();
    ExportarTramos(ctx);

    EXPECT_EQ(entorno.interaccion.vecesMarcos, 2);
    EXPECT_TRUE(entorno.sesion.dialogoRepetido);
    EXPECT_TRUE(entorno.interaccion.mostro(TextosPlantillas::kNinguno));
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "DIASHORAST").size(), 7u);
}

TEST(ExportarTramos, UnMinutoQueNoEsNumeroDetieneElPaso)
{
    EntornoExportacion entorno;
    EXPECT_THAT(
        MensajeDe([&] {
            // B's end "9:00" is not a number of minutes. The error names the section, the record
            // by its position counted from 1, the field and the value.
            Tramos(entorno, {Jornada("J1")}, {Tramo("A", "480", "535", "J1"), Tramo("B", "535", "9:00", "J1")});
        }),
        AllOf(HasSubstr("TRAMOS_HORARIOS"), HasSubstr("nº 2"), HasSubstr("HORAHASTA"), HasSubstr("«9:00»")));
}

TEST(ExportarTramos, SinMarcosHorariosNoTocaLaTabla)
{
    EntornoExportacion entorno;
    CrearTablaPrueba(entorno.carpeta.ruta(), "DIASHORAST", {CampoCaracter("DIHO", 10)}, {{"11"}});
    entorno.cargarSeneca(SeccionXml("TRAMOS_HORARIOS", {Tramo("A", "480", "535", "J1")}));
    ContextoExportacion ctx = entorno.contexto();
    // Without a JORNADAS_ESCOLARES section the step fails before writing, so the one-row table
    // made beforehand keeps its row.
    EXPECT_THAT([&] { ExportarTramos(ctx); }, ::testing::ThrowsMessage<Error>(HasSubstr("JORNADAS_ESCOLARES")));
    EXPECT_EQ(FilasTabla(entorno.carpeta.ruta(), "DIASHORAST").size(), 1u);
}

} // namespace
