// The two whole runs on the generated school at 1×, 4× and 16×, each beside its floor: what libxml2
// alone takes to parse the same inputs (and, for the import, to write the same output).
#include "CentroGenerado.h"

#include "base/Error.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"

#include <benchmark/benchmark.h>

#include <string>

namespace fs = std::filesystem;

namespace {

enum class Sentido { Exportar, Importar };

// Runs one direction with a fresh session; false, with the benchmark marked as failed, unless it completed.
bool Traspasar(benchmark::State& estado, const fs::path& carpeta, Sentido sentido)
{
    try {
        SesionTraspaso sesion;
        UsuarioGenerado usuario(carpeta);
        const FinTraspaso fin =
            sentido == Sentido::Exportar
                ? EjecutarExportacion(sesion, usuario, carpeta, fs::path(DIR_BIN) / "SENEMATERIAS.DBF")
                : EjecutarImportacion(sesion, usuario, carpeta);
        if (fin == FinTraspaso::Completado) return true;
        estado.SkipWithError("El traspaso no llegó a completarse.");
    } catch (const std::exception& e) {
        estado.SkipWithError(e.what());
    }
    return false;
}

// Items: the records of both exchange files.
void Exportacion(benchmark::State& estado)
{
    const CarpetaTemporal carpeta;
    const long registros = GenerarCentro(carpeta.ruta(), static_cast<int>(estado.range(0)));
    for (auto _ : estado)
        if (!Traspasar(estado, carpeta.ruta(), Sentido::Exportar)) break;
    estado.SetItemsProcessed(estado.iterations() * registros);
}
BENCHMARK(Exportacion)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void SueloExportacion(benchmark::State& estado)
{
    const CarpetaTemporal carpeta;
    GenerarCentro(carpeta.ruta(), static_cast<int>(estado.range(0)));
    for (auto _ : estado)
        SueloExportar(carpeta.ruta());
}
BENCHMARK(SueloExportacion)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Items: the cells of the computed timetable.
void Importacion(benchmark::State& estado)
{
    const CarpetaTemporal carpeta;
    GenerarCentro(carpeta.ruta(), static_cast<int>(estado.range(0)));
    if (!Traspasar(estado, carpeta.ruta(), Sentido::Exportar)) return;
    long celdas = 0;
    try {
        celdas = EscribirSoluc(carpeta.ruta());
    } catch (const std::exception& e) {
        return estado.SkipWithError(e.what());
    }
    for (auto _ : estado)
        if (!Traspasar(estado, carpeta.ruta(), Sentido::Importar)) break;
    estado.SetItemsProcessed(estado.iterations() * celdas);
}
BENCHMARK(Importacion)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void SueloImportacion(benchmark::State& estado)
{
    const CarpetaTemporal carpeta;
    GenerarCentro(carpeta.ruta(), static_cast<int>(estado.range(0)));
    if (!Traspasar(estado, carpeta.ruta(), Sentido::Exportar)) return;
    try {
        EscribirSoluc(carpeta.ruta());
    } catch (const std::exception& e) {
        return estado.SkipWithError(e.what());
    }
    if (!Traspasar(estado, carpeta.ruta(), Sentido::Importar)) return;
    for (auto _ : estado)
        SueloImportar(carpeta.ruta());
}
BENCHMARK(SueloImportacion)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
