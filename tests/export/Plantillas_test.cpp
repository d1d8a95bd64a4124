/*
 * Tests the dialog for choosing school time frames. Dialogo loads a Séneca file and builds the
 * dialog over the file path, the loaded document and the interaction that records messages.
 * FormActivate must run first: it re-reads the file, lists the frame codes and shows the first
 * frame's name, dates and hour slots, and ListBox2Click shows another line. FormClose takes the
 * selected lines and yields their codes, each padded or cut to ten characters in list order, along
 * with whether the choice is valid.
 */
#include "apoyo/Apoyo.h"

#include "export/Plantihoras.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lineas = std::vector<std::string>;

// The last code is longer than ten characters, so the cut can be checked.
const std::string jornadas =
    SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"ABC", "Ordinaria", "01/09/2024", "30/06/2025"}),
                                      RegistroXml({"J2", "Intensiva", "01/06/2025", "30/06/2025"}),
                                      RegistroXml({"MARCO_MUY_LARGO", "Tarde", "", ""})});
// A slot's last value names its frame: ABC has Primera and Tercera, J2 has Segunda.
const std::string tramos = SeccionXml("TRAMOS_HORARIOS", {RegistroXml({"1", "Primera", "480", "540", "ABC"}),
                                                          RegistroXml({"2", "Segunda", "480", "540", "J2"}),
                                                          RegistroXml({"3", "Tercera", "540", "600", "ABC"})});

// A dialog over a Séneca file written in a temporary folder.
struct Dialogo {
    explicit Dialogo(const std::string& secciones)
    {
        entorno.cargarSeneca(secciones);
        // Built only once the environment has loaded the file, as the dialog takes the loaded
        // document.
        plantillas.emplace(entorno.carpeta / "seneca.xml", *entorno.seneca, entorno.interaccion);
    }
    EntornoExportacion entorno;
    std::optional<Plantillas> plantillas;
};

TEST(Plantillas, ListaLosMarcosYMuestraElPrimero)
{
    Dialogo d(jornadas + tramos);
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->marcos(), (Lineas{"ABC", "J2", "MARCO_MUY_LARGO"}));
    EXPECT_EQ(d.plantillas->nombre(), "Ordinaria");
    EXPECT_EQ(d.plantillas->fecha1(), "01/09/2024");
    EXPECT_EQ(d.plantillas->fecha2(), "30/06/2025");
    EXPECT_EQ(d.plantillas->horas(), (Lineas{"Primera", "Tercera"}));
    EXPECT_EQ(d.plantillas->lineaEnVista(), 0u);
}

TEST(Plantillas, UnClicMuestraElMarcoDeEsaLinea)
{
    struct Caso {
        std::size_t linea;
        std::string nombre, fecha1;
        Lineas horas;
    };
    const std::vector<Caso> casos = {
        {1, "Intensiva", "01/06/2025", {"Segunda"}},
        {2, "Tarde", "", {}},
        {0, "Ordinaria", "01/09/2024", {"Primera", "Tercera"}},
    };
    Dialogo d(jornadas + tramos);
    d.plantillas->FormActivate();
    for (const Caso& caso : casos) {
        // Each click replaces the name, dates and hours shown, so the cases run in sequence on one
        // dialog.
        d.plantillas->ListBox2Click(caso.linea);
        EXPECT_EQ(d.plantillas->nombre(), caso.nombre) << caso.linea;
        EXPECT_EQ(d.plantillas->fecha1(), caso.fecha1) << caso.linea;
        EXPECT_EQ(d.plantillas->horas(), caso.horas) << caso.linea;
        EXPECT_EQ(d.plantillas->lineaEnVista(), caso.linea);
    }
    // Activated again, the dialog is back on its first frame.
    d.plantillas->ListBox2Click(2);
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->lineaEnVista(), 0u);
}

TEST(Plantillas, ConMenosDeDosTramosLaListaDeHorasQuedaVacia)
{
    // With a single slot in the whole section, no hours are listed, even for its own frame.
    Dialogo d(jornadas + SeccionXml("TRAMOS_HORARIOS", {RegistroXml({"1", "Primera", "480", "540", "ABC"})}));
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->nombre(), "Ordinaria");
    EXPECT_TRUE(d.plantillas->horas().empty());
}

