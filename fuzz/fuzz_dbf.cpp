// The dBase reader on any bytes: open, read every row and field, a locate and a filter. Only Error may
// come out, and nothing may read outside the file.
#include "Apoyo.h"
#include "base/Error.h"
#include "data/Tabla.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo)
{
    Escribir(CarpetaPropia() / "SOLUC.DBF", {reinterpret_cast<const char*>(datos), largo});
    try {
        Tabla tabla = Tabla::abrir(CarpetaPropia(), "SOLUC", Acceso::Compartido);
        std::string primerCampo, primerValor;
        for (tabla.primero(); !tabla.fin(); tabla.siguiente())
            for (const Campo& campo : tabla.campos()) {
                const std::string texto = tabla.texto(campo.nombre);
                (void)tabla.logico(campo.nombre);
                try {
                    (void)tabla.entero(campo.nombre);
                } catch (const Error&) {
                }
                if (primerCampo.empty()) {
                    primerCampo = campo.nombre;
                    primerValor = texto;
                }
            }
        (void)tabla.numRegistros();
        if (!primerCampo.empty() && primerCampo.find(';') == std::string::npos) {
            tabla.localizar(primerCampo, {primerValor});
            tabla.filtrar(primerCampo, primerValor);
            for (tabla.primero(); !tabla.fin(); tabla.siguiente())
                (void)tabla.texto(primerCampo);
            tabla.quitarFiltro();
        }
        if (tabla.tieneCampo("PROF")) tabla.localizar("PROF;DIA", {"AAA", "1"});
    } catch (const Error&) {
    }
    return 0;
}
