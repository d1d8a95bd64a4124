/*
 * Kills export and import runs at random moments, then checks that once CompletarPublicacion has
 * finished any journal left behind, nothing is half done. The fixture builds an enlarged school
 * and exports the sample school and then the enlarged one, recording the old and new tables and
 * the export's duration. It then places and imports the result, timing the import. Each round
 * restores the starting state, starts the program, sleeps a random time within that duration,
 * kills the program and completes the publication. A fixed seed makes the moments the same on
 * every run.
 */
#include "apoyo/Apoyo.h"
#include "apoyo/CasosNombrados.h"
#include "apoyo/FalloInyectado.h"
#include "apoyo/Proceso.h"
#include "base/Error.h"
#include "data/DocumentoXml.h"
#include "comun/Publicacion.h"
#include "data/Tabla.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kAmpliacion = 300;    // teachers, rooms and subjects added to the sample school
constexpr int kInterrupciones = 25; // of each program

// The sample school with many more teachers, rooms and subjects, so that each table takes a while.
std::string SenecaGrande()
{
    std::string xml = LeerFichero(kCentroEjemplo / "seneca.xml");
    // Inserts kAmpliacion records right after the section's opening tag, so that tag must appear
    // in the file.
    const auto anadir = [&](const std::string& seccion, const std::function<std::string(int)>& registro) {
        const std::string apertura = "<grupo_datos seq=\"" + seccion + "\">";
        std::string registros;
        for (int i = 0; i < kAmpliacion; ++i)
            registros += registro(i);
        xml.insert(xml.find(apertura) + apertura.size(), registros);
    };
    // Codes start at an offset and go up by one: record 0 gets teacher 5000, room 85000 and
    // subject 95000; record 299 gets 5299, 85299 and 95299.
    anadir("EMPLEADOS", [](int i) {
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
    // Starts the command and blocks until it ends; returns its exit status.
    return ProcesoEnCurso(orden).esperar();
}

// Temporary files, provisional tables or pages, the journal: anything of a run that was not finished.
bool HayTemporales(const fs::path& carpeta)
{
    // Only the folder's top level is scanned, not its subfolders.
    for (const fs::directory_entry& entrada : fs::directory_iterator(carpeta)) {
        const std::string nombre = entrada.path().filename().string();
        // Either marker may appear anywhere in the name, not just at the start.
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
    // Current tables are deleted first, so a table that is absent from the saved set does not
    // survive the restore.
    for (const auto& [nombre, bytes] : Tablas(carpeta))
        fs::remove(carpeta / nombre);
    for (const auto& [nombre, bytes] : tablas)
        EscribirFichero(carpeta / nombre, bytes);
}

// The enlarged school exported over the sample school's tables, placed and imported: the tables an
// interrupted export must leave whole or replace whole, and how long each program takes on it.
class UnaEjecucionMatada : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fs::create_directories(seneca_.parent_path());
        EscribirFichero(seneca_, SenecaGrande());
        // Exporting the sample school first gives the old tables that an interrupted export may
        // legitimately leave.
        ASSERT_EQ(Esperar(exportarDe(kCentroEjemplo / "seneca.xml")), 0);
        viejas_ = Tablas(qtemp_);
        const auto inicio = Reloj::now();
        ASSERT_EQ(Esperar(exportar_), 0);
        duracionExportar_ = Reloj::now() - inicio;
        nuevas_ = Tablas(qtemp_);
        // If old and new tables were equal, the test could not tell a whole replacement from none.
        ASSERT_NE(nuevas_.at("PROFT.DBF"), viejas_.at("PROFT.DBF"));
        ASSERT_EQ(Esperar({DIR_HERRAMIENTAS "/colocar", qtemp_.string()}), 0);
        const auto antesImportar = Reloj::now();
        ASSERT_EQ(Esperar(importar_), 0);
        duracionImportar_ = Reloj::now() - antesImportar;
        // A result that ends with the closing tag shows the import wrote its document completely.
        ASSERT_TRUE(LeerFichero(resultado_).ends_with("</SERVICIO>\n"));
        ASSERT_GT(FilasTabla(qtemp_, "ASIGT").size(), static_cast<std::size_t>(kAmpliacion));
    }

    std::vector<std::string> exportarDe(const fs::path& ficheroSeneca) const
    {
        return {DIR_BIN "/transzentar",
                "exportar",
                "--dir",
                qtemp_.string(),
                "--seneca",
                ficheroSeneca.string(),
                "--planificacion",
                (kCentroEjemplo / "planificacion.xml").string(),
                "--niveles",
                (kCentroEjemplo / "niveles.csv").string()};
    }

    using Reloj = std::chrono::steady_clock;
    CarpetaTemporal tmp_;
    // Members are initialised in declaration order; tmp_ must come before these paths, and these
    // paths before exportar_ and importar_, which are built from them.
    const fs::path qtemp_ = tmp_ / "QTEMP", seneca_ = tmp_ / "seneca" / "seneca.xml";
    const fs::path resultado_ = seneca_.parent_path() / "ResultadoZentarseneca.xml";
    const std::vector<std::string> exportar_ = exportarDe(seneca_);
    const std::vector<std::string> importar_ = {DIR_BIN "/transzentar", "importar", "--dir",
                                                qtemp_.string(),        "--seneca", seneca_.string()};
    std::map<std::string, std::string> viejas_, nuevas_;
    Reloj::duration duracionExportar_{}, duracionImportar_{};
};

TEST_P(UnaEjecucionMatada, EnCualquierMomentoNoDejaNadaAMedias)
{
    const bool exporta = std::string(GetParam()) == "exportar";
    const std::vector<std::string>& orden = exporta ? exportar_ : importar_;
    std::mt19937 azar(15);
    // The moment is drawn from 0 up to the measured duration in microseconds; an export that took
    // 2.5 s gives 0 to 2,500,000.
    std::uniform_int_distribution<std::chrono::microseconds::rep> momento(
        0, std::chrono::duration_cast<std::chrono::microseconds>(exporta ? duracionExportar_ : duracionImportar_)
               .count());
    const std::vector<fs::path> salidas = {resultado_, qtemp_ / "informe-importacion.html",
                                           qtemp_ / "horarios.html"};
    for (int i = 0; i < kInterrupciones; ++i) {
        // An export starts from the old tables and an import from the new ones; an import must
        // leave the tables as it found them.
        Restaurar(qtemp_, exporta ? viejas_ : nuevas_);
        for (const fs::path& salida : salidas)
            EscribirFichero(salida, "viejo");
        ProcesoEnCurso hijo(orden);
        std::this_thread::sleep_for(std::chrono::microseconds(momento(azar)));
        hijo.matar();
        hijo.esperar();
        const std::string que = orden[1] + " interrumpida n.º " + std::to_string(i);
        // What the next start of either program does before it reads anything.
        CompletarPublicacion(qtemp_);
        const auto tablas = Tablas(qtemp_);
        // An interrupted export may leave the old or the new tables; an import only the new.
        EXPECT_TRUE(tablas == nuevas_ || (exporta && tablas == viejas_)) << que;
        // The document, the report and the pictures: all three as they were, or all three new.
        std::size_t cambiadas = 0;
        for (const fs::path& salida : salidas)
            cambiadas += LeerFichero(salida) != "viejo";
        // An export never touches these outputs; an import changes none of them or all three.
        EXPECT_TRUE(cambiadas == 0 || (!exporta && cambiadas == salidas.size())) << que;
        if (cambiadas > 0) {
            EXPECT_NO_THROW(DocumentoXml::cargar(resultado_)) << que;
        }
    }
    // The next complete runs leave no temporary file of the interrupted ones behind.
    ASSERT_EQ(Esperar(exportar_), 0);
    ASSERT_EQ(Esperar(importar_), 0);
    EXPECT_FALSE(HayTemporales(qtemp_));
    EXPECT_FALSE(HayTemporales(seneca_.parent_path()));
    EXPECT_EQ(Tablas(qtemp_), nuevas_);
}

INSTANTIATE_TEST_SUITE_P(Interrupciones, UnaEjecucionMatada, ::testing::Values("exportar", "importar"),
                         PorSuNombre());

} // namespace
