#include "import/EntornoImportacion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// The table as another program would write it, in dBase III: the same fields and rows, but the named field
// of the given type and width. Integers and floating-point fields become numeric text; names are cut to
// dBase III's ten characters.
void CambiarTipo(const fs::path& carpeta, const std::string& nombre, const std::string& campo, char tipo,
                 int ancho)
{
    std::vector<Campo> campos = Tabla::abrir(carpeta, nombre, Acceso::Compartido).campos();
    const Filas filas = FilasTabla(carpeta, nombre);
    for (Campo& c : campos) {
        if (c.nombre == campo)
            c = {campo, tipo, ancho, 0};
        else if (c.tipo == 'I' || c.tipo == 'F')
            c = {c.nombre, 'N', 20, c.tipo == 'F' ? 4 : 0};
    }
    Tabla::borrar(carpeta, nombre);
    EscribirDbase3(carpeta / (nombre + ".DBF"), campos, filas);
}

} // namespace

// A field of a kind that cannot hold what the import reads from it stops the run before anything is written,
// naming the table, the field, the type found and the types accepted.
TEST(TiposCampos, UnCampoDeOtroTipoDetieneLaImportacionSinEscribir)
{
    struct Caso {
        std::string tabla, campo;
        char tipo;
        int ancho;
        std::string hallado, admitidos;
    };
    const Caso casos[] = {
        {"SOLUC", "PROF", 'M', 10, "memo", "carácter"},
        {"SOLUC", "DIA", 'L', 1, "lógico", "carácter o numérico"},
        {"PROFT", "ABREV", 'G', 10, "general", "carácter"},
        {"PROFT", "F_TOMAPOS", 'N', 10, "numérico", "carácter o fecha"},
        {"ASIGT", "CASIG", 'B', 10, "binario", "carácter"},
        {"DIASHORAST", "MINUTOS", 'D', 8, "fecha", "carácter o numérico"},
        {"GRUPOST", "ABREV", 'M', 10, "memo", "carácter"},
    };
    for (const Caso& c : casos) {
        EntornoImportacion e;
        EscribirFichero(e.resultado(), "anterior");
        CambiarTipo(e.carpeta.ruta(), c.tabla, c.campo, c.tipo, c.ancho);
        EXPECT_EQ(MensajeDe([&] { e.importar(); }), "El campo " + c.campo + " de la tabla " + c.tabla + " (" +
                                                        (e.carpeta / (c.tabla + ".DBF")).string() +
                                                        ") es de tipo " + c.hallado + " y debe ser de tipo " +
                                                        c.admitidos + ".")
            << c.tabla << "." << c.campo;
        EXPECT_EQ(LeerFichero(e.resultado()), "anterior") << c.tabla << "." << c.campo;
        EXPECT_EQ(e.sesion.resultadoTraspaso, 0) << c.tabla << "." << c.campo;
    }
}

// Numbers kept as numbers and dates kept as dates give the same document as the export's text fields.
TEST(TiposCampos, NumerosYFechasEnCamposDeSuTipoSeAdmiten)
{
    EntornoImportacion comoTexto;
    ASSERT_EQ(comoTexto.importar(), FinTraspaso::Completado);
    EntornoImportacion e;
    Tabla::borrar(e.carpeta.ruta(), "PROFT");
    EscribirDbase3(e.carpeta / "PROFT.DBF",
                   {{"ABREV", 'C', 10}, {"X_EMPLEADO", 'N', 10, 0}, {"F_TOMAPOS", 'D', 8}},
                   {{"AAA", "101", "20190901"}, {"B'C", "102", "20200901"}, {"ZZZ", "103", ""}});
    CambiarTipo(e.carpeta.ruta(), "SOLUC", "MARCO", 'N', 1);
    CambiarTipo(e.carpeta.ruta(), "ASIGNOMT", "CODTAREA", 'N', 5);
    ASSERT_EQ(e.importar(), FinTraspaso::Completado);
    for (const char* seccion : {"HORARIOS_NO_REGULARES", "HORARIOS_REGULARES"}) {
        EXPECT_EQ(Profesores(e.resultado(), seccion), Profesores(comoTexto.resultado(), seccion)) << seccion;
        EXPECT_EQ(Celdas(e.resultado(), seccion), Celdas(comoTexto.resultado(), seccion)) << seccion;
    }
    EXPECT_THAT(Profesores(e.resultado(), "HORARIOS_REGULARES"),
                ElementsAre("HORARIO_REGULAR_PROFESOR_1 registros=3 X_EMPLEADO=101 F_TOMAPOS=01/09/2019",
                            "HORARIO_REGULAR_PROFESOR_2 registros=1 X_EMPLEADO=102 F_TOMAPOS=01/09/2020",
                            "HORARIO_REGULAR_PROFESOR_3 registros=0 X_EMPLEADO=103 F_TOMAPOS="));
}
