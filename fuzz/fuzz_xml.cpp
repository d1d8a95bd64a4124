// The exchange-XML loader on any bytes, and the walk the export makes over sections and records.
#include "Apoyo.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    const auto fichero = CarpetaPropia() / "seneca.xml";
    Escribir(fichero, {reinterpret_cast<const char*>(datos), largo});
    try {
        // Malformed bytes surface as Error from the load, or from any step below, and are caught
        // at the end.
        const DocumentoXml doc = DocumentoXml::cargar(fichero);
        (void)doc.tieneBloqueDatos();
        (void)doc.seleccionarUno("/SERVICIO/BLOQUE_DATOS").primerHijo().texto();
        for (const NodoXml& seccion : doc.secciones()) {
            (void)seccion.numDatos();
            (void)seccion.valorSinQuitar(1);
            // The records of each section are picked by that section's "seq" attribute, as the
            // export walks them.
            for (const NodoXml& registro : doc.registros(seccion.atributo("seq"))) {
                // Positions run from 1 to one past the last datum, capped at 14. For example,
                // numDatos 3 reads positions 1 to 4, so one index past the end is probed, and
                // numDatos 20 reads 1 to 14.
                for (std::size_t posicion = 1; posicion <= registro.numDatos() + 1 && posicion <= 14; ++posicion) {
                    (void)registro.valor(posicion);
                    (void)registro.datoLlamado(posicion, "X_MATERIA");
                }
                (void)registro.marcado();
                (void)registro.seleccionar("grupo_datos");
            }
        }
    } catch (const Error&) {
    }
    return 0;
}
