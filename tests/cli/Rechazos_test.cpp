/*
 * Lists the mistakes a user can make in choosing or preparing files, each run by the shared
 * refusal test. The list includes two correct runs that must succeed, swapped or repeated Séneca
 * and planning files, a foreign XML, a Séneca file of another course, and a SOLUC that is empty,
 * foreign or absent. It also includes a Séneca file saved in UTF-8 while declaring ISO-8859-1.
 * Each case spoils its own copy of the imported sample school before the command runs.
 */
#include "cli/Rechazos.h"

#include "apoyo/CasosNombrados.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <gtest/gtest.h>

#include <regex>

namespace fs = std::filesystem;

namespace {

// Deletes any SOLUC first, then writes one with the teacher, day and hour fields holding exactly
// the given rows.
void CrearSoluc(const fs::path& carpeta, const Filas& filas)
{
    Tabla::borrar(carpeta, "SOLUC");
    CrearTablaPrueba(carpeta, "SOLUC", {CampoCaracter("PROF", 10), CampoEntero("DIA"), CampoEntero("HORA")},
                     filas);
}

// Well-formed XML laid out like the real exchange files, but its only section is FACTURAS, which
// belongs to neither a Séneca nor a planning file.
const std::string kAjeno =
    "<?xml version=\"1.0\"?><SERVICIO modulo=\"NOMINAS\"><BLOQUE_DATOS>"
    "<grupo_datos seq=\"FACTURAS\"><grupo_datos seq=\"F_1\"><dato nombre_dato=\"X\">1</dato>"
    "<dato nombre_dato=\"Y\">2</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>";

// The mistakes a user may make in choosing the files, and two correct runs to compare them with.
const std::vector<CasoRechazo> kErroresDelUsuario = {
    {"ficheros correctos, importación", [](const CentroImportado& c) { return c.importar(); }, ""},
    {"ficheros correctos, exportación",
     [](const CentroImportado& c) { return c.exportar(c.seneca(), c.planificacion()); }, ""},
    {"importación con el fichero de planificación",
     [](const CentroImportado& c) { return c.importar(c.planificacion()); }, "es el fichero de PLANIFICACIÓN"},
    {"exportación con los ficheros intercambiados",
     [](const CentroImportado& c) { return c.exportar(c.planificacion(), c.seneca()); },
     "Parece que se han intercambiado los ficheros"},
    {"exportación con el de Séneca dos veces",
     [](const CentroImportado& c) { return c.exportar(c.seneca(), c.seneca()); }, "es un fichero de SÉNECA"},
    {"exportación con el de planificación dos veces",
     [](const CentroImportado& c) { return c.exportar(c.planificacion(), c.planificacion()); },
     "es el fichero de PLANIFICACIÓN"},
    {"XML ajeno como fichero de Séneca",
     [](const CentroImportado& c) {
         EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
         return c.exportar(c.tmp / "ajeno.xml", c.planificacion());
     },
     "no es la exportación de SÉNECA para horarios"},
    {"XML ajeno como fichero de planificación",
     [](const CentroImportado& c) {
         EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
         return c.exportar(c.seneca(), c.tmp / "ajeno.xml");
     },
     "no es un fichero de Planificación"},
    {"XML ajeno al importar",
     [](const CentroImportado& c) {
         EscribirFichero(c.tmp / "ajeno.xml", kAjeno);
         return c.importar(c.tmp / "ajeno.xml");
     },
     "no es la exportación de SÉNECA para horarios"},
    {"fichero de Séneca de otro curso",
     [](const CentroImportado& c) {
         // Every element holding exactly 2026 becomes 2025, so the Séneca file claims an earlier
         // course than the working tables were exported with.
         const std::string texto = LeerFichero(c.seneca());
         EscribirFichero(c.seneca(), std::regex_replace(texto, std::regex(">2026<"), ">2025<"));
         return c.importar();
     },
     "las tablas de trabajo son del curso 2026 y el fichero de Séneca del curso 2025"},
    {"SOLUC vacía",
     [](const CentroImportado& c) {
         CrearSoluc(c.qtemp(), {});
         return c.importar();
     },
     "SOLUC no contiene ninguna sesión de los profesores de las tablas de trabajo: calcule antes el horario"},
    {"SOLUC de otro centro",
     [](const CentroImportado& c) {
         // Sessions of teachers the working tables lack, so SOLUC is not empty yet holds nothing
         // for this school.
         CrearSoluc(c.qtemp(), {{"XYZ", "1", "1"}, {"QQQ", "2", "3"}});
         return c.importar();
     },
     "SOLUC no contiene ninguna sesión"},
    {"sin SOLUC",
     [](const CentroImportado& c) {
         Tabla::borrar(c.qtemp(), "SOLUC");
         return c.importar();
     },
     "QTEMP: calcule antes el horario con Quintara"},
    {"Séneca en UTF-8 declarado ISO-8859-1, al importar",
     [](const CentroImportado& c) {
         // The text is re-encoded as UTF-8 while its declaration still says ISO-8859-1. The import
         // names the first word it would misread, and the export names the mismatch itself.
         EscribirFichero(c.seneca(), AnsiAUtf8(LeerFichero(c.seneca())));
         return c.importar();
     },
     "«mañana», en la línea 7, se leería «maÃ±ana»"},
    {"Séneca en UTF-8 declarado ISO-8859-1, al exportar",
     [](const CentroImportado& c) {
         EscribirFichero(c.seneca(), AnsiAUtf8(LeerFichero(c.seneca())));
         return c.exportar(c.seneca(), c.planificacion());
     },
     "declara la codificación ISO-8859-1 pero su texto está guardado en UTF-8"},
};

INSTANTIATE_TEST_SUITE_P(ErroresDelUsuario, Rechazos, ::testing::ValuesIn(kErroresDelUsuario), PorSuNombre());

} // namespace
