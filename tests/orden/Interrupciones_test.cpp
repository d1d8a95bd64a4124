/*
 * Kills the transzentar export and import at random moments and checks that each interrupted run
 * leaves the tables and the three outputs either all old or all new. The sample school is enlarged
 * so that each run lasts long enough. One full run of each command is timed, and kill moments are
 * drawn uniformly within that span from a fixed seed. After each kill CompletarPublicacion is
 * applied before the comparisons, and complete runs at the end must clear every temporary file.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/FalloInyectado.h"
#include "apoyo/Proceso.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"
#include "data/Publicacion.h"
#include "data/Tabla.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// 300 records are added to each of the three sections.
constexpr int kAmpliacion = 300;    // teachers, rooms and subjects added to the sample school
constexpr int kInterrupciones = 25; // of each direction

// The sample school with many more teachers, rooms and subjects, so that each table takes a while.
std::string SenecaGrande()
{
    std::string xml = LeerFichero(kCentroEjemplo / "seneca.xml");
    const auto anadir = [&](const std::string& seccion, const std::function<std::string(int)>& registro) {
        const std::string apertura = "<grupo_datos seq=\"" + seccion + "\">";
        std::string registros;
        for (int i = 0; i < kAmpliacion; ++i)
            registros += registro(i);
        // The records go right after the section's opening tag, so they become children of that
        // section.
        xml.insert(xml.find(apertura) + apertura.size(), registros);
    };
    anadir("EMPLEADOS", [](int i) {
        // Record i takes code 5000 + i, e.g. i = 3 gives employee 5003; the rooms start at 85000
        // and the subjects at 95000.
        return "<grupo_datos><dato>" + std::to_string(5000 + i) +
               "</dato><dato>01/09/2015</dato><dato>Dpto</dato>"
               "<dato>Profesor" +
               std::to_string(i) + "</dato><dato>Apellido</dato><dato>Segundo</dato></grupo_datos>";
    });
    anadir("DEPENDENCIAS", [](int i) {
        return "<grupo_datos><dato>" + std::to_string(85000 + i) + "</dato><dato>Aula " + std::to_string(i) +
               "</dato></grupo_datos>";
    });
    anadir("MATERIAS", [](int i) {
        return "<grupo_datos><dato>6001</dato><dato>Optativa " + std::to_string(i) + "</dato><dato>" +
               std::to_string(95000 + i) + "</dato></grupo_datos>";
    });
    return xml;
}

int Esperar(const std::vector<std::string>& orden)
{
    // Starts the command and blocks until it ends, returning its exit status.
    return ProcesoEnCurso(orden).esperar();
}

// Temporary files, provisional tables or pages, the journal: anything of a run that was not finished.
bool HayTemporales(const fs::path& carpeta)
{
    for (const fs::directory_entry& entrada : fs::directory_iterator(carpeta)) {
        const std::string nombre = entrada.path().filename().string();
        // Any name with ".tzp-" or ".transzentar-" counts as a leftover of an unfinished run.
        if (nombre.find(".tzp-") != std::string::npos || nombre.find(".transzentar-") != std::string::npos)
            return true;
    }
    return false;
}

// The tables of the working folder.
std::map<std::string, std::string> Tablas(const fs::path& carpeta)
{
    std::map<std::string, std::string> tablas;
    for (auto& [nombre, bytes] : BytesDe(carpeta))
        if (nombre.ends_with(".DBF") && nombre != "SOLUC.DBF") tablas.emplace(nombre, std::move(bytes));
    return tablas;
}

// Puts the tables back as they were.
void Restaurar(const fs::path& carpeta, const std::map<std::string, std::string>& tablas)
{
    // The current tables are removed first, so that a table missing from the saved set does not
    // survive; SOLUC is left untouched.
    for (const auto& [nombre, bytes] : Tablas(carpeta))
        fs::remove(carpeta / nombre);
    for (const auto& [nombre, bytes] : tablas)
        EscribirFichero(carpeta / nombre, bytes);
}

TEST(Interrupciones, UnaEjecucionMatadaEnCualquierMomentoNoDejaNadaAMedias)
{
    CarpetaTemporal tmp;
    const fs::path qtemp = tmp / "QTEMP", seneca = tmp / "seneca" / "seneca.xml";
    fs::create_directories(seneca.parent_path());
    EscribirFichero(seneca, SenecaGrande());
    const auto exportarDe = [&](const fs::path& ficheroSeneca) {
        return std::vector<std::string>{DIR_BIN "/transzentar",
                                        "exportar",
                                        "--dir",
                                        qtemp.string(),
                                        "--seneca",
                                        ficheroSeneca.string(),
                                        "--planificacion",
                                        (kCentroEjemplo / "planificacion.xml").string(),
                                        "--niveles",
                                        (kCentroEjemplo / "niveles.csv").string()};
    };
    const std::vector<std::string> exportar = exportarDe(seneca);
    const std::vector<std::string> importar = {DIR_BIN "/transzentar", "importar", "--dir",
                                               qtemp.string(),         "--seneca", seneca.string()};
    const fs::path resultado = seneca.parent_path() / "ResultadoZentarseneca.xml";

    // The tables of the sample school are those an interrupted export must leave whole or replace whole.
    ASSERT_EQ(Esperar(exportarDe(kCentroEjemplo / "seneca.xml")), 0);
    const auto viejas = Tablas(qtemp);
    using Reloj = std::chrono::steady_clock;
    const auto inicio = Reloj::now();
    ASSERT_EQ(Esperar(exportar), 0);
    const auto duracionExportar = Reloj::now() - inicio;
    const auto nuevas = Tablas(qtemp);
    // Ensures that the large export really changes PROFT; otherwise "old" and "new" would be equal
    // and the export check would prove nothing.
    ASSERT_NE(nuevas.at("PROFT.DBF"), viejas.at("PROFT.DBF"));
    // colocar fills the working folder with the SOLUC the import needs.
    ASSERT_EQ(Esperar({DIR_HERRAMIENTAS "/colocar", qtemp.string()}), 0);
    const auto antesImportar = Reloj::now();
    ASSERT_EQ(Esperar(importar), 0);
    const auto duracionImportar = Reloj::now() - antesImportar;
    // A complete import ends its document with the closing root tag.
    ASSERT_TRUE(LeerFichero(resultado).ends_with("</SERVICIO>\n"));
    // The import carries the enlarged school: ASIGT holds more than 300 rows.
    ASSERT_GT(FilasTabla(qtemp, "ASIGT").size(), static_cast<std::size_t>(kAmpliacion));

    // A fixed seed (15) makes the kill moments repeat on every run of the test.
    std::mt19937 azar(15);
    for (const auto& [orden, duracion] :
         {std::pair{exportar, duracionExportar}, std::pair{importar, duracionImportar}}) {
        // Moments run from 0 to the length of the full run in microseconds, e.g. a 2 s export
        // gives 0 to 2000000.
        std::uniform_int_distribution<std::chrono::microseconds::rep> momento(
            0, std::chrono::duration_cast<std::chrono::microseconds>(duracion).count());
        const bool exporta = orden[1] == "exportar";
        for (int i = 0; i < kInterrupciones; ++i) {
            // An export starts from the old tables and may end with the old or the new ones; an
            // import starts from the new ones.
            Restaurar(qtemp, exporta ? viejas : nuevas);
            const std::vector<fs::path> salidas = {resultado, qtemp / "informe-importacion.html",
                                                   qtemp / "horarios.html"};
            for (const fs::path& salida : salidas)
                EscribirFichero(salida, "viejo");
            ProcesoEnCurso hijo(orden);
            std::this_thread::sleep_for(std::chrono::microseconds(momento(azar)));
            hijo.matar();
            hijo.esperar();
            const std::string que = orden[1] + " interrumpida n.º " + std::to_string(i);
            // What the next start of either program does before it reads anything.
            CompletarPublicacion(qtemp);
            const auto tablas = Tablas(qtemp);
            // An export leaves the tables wholly old or wholly new; an import must leave them
            // exactly as the new set.
            EXPECT_TRUE(tablas == nuevas || (exporta && tablas == viejas)) << que;
            // The document, the report and the pictures: all three as they were, or all three new.
            std::size_t cambiadas = 0;
            for (const fs::path& salida : salidas)
                cambiadas += LeerFichero(salida) != "viejo";
            // An export never touches the three outputs; an import replaces all three or none of
            // them.
            EXPECT_TRUE(cambiadas == 0 || (!exporta && cambiadas == salidas.size())) << que;
            if (cambiadas > 0) {
                // Whenever the result changed, it must load as a complete XML document.
                EXPECT_NO_THROW(DocumentoXml::cargar(resultado)) << que;
            }
        }
    }
    // The next complete runs leave no temporary file of the interrupted ones behind.
    ASSERT_EQ(Esperar(exportar), 0);
    ASSERT_EQ(Esperar(importar), 0);
    EXPECT_FALSE(HayTemporales(qtemp));
    EXPECT_FALSE(HayTemporales(seneca.parent_path()));
    // The final export has replaced the tables with the new set again.
    EXPECT_EQ(Tablas(qtemp), nuevas);
}

} // namespace
