#include "apoyo/Apoyo.h"
#include "export/Exportacion.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The reference subject table comes from outside: one that lacks a field the subject step reads, or holds it
// in a kind of field it cannot read as text, stops the export before any table is made.
TEST(TiposSenematerias, UnaReferenciaQueNoSePuedeLeerDetieneLaExportacionSinTocarNada)
{
    struct Caso {
        std::vector<Campo> campos;
        std::string mensaje; // after the table's path
    };
    const Caso casos[] = {
        {{{"NOMBRE", 'M', 10}, {"COD", 'C', 10}, {"CODLARGO", 'C', 10}},
         "El campo NOMBRE de la tabla SENEMATERIAS (#) es de tipo memo y debe ser de tipo carácter."},
        {{{"NOMBRE", 'C', 80}, {"COD", 'N', 10}, {"CODLARGO", 'C', 10}},
         "El campo COD de la tabla SENEMATERIAS (#) es de tipo numérico y debe ser de tipo carácter."},
        {{{"NOMBRE", 'C', 80}, {"COD", 'C', 10}},
         "La tabla de referencia de materias # no tiene el campo CODLARGO."},
    };
    for (const Caso& c : casos) {
        EjecucionExportacion e;
        const fs::path senematerias = e.tmp / "SENEMATERIAS.DBF";
        EscribirFichero(senematerias, BytesDbf(0x03, c.campos, {}));
        e.usuario.ficheros = {kCentroEjemplo / "seneca.xml", kCentroEjemplo / "planificacion.xml"};
        std::string esperado = c.mensaje;
        esperado.replace(esperado.find('#'), 1, senematerias.string());
        EXPECT_EQ(MensajeDe([&] { EjecutarExportacion(e.sesion, e.usuario, e.qtemp(), senematerias); }), esperado);
        EXPECT_FALSE(fs::exists(e.qtemp())) << esperado;
    }
}

} // namespace
