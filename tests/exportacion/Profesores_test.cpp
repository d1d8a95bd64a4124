/*
 * Exports EMPLEADOS records through ExportarProfesores and checks both the PROFT rows and the
 * field layout of the written table. The cases cover trimming and name building, case-insensitive
 * abbreviation clashes, and an empty section.
 */
#include "apoyo/Apoyo.h"

#include <gtest/gtest.h>

namespace {

struct Exportado {
    std::vector<std::string> campos;
    Filas filas;
};

Exportado Exportar(const std::vector<std::string>& registros)
{
    EntornoExportacion entorno;
    Filas filas = entorno.exportar(SeccionXml("EMPLEADOS", registros), ExportarProfesores, "PROFT");
    // The layout is read from the table the step wrote, so a field renamed or resized there fails
    // the first test even when the rows still match.
    return {CamposTabla(entorno.carpeta.ruta(), "PROFT"), std::move(filas)};
}

TEST(ExportarProfesores, UnaFilaPorEmpleado)
{
    const Exportado exportado =
        Exportar({RegistroXml({" 101 ", "01/09/2015", "Matemáticas", "Ana ", "García", "López"}),
                  RegistroXml({"102"}), RegistroXml({"103", "", "Inglés", "Eva", "", "Pérez"})});
    EXPECT_EQ(exportado.campos, (std::vector<std::string>{"ABREV C10", "NOMBRE C80", "DEPART C40", "DNI I",
                                                          "X_EMPLEADO C10", "F_TOMAPOS C10", "EMAIL C100"}));
    // The record with only its code gives no row. " 101 " is trimmed and "Ana " loses its space,
    // while Eva's empty first surname leaves two spaces in her name and no letter in EP.
    EXPECT_EQ(exportado.filas, (Filas{{"AGL", "Ana García López", "Matemáticas", "", "101", "01/09/2015", ""},
                                      {"EP", "Eva  Pérez", "Inglés", "", "103", "", ""}}));
}

TEST(ExportarProfesores, LasAbreviaturasSonUnicasSinDistinguirMayusculas)
{
    const Exportado exportado = Exportar(
        {RegistroXml({"1", "", "", "Gema", "López", "Alba"}), RegistroXml({"2", "", "", "Gala", "Luna", "Arias"}),
         RegistroXml({"2", "", "", "Gael", "Lara", "Alba"}), RegistroXml({"4", "", "", "gael", "lara", "alba"}),
         RegistroXml({"5", "", "", "Ángel", "Ñoño", "Éter"}), RegistroXml({"6", "", "", "ángel", "ñoño", "éter"}),
         RegistroXml({"7", "", "Sin nombre"}), RegistroXml({"8", "", "Sin nombre"})});
    // The suffix counts up per clash whatever the case, GLA1 to gla3, and a repeated empty
    // abbreviation becomes "1".
    EXPECT_EQ(Columna(exportado.filas, 0),
              (std::vector<std::string>{"GLA", "GLA1", "GLA2", "gla3", "ÁÑÉ", "áñé1", "", "1"}));
}

TEST(ExportarProfesores, SinEmpleadosLaTablaQuedaVacia)
{
    EXPECT_TRUE(Exportar({}).filas.empty());
}

} // namespace