TEST(Plantillas, AlCerrarDevuelveLosMarcosEnElOrdenDeLaLista)
{
    struct Caso {
        const char* nombre;
        std::vector<std::size_t> seleccion;
        bool valida;
        std::string marcos;
        const char* mensaje; // nullptr: none
    };
    // Lines come back in list order whatever the order they were clicked in. None is invalid, with
    // kNinguno. Three is invalid, with kDemasiados, although their codes are still joined.
    const std::vector<Caso> casos = {
        {"un marco", {0}, true, "ABC       ", nullptr},
        {"tercera y primera línea", {2, 0}, true, "ABC       MARCO_MUY_", nullptr},
        {"ninguno", {}, false, "", TextosPlantillas::kNinguno},
        {"tres", {1, 2, 0}, false, "ABC       J2        MARCO_MUY_", TextosPlantillas::kDemasiados},
    };
    for (const Caso& caso : casos) {
        Dialogo d(jornadas + tramos);
        d.plantillas->FormActivate();
        d.plantillas->FormClose(caso.seleccion);
        EXPECT_EQ(d.plantillas->SeleccionValida(), caso.valida) << caso.nombre;
        EXPECT_EQ(d.plantillas->MarcosSeleccionados(), caso.marcos) << caso.nombre;
        const auto& mensajes = d.entorno.interaccion.mensajes;
        ASSERT_EQ(mensajes.size(), caso.mensaje ? 1u : 0u) << caso.nombre;
        if (caso.mensaje) {
            EXPECT_EQ(mensajes[0].texto, caso.mensaje);
            EXPECT_EQ(mensajes[0].tipo, TipoMensaje::Incidencia);
        }
    }
}

// The same rule answers the dialog and the command's check of --marcos.
TEST(Plantillas, SeEligeConDosMarcosOMasYSeAdmitenUnoODos)
{
    const struct {
        std::size_t cuantos;
        bool hayQueElegir, valida;
    } casos[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, true, false}, {7, true, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(HayQueElegirMarcos(c.cuantos), c.hayQueElegir) << c.cuantos;
        EXPECT_EQ(EleccionDeMarcosValida(c.cuantos), c.valida) << c.cuantos;
    }
}

TEST(Plantillas, LosValoresSeTomanSinQuitarBlancos)
{
    Dialogo d(SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({" A1 ", " Mañana ", "d1", "d2"}),
                                                RegistroXml({"B", "Tarde", "d3", "d4"})}) +
              tramos);
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->marcos(), (Lineas{" A1 ", "B"}));
    // Leading and trailing blanks are kept, and the name is held in the dialog's single-byte text.
    EXPECT_EQ(d.plantillas->nombre(), " Ma\xF1"
                                      "ana ");
    d.plantillas->FormClose({0});
    EXPECT_EQ(d.plantillas->MarcosSeleccionados(), " A1       ");

    // LeerMarcos keeps the blanks as well and reads both dates.
    const std::vector<MarcoHorario> marcos = LeerMarcos(*d.entorno.seneca);
    ASSERT_EQ(marcos.size(), 2u);
    EXPECT_EQ(marcos[0].codigo, " A1 ");
    EXPECT_EQ(marcos[1].fecha2, "d4");
}

TEST(Plantillas, CadaActivacionReleeElFicheroYSiFaltaUsaElCargado)
{
    Dialogo d(jornadas + tramos);
    const std::filesystem::path fichero = d.entorno.carpeta / "seneca.xml";
    // The file on disk now differs from the loaded document, and activation shows the file's
    // frames.
    EscribirFichero(fichero, SobreSeneca(SeccionXml("JORNADAS_ESCOLARES",
                                                    {RegistroXml({"N1", "Nuevo"}), RegistroXml({"N2", "Otro"})})));
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->marcos(), (Lineas{"N1", "N2"}));

    // With the file gone, the loaded document is used again.
    std::filesystem::remove(fichero);
    d.plantillas->FormActivate();
    EXPECT_EQ(d.plantillas->marcos(), (Lineas{"ABC", "J2", "MARCO_MUY_LARGO"}));
    EXPECT_EQ(d.plantillas->nombre(), "Ordinaria");
}

TEST(Plantillas, SiElFicheroReleidoYaNoTieneDosMarcosUsaElCargado)
{
    for (const std::string& secciones :
         {SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"N1", "Nuevo"})}) + tramos, std::string()}) {
        Dialogo d(jornadas + tramos);
        EscribirFichero(d.entorno.carpeta / "seneca.xml", SobreSeneca(secciones));
        d.plantillas->FormActivate();
        EXPECT_EQ(d.plantillas->marcos(), (Lineas{"ABC", "J2", "MARCO_MUY_LARGO"})) << secciones;
        d.plantillas->FormClose({1});
        EXPECT_TRUE(d.plantillas->SeleccionValida()) << secciones;
        EXPECT_EQ(d.plantillas->MarcosSeleccionados(), "J2        ") << secciones;
    }
}

} // namespace
