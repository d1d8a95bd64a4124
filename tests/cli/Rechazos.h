#pragma once
#include "cli/EjecutarOrden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The refusals of the command: a sample school imported once, copies of it to spoil, and the check that a
// mistake is refused naming it with every file of the working folder left as it was.

// Every file under the folder with its bytes.
inline std::map<std::string, std::string> FicherosDe(const std::filesystem::path& carpeta)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> ficheros;
    for (const auto& entrada : fs::recursive_directory_iterator(carpeta))
        if (entrada.is_regular_file())
            ficheros[fs::relative(entrada.path(), carpeta).string()] = LeerFichero(entrada.path());
    return ficheros;
}

// The sample school exported, placed and imported once: a working folder with every table and SOLUC, and
// beside the Séneca file the earlier result. The input files live in "seneca" inside the working folder.
class CentroImportado {
public:
    CentroImportado()
    {
        std::filesystem::create_directories(qtemp() / "seneca");
        for (const char* fichero : {"seneca.xml", "planificacion.xml"})
            std::filesystem::copy_file(kCentro + fichero, qtemp() / "seneca" / fichero);
        EXPECT_EQ(
            Transzentar(tmp, {"exportar", "--dir", qtemp().string(), "--seneca", seneca().string(),
                              "--planificacion", planificacion().string(), "--niveles", kCentro + "niveles.csv"})
                .estado,
            0);
        EXPECT_EQ(Ejecutar(tmp, DIR_HERRAMIENTAS "/colocar", {qtemp().string()}).estado, 0);
        EXPECT_EQ(Transzentar(tmp, importar()).estado, 0);
        EXPECT_TRUE(std::filesystem::exists(qtemp() / "seneca" / "ResultadoZentarseneca.xml"));
    }
    // A copy of another one's working folder, to spoil without harm.
    explicit CentroImportado(const CentroImportado& modelo)
    {
        std::filesystem::copy(modelo.qtemp(), qtemp(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path qtemp() const { return tmp / "QTEMP"; }
    std::filesystem::path seneca() const { return qtemp() / "seneca" / "seneca.xml"; }
    std::filesystem::path planificacion() const { return qtemp() / "seneca" / "planificacion.xml"; }
    std::vector<std::string> importar(const std::filesystem::path& fichero = {}) const
    {
        return {"importar", "--dir", qtemp().string(), "--seneca",
                (fichero.empty() ? seneca() : fichero).string()};
    }
    std::vector<std::string> exportar(const std::filesystem::path& sen, const std::filesystem::path& plan,
                                      std::vector<std::string> mas = {}) const
    {
        std::vector<std::string> args = {"exportar",   "--dir",           qtemp().string(), "--seneca",
                                         sen.string(), "--planificacion", plan.string()};
        args.insert(args.end(), mas.begin(), mas.end());
        return args;
    }

    CarpetaTemporal tmp;
};

// One mistake: how to make it (returning the command's arguments) and what the refusal says; an empty
// message when the run succeeds.
struct CasoRechazo {
    std::string nombre;
    std::function<std::vector<std::string>(const CentroImportado&)> preparar;
    std::string mensaje;
};

// The case as the test output shows it: by its description.
inline void PrintTo(const CasoRechazo& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

// Each case spoils its own copy of the sample school, imported once for all the cases a program runs.
class Rechazos : public ::testing::TestWithParam<CasoRechazo> {
protected:
    static void SetUpTestSuite() { modelo_ = std::make_unique<CentroImportado>(); }
    static void TearDownTestSuite() { modelo_.reset(); }

    static std::unique_ptr<CentroImportado> modelo_;
};
