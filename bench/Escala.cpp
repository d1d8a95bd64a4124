// Export and import of the generated school at several scales, each run in a process of its own so
// that its peak memory (getrusage of the finished child) is its own: median time of a few runs, the
// libxml2 floor of the same inputs, their ratio, the peak memory beside its bound, and the time spent
// waiting for fsync. Usage: bench_escala [--repeticiones N] [ESCALA...]   (default: 5 runs; 1 2 4 16);
// bench_escala --soluc CELDAS: the import of the school at 1× with a SOLUC of that many cells;
// bench_escala --generar ESCALA CARPETA, then bench_escala --medir exportar|soluc|importar CARPETA [CELDAS];
// bench_escala --memoria: the peak memory of the export at 16× and of the import of a million cells beside
// their goals (exit status 1 when one is over).
#include "CentroGenerado.h"

#include "comun/Sesion.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Reloj = std::chrono::steady_clock;

double Desde(Reloj::time_point inicio)
{
    return std::chrono::duration<double>(Reloj::now() - inicio).count();
}

double Cpu()
{
    timespec ahora{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ahora);
    return static_cast<double>(ahora.tv_sec) + static_cast<double>(ahora.tv_nsec) / 1e9;
}

double tiempoFsync = 0;
long numFsync = 0;

} // namespace

// Every file the runs replace is synced before its rename; this program's own fsync counts the time
// that takes (it is found before the C library's, the core being linked into this program).
extern "C" int fsync(int descriptor)
{
    const Reloj::time_point inicio = Reloj::now();
    const auto resultado = static_cast<int>(::syscall(SYS_fsync, descriptor));
    tiempoFsync += Desde(inicio);
    ++numFsync;
    return resultado;
}

