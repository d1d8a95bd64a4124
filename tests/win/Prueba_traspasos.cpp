// Under wine with a screen (Xvfb): the Windows desktop program started as its own process and driven
// as a user drives it, through its windows' classes and controls' ids only: whole exports of the
// sample schools and an import, each compared with what the command writes for the same answers.
#include "Escenario.h"
#include "PruebaEscritorio.h"
#include "Usuario.h"

#include "apoyo/Apoyo.h"
#include "win/Controles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

std::set<std::string> Tablas(const fs::path& carpeta)
{
    std::set<std::string> tablas;
    for (const auto& entrada : fs::directory_iterator(carpeta))
        if (entrada.path().extension() == ".DBF") tablas.insert(entrada.path().stem().string());
    return tablas;
}

// The same tables, field for field and row for row.
void CompararTablas(const fs::path& esperadas, const fs::path& escritas)
{
    ASSERT_EQ(Tablas(escritas), Tablas(esperadas));
    for (const std::string& tabla : Tablas(esperadas)) {
        EXPECT_EQ(CamposTabla(escritas, tabla), CamposTabla(esperadas, tabla)) << tabla;
        EXPECT_EQ(FilasTabla(escritas, tabla), FilasTabla(esperadas, tabla)) << tabla;
    }
}

// A document for Séneca without its date of writing, which differs from one run to the next.
std::string SinFecha(const fs::path& documento)
{
    return std::regex_replace(LeerFichero(documento), std::regex("fecha=\"[^\"]*\""), "fecha=\"\"");
}

} // namespace

struct CasoExportacion {
    const char* centro;
    bool dosMarcos; // the frame window comes, and the first frame is chosen
};

// Named in the test list by its school alone.
void PrintTo(const CasoExportacion& caso, std::ostream* salida)
{
    *salida << caso.centro;
}

class Exportacion : public Escritorio, public testing::WithParamInterface<CasoExportacion> {};

TEST_P(Exportacion, EscribeLasMismasTablasQueLaOrden)
{
    // The levels typed into the grid's editor and the frame chosen in the list reach the same tables as
    // the command's; a completed run disables both directions; "&Salir" writes no result code.
    const CasoExportacion caso = GetParam();
    Escenario escenario;
    escenario.copiarCentro(caso.centro);
    const auto programa = escenario.arrancar();
    const HWND principal = Principal(*programa);
    Pulsar(principal, IdControl::kExportar);
    Usuario usuario(*programa);
    usuario.abrirExportacion(escenario.seneca());
    usuario.darNiveles(LeerNiveles(Centro(caso.centro) / "niveles.csv"));
    if (caso.dosMarcos) usuario.elegirMarco(fs::path(kPrimerMarco).wstring());
    usuario.finalizado(L"Tablas de Quintara escritas en la carpeta de trabajo:\n" + escenario.trabajo().wstring(),
                       {IdControl::kVerInforme});
    // Once the final box has gone, the run ends.
    EXPECT_TRUE(EsperarQue([&] {
        return !::IsWindowEnabled(Control(principal, IdControl::kExportar)) &&
               !::IsWindowEnabled(Control(principal, IdControl::kImportar));
    })) << "los botones de las direcciones siguen activos";
    Pulsar(principal, IdControl::kSalir);
    EsperarFin(*programa);
    EXPECT_FALSE(fs::exists(escenario.ini()));

    const fs::path orden = escenario.temporal("orden");
    ExportarConLaOrden(caso.centro, orden, escenario.temporal("exportar.txt"));
    CompararTablas(orden, escenario.trabajo());
}

INSTANTIATE_TEST_SUITE_P(CentrosDeEjemplo, Exportacion,
                         testing::Values(CasoExportacion{"centro-ejemplo", false},
                                         CasoExportacion{"centro-dos-marcos", true}),
                         [](const testing::TestParamInfo<CasoExportacion>& caso) {
                             return caso.param.dosMarcos ? std::string("DosMarcos") : std::string("UnMarco");
                         });

TEST_F(Escritorio, ImportacionEscribeElMismoDocumentoQueLaOrden)
{
    Escenario escenario;
    escenario.prepararImportacion("centro-dos-marcos");
    const fs::path orden = escenario.temporal("orden");
    fs::copy(escenario.trabajo(), orden, fs::copy_options::recursive);

    const auto programa = escenario.arrancar();
    const HWND principal = Principal(*programa);
    Pulsar(principal, IdControl::kImportar);
    Usuario usuario(*programa);
    usuario.aceptar(kSenecaImportar);
    const fs::path seneca = escenario.seneca() / "seneca.xml";
    usuario.elegirFichero(kDialogoSeneca, seneca);
    const fs::path resultado = escenario.seneca() / "ResultadoZentarseneca.xml";
    // Each "Ver ..." leaves the box open, so that the other file and OK are still at hand.
    usuario.finalizado(L"Horario para Séneca guardado en:\n" + resultado.wstring(),
                       {IdControl::kVerInforme, IdControl::kVerHorarios}, true);
    Pulsar(principal, IdControl::kSalir);
    EsperarFin(*programa);

    Ejecutar({Utf8(fs::absolute(fs::path(DIR_BIN) / "transzentar").wstring()), "importar", "--dir",
              Utf8(orden.wstring()), "--seneca", Utf8((orden / "seneca" / "seneca.xml").wstring())},
             escenario.temporal("importar.txt"));
    EXPECT_EQ(SinFecha(resultado), SinFecha(orden / "seneca" / "ResultadoZentarseneca.xml"));
}
