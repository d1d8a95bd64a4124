#include "apoyo/Apoyo.h"
#include "export/TablasTrabajo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fields each exported table must have, in order, as the timetable product reads them: "NOMBRE C10" for
// text fields, the type letter alone for the others.
const std::map<std::string, std::vector<std::string>> kCamposEsperados = {
    {"PERIODOS", {"CURSOANNO C4", "F_INICIO C10", "F_FIN C10"}},
    {"CURSOST", {"ABREV C3", "TURNO C1", "NIVEL C5", "CURSO C3", "CLAVE C10", "ESTUD C80"}},
    {"CURSOST2", {"ABREV C3", "TURNO C1", "NIVEL C5", "CURSO C3", "CLAVE C10", "ESTUD C80"}},
    {"ASIGNOMT", {"COD C10", "CODLARGO C10", "NOMBRE C80", "CODTAREA C10", "ESTAREA L"}},
    {"ASIGNOMT2",
     {"COD C10", "CODLARGO C10", "NOMBRE C80", "MATERIA C20", "OFERTAMATRI C20", "CODTAREA C10", "ESTAREA L"}},
    {"PROFT", {"ABREV C10", "NOMBRE C80", "DEPART C40", "DNI I", "X_EMPLEADO C10", "F_TOMAPOS C10", "EMAIL C100"}},
    {"AULAT", {"ABREV C10", "NOMBRE C80", "EDIFICIO C1", "MAXALUM I", "DEPCENTRO C10"}},
    {"GRUPOST",
     {"ABREV C10", "TURNO C1", "NIVEL C5", "CURSO C3", "GRUPO C2", "CLAVE C10", "CLAVECURSO C10", "DESCRIP C80",
      "MARCO C1"}},
    {"ASIGT",
     {"CASIG C10", "CPROF C10", "CGRUP C10", "CAULA C10", "TURNO C1", "NIVEL C5", "CURSO C3", "GRUPO C2",
      "HORAS F", "SESIONES C20", "NCONEX C4", "CLAVE C10", "CLAVECURSO C10", "CLAVEGRUPO C10", "CTAREA C10",
      "CORIGEN C20", "X_NIVCONPAGLEG I"}},
    {"DIASHORAST",
     {"DIHO C10", "CODDIHO C10", "DIA C20", "TEXTODIA C20", "HORA C8", "TEXTOHOR C15", "HORADESDE C8",
      "HORAHASTA C8", "MINUTOS C8", "MARCO C1", "MARCOXML C10"}},
    {"ORIGENES_C", {"X_CATORIHOR I", "C_ORIHOR C20", "D_ORIHOR C50"}},
    {"NIVELES_C", {"X_NIVCONPAGLEG I", "C_NIVCON C30", "D_NIVCON C55"}},
    {"CUR_NIV_C", {"X_OFERTAMATRIG I", "X_NIVCONPAGLEG I"}},
    {"AUTORIZA_C", {"X_ORIHORACTETP I", "X_ACTIVIDAD I", "X_CATORIHOR I", "X_NIVCONPAGLEG I"}},
};

// A school with nothing but its year, one time frame of one slot and one timetable origin (without which the
// catalogues are left as they were): every other section the export reads is empty.
void EscribirCentroSinDatos(const fs::path& carpeta)
{
    EscribirFichero(
        carpeta / "seneca.xml",
        SobreSeneca(RegistroXml({"2026", "15/09/2026", "22/06/2027"}) +
                    SeccionXml("JORNADAS_ESCOLARES", {RegistroXml({"J1", "Mañana", "", ""})}) +
                    SeccionXml("TRAMOS_HORARIOS", {RegistroXml({"101", "1ª", "495", "555", "J1"})}) +
                    SeccionXml("CURSOS_DEL_CENTRO", {}) + SeccionXml("MATERIAS", {}) +
                    SeccionXml("EMPLEADOS", {}) + SeccionXml("DEPENDENCIAS", {}) + SeccionXml("UNIDADES", {}) +
                    SeccionXml("ORIGENES", {RegistroXml({"1", "ORD", "Ordinario"})}) + SeccionXml("NIVELES", {})));
    EscribirFichero(carpeta / "planificacion.xml", SobreSeneca("<grupo_datos seq=\"PROFESOR_1\"></grupo_datos>"));
}

// Every exported table, after a whole run on the sample school and on a school without data: a table keeps
// its fields however many rows it gets. One loop, naming the table that fails, spares a whole export per table.
TEST(TablasExportadas, CadaUnaTieneSusCamposEnSuOrden)
{
    EjecucionExportacion ejemplo, sinDatos;
    ASSERT_EQ(ejemplo.exportar(kCentroEjemplo), FinTraspaso::Completado);
    EscribirCentroSinDatos(sinDatos.tmp.ruta());
    ASSERT_EQ(sinDatos.exportar(sinDatos.tmp.ruta()), FinTraspaso::Completado);
    for (const std::string tabla : kTablasExportadas) {
        ASSERT_TRUE(kCamposEsperados.contains(tabla)) << tabla << " no tiene aquí sus campos esperados";
        EXPECT_EQ(CamposTabla(ejemplo.qtemp(), tabla), kCamposEsperados.at(tabla))
            << tabla << ", centro de ejemplo";
        EXPECT_EQ(CamposTabla(sinDatos.qtemp(), tabla), kCamposEsperados.at(tabla))
            << tabla << ", centro sin datos";
    }
    // Each layout above belongs to a table the export writes, so none is left unchecked by a renaming.
    EXPECT_EQ(kCamposEsperados.size(), std::size(kTablasExportadas));
}

} // namespace
