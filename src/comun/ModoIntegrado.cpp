/*
 * Holds the decisions both run modes share. It reads the command line's direction and hexadecimal
 * window id, formats ids for messages, chooses what the main window does after a run and what the
 * final box shows, and writes the result code into Quintara.ini beside the program.
 */
#include "comun/ModoIntegrado.h"

#include "base/Error.h"
#include "comun/TextosVentanas.h"
#include "data/ArchivoIni.h"
#include "text/Texto.h"

#include <cstdio>

Direccion DireccionPedida(std::string_view parametro)
{
    if (IgualesSinMayusculas(parametro, "importar")) return Direccion::Importar;
    if (IgualesSinMayusculas(parametro, "exportar")) return Direccion::Exportar;
    // Any other text, the empty one included, asks for no direction.
    return Direccion::Ninguna;
}

std::uint32_t IdentificadorDeVentana(std::string_view texto)
{
    // An empty text is invalid from the start, so "" throws rather than giving 0.
    bool valido = !texto.empty();
    std::uint64_t valor = 0;
    for (char c : texto) {
        const int cifra = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                   : -1;
        // The first character that is not a hex digit stops the loop: "0x1F" fails at 'x'.
        if (cifra < 0) valido = false;
        if (!valido) break;
        valor = valor * 16 + static_cast<std::uint64_t>(cifra);
        // The 64-bit sum shows overflow. "FFFFFFFF" gives 4294967295, "100000000" reaches
        // 0x100000000 and fails, and leading zeros ("0001") are accepted.
        if (valor > 0xFFFFFFFFull) valido = false;
    }
    if (!valido)
        throw Error("'" + std::string(texto) +
                    "' no es un identificador de ventana válido: se esperan cifras hexadecimales "
                    "(0-9, A-F), sin prefijo, de 32 bits como máximo.");
    return static_cast<std::uint32_t>(valor);
}

std::string IdentificadorHex(std::uint32_t id)
{
    // Eight hex digits plus the terminator fit any 32-bit id.
    char texto[9];
    std::snprintf(texto, sizeof texto, "%X", static_cast<unsigned>(id));
    return texto;
}

std::string VentanaInexistente(std::uint32_t id)
{
    return "No existe ninguna ventana con el identificador " + IdentificadorHex(id) +
           " (hexadecimal): la ventana no se incrusta.";
}

TrasTraspaso DecidirTrasTraspaso(FinTraspaso fin, bool integrado)
{
    switch (fin) {
    case FinTraspaso::Completado:
        // A completed run disables the buttons, and closes the window only in integrated mode. A
        // missing file keeps the buttons enabled.
        return {true, integrado};
    case FinTraspaso::NoExisteArchivo:
        return {false, integrado};
    case FinTraspaso::SalidaForzada:
        // A forced exit closes the window in either mode.
        return {false, true};
    case FinTraspaso::SinPeriodos:
        break;
    }
    // SinPeriodos lands here and keeps the window open with its buttons enabled.
    return {false, false};
}

CajaFinal DecidirCajaFinal(const SesionTraspaso& sesion, const std::string& detalle)
{
    if (sesion.integrado()) return {};
    const ResumenInforme& informe = sesion.informe;
    CajaFinal caja{detalle, {}, false};
    if (!informe.informe.empty()) caja.ver.push_back({TextosCajas::kVerInforme, informe.informe});
    if (!informe.horarios.empty()) caja.ver.push_back({TextosCajas::kVerHorarios, informe.horarios});
    if (!informe.incidencias.empty()) {
        caja.detalle = informe.incidencias + "\n\n" + detalle;
        // Enter opens the report only when there are incidents and a report file was written.
        caja.verPorDefecto = !informe.informe.empty();
    }
    return caja;
}

std::filesystem::path FicheroIni(const std::filesystem::path& programa)
{
    return programa / "Quintara.ini";
}

void DejarResultado(const std::filesystem::path& programa, int resultado)
{
    FijarClaveIni(FicheroIni(programa), "Transformadores", "Transformado", std::to_string(resultado));
}
