/*
 * Checks the integrated mode's decisions without a window: parsing the direction and the
 * hexadecimal window identifier, whether buttons are disabled and the window closed after a
 * transfer, what the final box offers, and writing the result to Quintara.ini.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "comun/ModoIntegrado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

TEST(ModoIntegrado, LaDireccionSeComparaConSoloLasLetrasAZEnMinusculas)
{
    // Only an exact match, ignoring case, is accepted; a trailing space or an empty text gives
    // Ninguna.
    const std::pair<const char*, Direccion> casos[] = {
        {"exportar", Direccion::Exportar}, {"EXPORTAR", Direccion::Exportar}, {"ImPoRtAr", Direccion::Importar},
        {"listar", Direccion::Ninguna},    {"exportar ", Direccion::Ninguna}, {"", Direccion::Ninguna}};
    for (const auto& [parametro, direccion] : casos)
        EXPECT_EQ(DireccionPedida(parametro), direccion) << parametro;
}

TEST(ModoIntegrado, ElIdentificadorEsHexadecimalSinPrefijoDe32Bits)
{
    // Leading zeros are accepted beyond eight digits as long as the value fits in 32 bits.
    EXPECT_EQ(IdentificadorDeVentana("1A2B"), 0x1A2Bu);
    EXPECT_EQ(IdentificadorDeVentana("ffFFffFF"), 0xFFFFFFFFu);
    EXPECT_EQ(IdentificadorDeVentana("0000000001"), 1u);
    // Rejected: empty text, a 0x or $ prefix, a non-hexadecimal letter, a value above 0xFFFFFFFF
    // and a full-width digit; each throws Error with the same text.
    for (const char* malo : {"", "0x1A2B", "$1A2B", "1A2G", "100000000", "１"}) {
        try {
            IdentificadorDeVentana(malo);
            ADD_FAILURE() << malo << " se aceptó";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("no es un identificador de ventana válido")) << malo;
        }
    }
    // The message shows the identifier in upper case without a prefix.
    EXPECT_EQ(VentanaInexistente(0x1a2b),
              "No existe ninguna ventana con el identificador 1A2B (hexadecimal): la ventana no se incrusta.");
}

TEST(ModoIntegrado, TrasElTraspasoLaVentanaSeCierraSoloDondeDebe)
{
    struct Caso {
        FinTraspaso fin;
        bool integrado, desactivar, cerrar;
    };
    // Buttons are disabled only after Completado; SalidaForzada always closes, SinPeriodos never
    // closes, and the rest close only when integrated.
    const Caso casos[] = {
        {FinTraspaso::Completado, false, true, false},       {FinTraspaso::Completado, true, true, true},
        {FinTraspaso::NoExisteArchivo, false, false, false}, {FinTraspaso::NoExisteArchivo, true, false, true},
        {FinTraspaso::SalidaForzada, false, false, true},    {FinTraspaso::SalidaForzada, true, false, true},
        {FinTraspaso::SinPeriodos, false, false, false},     {FinTraspaso::SinPeriodos, true, false, false}};
    for (const Caso& caso : casos) {
        const TrasTraspaso despues = DecidirTrasTraspaso(caso.fin, caso.integrado);
        EXPECT_EQ(despues.desactivarBotones, caso.desactivar) << static_cast<int>(caso.fin) << caso.integrado;
        EXPECT_EQ(despues.cerrar, caso.cerrar) << static_cast<int>(caso.fin) << caso.integrado;
    }
}

TEST(ModoIntegrado, LaCajaFinalOfreceLosFicherosEscritos)
{
    struct Caso {
        const char* nombre;
        int modo;
        ResumenInforme informe;
        std::string detalle;
        std::vector<std::string> ver;
        bool verPorDefecto;
    };
    // Informe fields: first report, second report, an unused third field, then incidents.
    // Incidents plus a blank line go before the text given, there is one Ver button per written
    // report, Ver is the default only with incidents and a report, and mode 2 shows neither detail
    // nor buttons.
    const Caso casos[] = {
        {"exportación", 0, {"/q/informe.html", {}, {}, {}}, "Tablas escritas", {"Ver informe"}, false},
        {"importación",
         0,
         {"/q/i.html", "/q/h.html", {}, {}},
         "Tablas escritas",
         {"Ver informe", "Ver horarios"},
         false},
        {"con incidencias",
         0,
         {"/q/i.html", {}, {}, "1 choque de aula: revise el informe."},
         "1 choque de aula: revise el informe.\n\nTablas escritas",
         {"Ver informe"},
         true},
        {"sin informe escrito",
         0,
         {{}, {}, {}, "1 choque de aula."},
         "1 choque de aula.\n\nTablas escritas",
         {},
         false},
        {"integrado", 2, {"/q/i.html", "/q/h.html", {}, "1 choque de aula."}, "", {}, false},
    };
    for (const Caso& caso : casos) {
        SesionTraspaso sesion;
        sesion.modoIntegrado = caso.modo;
        sesion.informe = caso.informe;
        const CajaFinal caja = DecidirCajaFinal(sesion, "Tablas escritas");
        EXPECT_EQ(caja.detalle, caso.detalle) << caso.nombre;
        std::vector<std::string> rotulos;
        for (const BotonVer& boton : caja.ver)
            rotulos.emplace_back(boton.rotulo);
        EXPECT_EQ(rotulos, caso.ver) << caso.nombre;
        EXPECT_EQ(caja.verPorDefecto, caso.verPorDefecto) << caso.nombre;
    }
    // The buttons keep the reports' order and carry their paths.
    SesionTraspaso sesion;
    sesion.informe = {"/q/i.html", "/q/h.html", {}, {}};
    const CajaFinal caja = DecidirCajaFinal(sesion, "");
    ASSERT_EQ(caja.ver.size(), 2u);
    EXPECT_EQ(caja.ver[0].fichero, std::filesystem::path("/q/i.html"));
    EXPECT_EQ(caja.ver[1].fichero, std::filesystem::path("/q/h.html"));
}

TEST(ModoIntegrado, ElResultadoQuedaEnQuintaraIniJuntoAlPrograma)
{
    CarpetaTemporal carpeta;
    // Each call replaces the whole file, with LF line endings, so only the last value is there.
    for (int resultado : {1, -1, 0}) {
        DejarResultado(carpeta.ruta(), resultado);
        EXPECT_EQ(LeerFichero(carpeta / "Quintara.ini"),
                  "[Transformadores]\nTransformado=" + std::to_string(resultado) + "\n");
    }
}
