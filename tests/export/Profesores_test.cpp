/*
 * Checks the teacher step on its own. Each EMPLEADOS record goes through ExportarProfesores in a
 * scratch environment, and the test compares the PROFT rows read back. The cases cover trimming,
 * name building, abbreviation clashes and an empty section.
 */
#include "apoyo/Apoyo.h"

#include <gtest/gtest.h>

namespace {

Filas Exportar(const std::vector<std::string>& registros)
{
    EntornoExportacion entorno;
    return entorno.exportar(SeccionXml("EMPLEADOS", registros), ExportarProfesores, "PROFT");
}

TEST(ExportarProfesores, UnaFilaPorEmpleado)
{
    const Filas filas = Exportar({RegistroXml({" 101 ", "01/09/2015", "Matemáticas", "Ana ", "García", "López"}),
                                  RegistroXml({"102"}), RegistroXml({"103", "", "Inglés", "Eva", "", "Pérez"})});
    // The record holding only its code gives no row, and " 101 " and "Ana " are trimmed; an empty
    // first surname leaves two spaces in the name and drops out of the abbreviation.
    EXPECT_EQ(filas, (Filas{{"AGL", "Ana García López", "Matemáticas", "", "101", "01/09/2015", ""},
                            {"EP", "Eva  Pérez", "Inglés", "", "103", "", ""}}));
}

TEST(ExportarProfesores, LasAbreviaturasSonUnicasSinDistinguirMayusculas)
{
    const Filas filas = Exportar(
        {RegistroXml({"1", "", "", "Gema", "López", "Alba"}), RegistroXml({"2", "", "", "Gala", "Luna", "Arias"}),
         RegistroXml({"2", "", "", "Gael", "Lara", "Alba"}), RegistroXml({"4", "", "", "gael", "lara", "alba"}),
         RegistroXml({"5", "", "", "Ángel", "Ñoño", "Éter"}), RegistroXml({"6", "", "", "ángel", "ñoño", "éter"}),
         RegistroXml({"7", "", "Sin nombre"}), RegistroXml({"8", "", "Sin nombre"})});
    // Clashes are found case-insensitively, accented capitals included: the later GLA spellings
    // get 1, 2 and 3 in record order, and a second empty abbreviation becomes "1". The repeated
    // code 2 still gives two rows.
    EXPECT_EQ(Columna(filas, 0),
              (std::vector<std::string>{"GLA", "GLA1", "GLA2", "gla3", "ÁÑÉ", "áñé1", "", "1"}));
}

TEST(ExportarProfesores, SinEmpleadosLaTablaQuedaVacia)
{
    EXPECT_TRUE(Exportar({}).empty());
}

} // namespace
