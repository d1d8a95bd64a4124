/*
 * Tests ExportarCatalogos, which fills the four tables in tablas from the ORIGENES, NIVELES,
 * CURSOS_NIVELES and AUTORIZACIONES sections. Catalogos loads the given sections and runs the step
 * on a fresh context, so tables made beforehand show what the step replaces or leaves.
 */
#include "apoyo/Apoyo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

const std::vector<std::string> tablas = {"ORIGENES_C", "NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"};

void Catalogos(EntornoExportacion& entorno, const std::string& secciones)
{
    entorno.cargarSeneca(secciones);
    ContextoExportacion ctx = entorno.contexto();
    ExportarCatalogos(ctx);
}

TEST(ExportarCatalogos, CuatroTablasConSusFilas)
{
    const std::string descripcion(60, 'd');
    EntornoExportacion entorno;
    // The 60-character description shows the widths, 50 characters in ORIGENES_C and 55 in
    // NIVELES_C, and the key " 12 " is trimmed to "12".
    Catalogos(entorno,
              SeccionXml("ORIGENES", {RegistroXml({" 12 ", "ORD", descripcion}), RegistroXml({"13"}),
                                      RegistroXml({"14", "EXT"})}) +
                  SeccionXml("NIVELES", {RegistroXml({"5", "ESO", descripcion})}) +
                  SeccionXml("CURSOS_NIVELES", {RegistroXml({"700", "5"}), RegistroXml({"701", "5"})}) +
                  SeccionXml("AUTORIZACIONES", {RegistroXml({"90", "33", "12", "5"}), RegistroXml({"91", "34"})}));
    const auto& carpeta = entorno.carpeta.ruta();

    // A record of one value is skipped; values a record lacks are left empty.
    EXPECT_EQ(FilasTabla(carpeta, "ORIGENES_C"),
              (Filas{{"12", "ORD", descripcion.substr(0, 50)}, {"14", "EXT", ""}}));
    EXPECT_EQ(FilasTabla(carpeta, "NIVELES_C"), (Filas{{"5", "ESO", descripcion.substr(0, 55)}}));
    EXPECT_EQ(FilasTabla(carpeta, "CUR_NIV_C"), (Filas{{"700", "5"}, {"701", "5"}}));
    EXPECT_EQ(FilasTabla(carpeta, "AUTORIZA_C"), (Filas{{"90", "33", "12", "5"}, {"91", "34", "", ""}}));
}

TEST(ExportarCatalogos, SinOrigenesSoloQuitaLaTablaDeOrigenes)
{
    EntornoExportacion entorno;
    const auto& carpeta = entorno.carpeta.ruta();
    // Each table starts with one row "1". With no ORIGENES section the origins table is deleted
    // and the other three keep that row, even though a NIVELES section is given.
    for (const std::string& tabla : tablas)
        CrearTablaPrueba(carpeta, tabla, {CampoEntero("X")}, {{"1"}});
    Catalogos(entorno, SeccionXml("NIVELES", {RegistroXml({"5", "ESO", "Secundaria"})}));

    EXPECT_FALSE(Tabla::existe(carpeta, "ORIGENES_C"));
    for (const char* tabla : {"NIVELES_C", "CUR_NIV_C", "AUTORIZA_C"})
        EXPECT_EQ(FilasTabla(carpeta, tabla), (Filas{{"1"}})) << tabla;
}

TEST(ExportarCatalogos, SeccionesVaciasDanTablasVacias)
{
    EntornoExportacion entorno;
    // Only ORIGENES is given, yet all four tables exist afterwards and AUTORIZA_C has no rows.
    Catalogos(entorno, SeccionXml("ORIGENES", {RegistroXml({"1", "ORD", "Ordinario"})}));
    for (const std::string& tabla : tablas)
        EXPECT_TRUE(Tabla::existe(entorno.carpeta.ruta(), tabla)) << tabla;
    EXPECT_TRUE(FilasTabla(entorno.carpeta.ruta(), "AUTORIZA_C").empty());
}

TEST(ExportarCatalogos, UnaClaveQueNoEsEnteraDetieneElPaso)
{
    struct Caso {
        std::string seccion, registros, numero, campo, valor;
    };
    // None of "x2", an empty string or "2,5" reads as an integer. The message must name the
    // section, the record's number, the field and the value between « ».
    const std::vector<Caso> casos = {
        {"ORIGENES", RegistroXml({"1", "A"}) + RegistroXml({"x2", "B"}), "nº 2", "X_CATORIHOR", "«x2»"},
        {"CURSOS_NIVELES", RegistroXml({"7", "5"}) + RegistroXml({"7", ""}), "nº 2", "X_NIVCONPAGLEG", "«»"},
        {"AUTORIZACIONES", RegistroXml({"1", "2,5", "3", "4"}), "nº 1", "X_ACTIVIDAD", "«2,5»"},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        std::string secciones = SeccionXml("ORIGENES", {RegistroXml({"1", "ORD"})});
        // A valid ORIGENES section goes first so the step reaches the failing one; in the ORIGENES
        // case it is dropped, leaving only the failing section.
        if (caso.seccion == "ORIGENES") secciones.clear();
        secciones += "<grupo_datos seq=\"" + caso.seccion + "\">" + caso.registros + "</grupo_datos>";
        EXPECT_THAT(MensajeDe([&] { Catalogos(entorno, secciones); }),
                    AllOf(HasSubstr("sección " + caso.seccion), HasSubstr(caso.numero), HasSubstr(caso.campo),
                          HasSubstr(caso.valor)));
    }
}

} // namespace
