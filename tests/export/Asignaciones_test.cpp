/*
 * Tests ExportarAsignaciones, which writes ASIGT rows by finding each MATERIAS record's subject in
 * ASIGNOMT by name and its offer's groups in GRUPOST. Asignaciones builds both tables in the
 * environment's folder before exporting, so each case needs its own EntornoExportacion.
 */
#include "apoyo/Apoyo.h"

#include "export/TablasTrabajo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A MATERIAS record with the name second and the key third, or the other way round.
std::string Materia(const std::string& oferta, const std::string& nombre, const std::string& clave,
                    bool claveSegunda = false)
{
    const std::string datoNombre = DatoXml("D_MATERIAC", nombre);
    const std::string datoClave = DatoXml("X_MATERIAOMG", clave);
    // Values are tagged with nombre_dato, so claveSegunda swaps their order to show that the
    // export finds them by name, not by position.
    return "<grupo_datos seq=\"MATERIA\">" + DatoXml("X_OFERTAMATRIG", oferta) +
           (claveSegunda ? datoClave + datoNombre : datoNombre + datoClave) + "</grupo_datos>";
}

// The third row differs from the first only in case, so a lookup that ignores case must take the
// first, "LCL".
const Filas asignaturas = {{"LCL", "Lengua Cas", "Lengua Castellana", "", "F"},
                           {"MAT", "Matemátic", "Matemáticas", "", "F"},
                           {"lcl2", "lengua cas", "LENGUA CASTELLANA", "", "F"}};
// The seventh value is the offer: O1 has three groups and O2 one, so an O1 subject yields three
// rows.
const Filas grupos = {{"ESO1A", "", "ESO", "1", "A", "U1", "O1", "", "0"},
                      {"BACH1A", "", "BACH", "1", "A", "U9", "O2", "", "0"},
                      {"ESO1B", "", "ESO", "1", "B", "U2", "O1", "", "0"},
                      {"ESO1C", "", "ESO", "1", "C", "U3", "O1", "", "0"}};

Filas Asignaciones(EntornoExportacion& entorno, const Filas& nomAsig, const std::vector<std::string>& materias)
{
    CrearTablaPrueba(entorno.carpeta.ruta(), "ASIGNOMT", CamposAsignomt(), nomAsig);
    CrearTablaPrueba(entorno.carpeta.ruta(), "GRUPOST", CamposGrupost(), grupos);
    return entorno.exportar(SeccionXml("MATERIAS", materias), ExportarAsignaciones, "ASIGT");
}

TEST(ExportarAsignaciones, UnaFilaPorCadaGrupoDeLaOferta)
{
    EntornoExportacion entorno;
    const Filas filas = Asignaciones(entorno, asignaturas, {Materia("O1", "Matemáticas", "M7")});
    // One row per O1 group, in table order, carrying the group's level, course, letter and sixth
    // value (U1, U2, U3), the subject's key M7 and the offer O1.
    const Filas esperadas = {
        {"MAT", "", "ESO1A", "", "", "ESO", "1", "A", "4", "1111", "", "M7", "O1", "U1", "1", "", ""},
        {"MAT", "", "ESO1B", "", "", "ESO", "1", "B", "4", "1111", "", "M7", "O1", "U2", "1", "", ""},
        {"MAT", "", "ESO1C", "", "", "ESO", "1", "C", "4", "1111", "", "M7", "O1", "U3", "1", "", ""}};
    EXPECT_EQ(filas, esperadas);
}

TEST(ExportarAsignaciones, BuscaLaAsignaturaPorSuNombre)
{
    const std::string largo(85, 'x');
    struct Caso {
        const char* nombre;
        Filas nomAsig;
        std::vector<std::string> materias;
        std::vector<std::string> codigos; // CASIG of the rows, in order
        std::vector<std::string> claves;  // CLAVE of the rows
    };
    // The first three cases show that name matching ignores case and key position, and that an
    // 85-character name matches one stored cut to 80. The fourth and fifth give no rows: an
    // unknown subject, an offer without groups (O7), a record lacking D_MATERIAC, and a
    // single-value record.
    const std::vector<Caso> casos = {
        {"nombres que sólo difieren en minúsculas toman el código del primero",
         asignaturas,
         {Materia("O2", "LENGUA CASTELLANA", "L1"), Materia("O2", "lengua castellana", "L2")},
         {"LCL", "LCL"},
         {"L1", "L2"}},
        {"la clave puede venir antes que el nombre",
         asignaturas,
         {Materia("O2", "Matemáticas", "M7", true)},
         {"MAT"},
         {"M7"}},
        {"un nombre de más de 80 caracteres casa con el guardado recortado",
         {{"XX", "", largo.substr(0, 80), "", "F"}},
         {Materia("O2", largo, "X1")},
         {"XX"},
         {"X1"}},
        {"asignatura desconocida u oferta sin grupos no dan filas",
         asignaturas,
         {Materia("O2", "Física", "F1"), Materia("O7", "Matemáticas", "M7")},
         {},
         {}},
        {"un registro sin nombre no nombra asignatura; uno de un valor se salta",
         asignaturas,
         {"<grupo_datos><dato nombre_dato=\"X_OFERTAMATRIG\">O2</dato>"
          "<dato nombre_dato=\"X_MATERIAOMG\">M7</dato></grupo_datos>",
          RegistroXml({"O2"})},
         {},
         {}},
    };
    for (const Caso& caso : casos) {
        EntornoExportacion entorno;
        const Filas filas = Asignaciones(entorno, caso.nomAsig, caso.materias);
        EXPECT_EQ(Columna(filas, 0), caso.codigos) << caso.nombre;
        EXPECT_EQ(Columna(filas, 11), caso.claves) << caso.nombre;
    }
}

} // namespace