namespace {

// One run in this process; prints its time, its processor time, the time in fsync and the fsync calls.
int MedirAqui(const std::string& que, const fs::path& carpeta, long celdas)
{
    const Reloj::time_point inicio = Reloj::now();
    const double cpuInicio = Cpu();
    if (que == "exportar" || que == "importar") {
        SesionTraspaso sesion;
        UsuarioGenerado usuario(carpeta);
        const FinTraspaso fin = que == "exportar" ? EjecutarExportacion(sesion, usuario, carpeta,
                                                                        fs::path(DIR_BIN) / "SENEMATERIAS.DBF")
                                                  : EjecutarImportacion(sesion, usuario, carpeta);
        if (fin != FinTraspaso::Completado) throw std::runtime_error("El traspaso no llegó a completarse.");
    } else if (que == "soluc") {
        EscribirSoluc(carpeta, celdas);
    } else if (que == "suelo-exportar") {
        SueloExportar(carpeta);
    } else if (que == "suelo-importar") {
        SueloImportar(carpeta);
    } else {
        throw std::runtime_error("Medida desconocida: " + que);
    }
    std::printf("%.6f %.6f %.6f %ld\n", Desde(inicio), Cpu() - cpuInicio, tiempoFsync, numFsync);
    return 0;
}

struct Medida {
    double segundos = 0;
    double cpu = 0;
    double fsync = 0;
    long numFsync = 0;
    double picoMb = 0;
};

// Runs one measure in a child process of this same program.
Medida Medir(const char* que, const fs::path& carpeta, long celdas = 0)
{
    const std::string numCeldas = std::to_string(celdas);
    int tubo[2];
    if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
    const pid_t hijo = ::fork();
    if (hijo < 0) throw std::runtime_error("fork");
    if (hijo == 0) {
        ::dup2(tubo[1], STDOUT_FILENO);
        ::close(tubo[0]);
        ::close(tubo[1]);
        ::execl("/proc/self/exe", "bench_escala", "--medir", que, carpeta.c_str(), numCeldas.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    std::string salida;
    char bloque[256];
    for (ssize_t n; (n = ::read(tubo[0], bloque, sizeof bloque)) != 0;)
        if (n > 0) salida.append(bloque, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    int estado = 0;
    rusage uso{};
    ::wait4(hijo, &estado, 0, &uso);
    Medida medida;
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 ||
        std::sscanf(salida.c_str(), "%lf %lf %lf %ld", &medida.segundos, &medida.cpu, &medida.fsync,
                    &medida.numFsync) != 4)
        throw std::runtime_error(std::string("Falló la medida ") + que + " en " + carpeta.string());
    medida.picoMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
    return medida;
}

// The median of each time over several runs, and the largest peak memory.
Medida Mediana(const char* que, const fs::path& carpeta, int repeticiones)
{
    std::vector<Medida> medidas;
    for (int i = 0; i < repeticiones; ++i)
        medidas.push_back(Medir(que, carpeta));
    const auto mediana = [&medidas](double Medida::*tiempo) {
        std::vector<double> valores;
        for (const Medida& m : medidas)
            valores.push_back(m.*tiempo);
        std::nth_element(valores.begin(), valores.begin() + static_cast<long>(valores.size() / 2), valores.end());
        return valores[valores.size() / 2];
    };
    Medida resultado = medidas.front();
    resultado.segundos = mediana(&Medida::segundos);
    resultado.cpu = mediana(&Medida::cpu);
    resultado.fsync = mediana(&Medida::fsync);
    for (const Medida& m : medidas)
        resultado.picoMb = std::max(resultado.picoMb, m.picoMb);
    return resultado;
}

double Mb(std::uintmax_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The import reads the Séneca file and the working tables (SOLUC, ASIGT...): its memory is bounded by the
// largest of them.
double MayorEntradaImportacion(const fs::path& carpeta)
{
    std::uintmax_t mayor = fs::file_size(RutaSeneca(carpeta));
    for (const fs::directory_entry& entrada : fs::directory_iterator(carpeta))
        if (entrada.path().extension() == ".DBF") mayor = std::max(mayor, entrada.file_size());
    return Mb(mayor);
}

// The bounds the runs' peak memory must keep, in MB: three times what the run reads, plus what the program
// holds whatever it reads; the import of a large SOLUC twice that table, as it writes its cells as it reads
// them.
double CotaExportacion(double entradasMb)
{
    return 3 * entradasMb + 40;
}
double CotaImportacion(double mayorEntradaMb)
{
    return 3 * mayorEntradaMb + 40;
}
double CotaSolucGrande(double solucMb)
{
    return 2 * solucMb + 60;
}

int Comparar(const std::vector<int>& escalas, int repeticiones)
{
    std::printf(
        "| scale | inputs / output MB | export s (processor) | floor | ratio | import s (processor) | floor | "
        "ratio | peak MB export (floor; bound) | peak MB import (floor; bound) | fsync export / import |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::map<int, std::pair<double, double>> tiempos;
    for (const int escala : escalas) {
        const CarpetaTemporal carpeta;
        GenerarCentro(carpeta.ruta(), escala);
        const double entradas =
            Mb(fs::file_size(RutaSeneca(carpeta.ruta())) + fs::file_size(RutaPlanificacion(carpeta.ruta())));
        const Medida exportar = Mediana("exportar", carpeta.ruta(), repeticiones);
        const Medida sueloExportar = Mediana("suelo-exportar", carpeta.ruta(), repeticiones);
        Medir("soluc", carpeta.ruta());
        const Medida importar = Mediana("importar", carpeta.ruta(), repeticiones);
        const Medida sueloImportar = Mediana("suelo-importar", carpeta.ruta(), repeticiones);
        const double salida = Mb(fs::file_size(FicheroResultado(RutaSeneca(carpeta.ruta()))));
        std::printf(
            "| %d× | %.1f / %.1f | %.3f (%.3f) | %.3f (%.3f) | %.1f× | %.3f (%.3f) | %.3f (%.3f) | %.1f× | "
            "%.0f (%.0f; %.0f) | %.0f (%.0f; %.0f) | %.3f s in %ld / %.3f s in %ld |\n",
            escala, entradas, salida, exportar.segundos, exportar.cpu, sueloExportar.segundos, sueloExportar.cpu,
            exportar.cpu / sueloExportar.cpu, importar.segundos, importar.cpu, sueloImportar.segundos,
            sueloImportar.cpu, importar.cpu / sueloImportar.cpu, exportar.picoMb, sueloExportar.picoMb,
            CotaExportacion(entradas), importar.picoMb, sueloImportar.picoMb,
            CotaImportacion(MayorEntradaImportacion(carpeta.ruta())), exportar.fsync, exportar.numFsync,
            importar.fsync, importar.numFsync);
        std::fflush(stdout);
        tiempos[escala] = {exportar.cpu, importar.cpu};
    }
    // Growth between the smallest and the largest scale measured from 2× on.
    const auto desde = tiempos.lower_bound(2);
    if (desde != tiempos.end() && desde->first != tiempos.rbegin()->first) {
        const auto& [escalaMenor, menor] = *desde;
        const auto& [escalaMayor, mayor] = *tiempos.rbegin();
        const double tamanos = std::log(static_cast<double>(escalaMayor) / escalaMenor);
        std::printf("\nprocessor time ∝ size^k between %d× and %d×: export k = %.2f, import k = %.2f\n",
                    escalaMenor, escalaMayor, std::log(mayor.first / menor.first) / tamanos,
                    std::log(mayor.second / menor.second) / tamanos);
    }
    return 0;
}

// The import of the school at 1× after the timetable product wrote a SOLUC of that many cells (the
// lessons placed again and again): the import's memory must not grow with the document it writes.
int SolucGrande(long celdas, int repeticiones)
{
    const CarpetaTemporal carpeta;
    GenerarCentro(carpeta.ruta(), 1);
    Medir("exportar", carpeta.ruta());
    Medir("soluc", carpeta.ruta(), celdas);
    const Medida importar = Mediana("importar", carpeta.ruta(), repeticiones);
    const double soluc = Mb(fs::file_size(carpeta.ruta() / "SOLUC.DBF"));
    std::printf("| SOLUC cells | SOLUC.DBF MB | output MB | import s (processor) | peak MB import (bound) |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| %ld | %.1f | %.1f | %.3f (%.3f) | %.0f (%.0f) |\n", celdas, soluc,
                Mb(fs::file_size(FicheroResultado(RutaSeneca(carpeta.ruta())))), importar.segundos, importar.cpu,
                importar.picoMb, CotaSolucGrande(soluc));
    return 0;
}

// One run of each: the export of the school at 16×, and the import of the school at 1× after a SOLUC of a
// million cells. Not a timed test: what it checks is the peak memory of each, beside its bound.
int ComprobarMemoria()
{
    std::printf("| run | reads MB | peak MB | bound MB | |\n|---|---|---|---|---|\n");
    const auto linea = [](const char* que, double leido, double pico, double cota) {
        std::printf("| %s | %.1f | %.0f | %.0f | %s |\n", que, leido, pico, cota,
                    pico <= cota ? "bien" : "SUPERA");
        std::fflush(stdout);
        return pico <= cota;
    };
    bool bien = true;
    {
        const CarpetaTemporal carpeta;
        GenerarCentro(carpeta.ruta(), 16);
        const double entradas =
            Mb(fs::file_size(RutaSeneca(carpeta.ruta())) + fs::file_size(RutaPlanificacion(carpeta.ruta())));
        bien = linea("export at 16×", entradas, Medir("exportar", carpeta.ruta()).picoMb,
                     CotaExportacion(entradas)) &&
               bien;
    }
    {
        const CarpetaTemporal carpeta;
        GenerarCentro(carpeta.ruta(), 1);
        Medir("exportar", carpeta.ruta());
        Medir("soluc", carpeta.ruta(), 1000000);
        const double soluc = Mb(fs::file_size(carpeta.ruta() / "SOLUC.DBF"));
        bien = linea("import of 1,000,000 cells", soluc, Medir("importar", carpeta.ruta()).picoMb,
                     CotaSolucGrande(soluc)) &&
               bien;
    }
    return bien ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> argumentos(argv + 1, argv + argc);
        if ((argumentos.size() == 3 || argumentos.size() == 4) && argumentos[0] == "--medir")
            return MedirAqui(argumentos[1], argumentos[2], argumentos.size() == 4 ? std::stol(argumentos[3]) : 0);
        // A school left in a folder, to profile one run by hand (--medir exportar CARPETA).
        if (argumentos.size() == 3 && argumentos[0] == "--generar")
            return GenerarCentro(argumentos[2], std::stoi(argumentos[1])) > 0 ? 0 : 1;
        if (argumentos.size() == 1 && argumentos[0] == "--memoria") return ComprobarMemoria();
        int repeticiones = 5;
        long celdasSoluc = 0;
        std::vector<int> escalas;
        for (std::size_t i = 0; i < argumentos.size(); ++i) {
            if (argumentos[i] == "--repeticiones" && i + 1 < argumentos.size())
                repeticiones = std::stoi(argumentos[++i]);
            else if (argumentos[i] == "--soluc" && i + 1 < argumentos.size())
                celdasSoluc = std::stol(argumentos[++i]);
            else
                escalas.push_back(std::stoi(argumentos[i]));
        }
        if (celdasSoluc > 0) return SolucGrande(celdasSoluc, std::max(repeticiones, 1));
        if (escalas.empty()) escalas = {1, 2, 4, 16};
        return Comparar(escalas, std::max(repeticiones, 1));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
