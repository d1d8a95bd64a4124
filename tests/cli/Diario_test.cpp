#include "apoyo/CasosNombrados.h"
#include "apoyo/FalloInyectado.h"
#include "cli/Rechazos.h"
#include "comun/Publicacion.h"
#include "data/Fichero.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Writes a file, making the folders it lies in.
void Escribir(const fs::path& ruta, const std::string& texto)
{
    fs::create_directories(ruta.parent_path());
    EscribirFichero(ruta, texto);
}

// The sample school imported once for the whole suite; each case spoils a copy of it.
const CentroImportado& Modelo()
{
    static const CentroImportado modelo;
    return modelo;
}

// A copy of the school with, beside its working folder, files that no run may touch whatever a journal
// in that folder says: one named as a table, one as the import's document, a folder of them.
struct Escena {
    Escena()
    {
        Escribir(victimas / "PROFT.DBF", "ajena");
        Escribir(victimas / "ResultadoZentarx.transzentar-nuevo", "ajena");
        Escribir(victimas / "sub" / "b.txt", "ajena");
        Escribir(centro.tmp / "victima.txt", "ajena");
        antes = Estado();
    }
    fs::path q() const { return centro.qtemp(); }
    fs::path diario() const { return q() / kDiarioPublicacion; }
    // Every file of the working folder and beside it.
    std::map<std::string, std::string> Estado() const
    {
        std::map<std::string, std::string> estado = FicherosDe(centro.tmp.ruta());
        estado.erase("salida.txt");
        estado.erase("errores.txt");
        return estado;
    }
    CentroImportado centro{Modelo()};
    const fs::path victimas = centro.tmp / "victimas";
    std::map<std::string, std::string> antes;
};

// The names of the files that differ between two states of the folders (added, removed or changed).
std::vector<std::string> Cambiados(const std::map<std::string, std::string>& antes,
                                   const std::map<std::string, std::string>& despues)
{
    std::vector<std::string> nombres;
    for (const auto& [nombre, bytes] : antes)
        if (!despues.contains(nombre) || despues.at(nombre) != bytes) nombres.push_back(nombre);
    for (const auto& [nombre, bytes] : despues)
        if (!antes.contains(nombre)) nombres.push_back(nombre);
    return nombres;
}
const std::vector<std::string> kNinguno;

// The runs of every command that starts by finishing an interrupted publication.
std::vector<std::vector<std::string>> Ordenes(const Escena& e)
{
    return {{"ver", "--dir", e.q().string(), "PROFT.DBF"},
            e.centro.exportar(e.centro.seneca(), e.centro.planificacion(), {"--niveles", kCentro + "niveles.csv"}),
            e.centro.importar(),
            {"niveles", "--dir", e.q().string(), "--seneca", e.centro.seneca().string()},
            {"horario", "--dir", e.q().string()}};
}

// A journal planted in the working folder: its text ({Q} the working folder, {T} the folder above it) and
// what else is put in place beside it.
struct DiarioPlantado {
    std::string nombre;
    std::string texto;
    std::function<void(const Escena&)> plantar;
    std::string motivo;
};

void PrintTo(const DiarioPlantado& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

std::string Sustituir(std::string texto, const Escena& e)
{
    for (const auto& [marca, ruta] :
         {std::pair<std::string, fs::path>{"{Q}", e.q()}, {"{T}", e.centro.tmp.ruta()}})
        for (std::size_t donde; (donde = texto.find(marca)) != std::string::npos;)
            texto.replace(donde, marca.size(), ruta.string());
    return texto;
}

const std::string kV2 = "TRANSZENTAR-PUBLICACION 2\n";

void Enlazar(const fs::path& destino, const fs::path& enlace)
{
    std::error_code error;
    fs::is_directory(destino) ? fs::create_directory_symlink(destino, enlace, error)
                              : fs::create_symlink(destino, enlace, error);
    if (error) GTEST_SKIP() << "este sistema no deja crear enlaces: " << error.message();
}

const DiarioPlantado kDiarios[] = {
    {"SubeConPuntos", kV2 + "BORRAR\n../victima.txt\nFIN\n", {}, "no es un nombre de fichero de la carpeta"},
    {"RutaCompleta", kV2 + "BORRAR\n{T}/victima.txt\nFIN\n", {}, "no es un nombre de fichero de la carpeta"},
    {"LaCarpetaEntera", kV2 + "BORRAR\n.\nFIN\n", {}, "no es un nombre de fichero de la carpeta"},
    {"UnaTablaQueNoSeExporta", kV2 + "BORRAR\nSOLUC.DBF\nFIN\n", {}, "no es un fichero que este programa cambie"},
    {"MueveDesdeFuera", kV2 + "EXPORTADO\n../../victimas/PROFT.DBF\nPROFT.DBF\nFIN\n", {}, "no es un nombre"},
    {"MueveSobreOtraTabla", kV2 + "EXPORTADO\nPROFT.DBF\nASIGT.DBF\nFIN\n", {}, "no es un fichero que este"},
    {"DocumentoEnCarpetaRelativa", kV2 + "DOCUMENTO\nvictimas\nResultadoZentarx\nFIN\n", {}, "no es una carpeta"},
    {"DocumentoConPuntos", kV2 + "DOCUMENTO\n{Q}/../victimas\nResultadoZentarx\nFIN\n", {}, "no es una carpeta"},
    {"DocumentoDeOtroNombre", kV2 + "DOCUMENTO\n{T}/victimas\nPROFT.DBF\nFIN\n", {}, "no es un fichero que este"},
    {"FormatoAntiguo", "TRANSZENTAR-PUBLICACION 1\nB\n{Q}/../victima.txt\nFIN\n", {}, "no empieza como un diario"},
    {"CambioDesconocido", kV2 + "MOVER\n../victima.txt\nPROFT.DBF\nFIN\n", {}, "no es ningún cambio conocido"},
    {"SinFinal", kV2 + "BORRAR\nPROFT.MDX\n", {}, "no llega a su final"},
    {"Incompleto", kV2 + "EXPORTADO\nPROFT.DBF\nFIN\n", {}, "está incompleto"},
    {"DemasiadoGrande",
     kV2 +
         [] {
             std::string lineas;
             for (int i = 0; i < 20000; ++i)
                 lineas += "BORRAR\nPROFT.MDX\n";
             return lineas;
         }() +
         "FIN\n",
     {},
     "es demasiado grande"},
    {"UnaCarpeta", "",
     [](const Escena& e) {
         fs::remove(e.diario());
         fs::create_directory(e.diario());
     },
     "no es un fichero corriente"},
    {"UnEnlaceAUnDiario", "",
     [](const Escena& e) {
         fs::remove(e.diario());
         EscribirFichero(e.victimas / "diario", kV2 + "BORRAR\nPROFT.MDX\nFIN\n");
         Enlazar(e.victimas / "diario", e.diario());
     },
     "es un enlace"},
    {"UnProvisionalEnlazado", kV2 + "NUEVO\nhorarios.html\nFIN\n",
     [](const Escena& e) { Enlazar(e.centro.tmp / "victima.txt", Provisional(e.q() / "horarios.html")); },
     "es un enlace"},
    {"LaCarpetaProvisionalEnlazada", kV2 + "EXPORTADO\nPROFT.DBF\nPROFT.DBF\nBORRAR-PROVISIONALES\nFIN\n",
     [](const Escena& e) { Enlazar(e.victimas, e.q() / ".transzentar-exportacion"); }, "es un enlace"},
    {"BorrarUnaCarpeta", kV2 + "BORRAR\nPROFT.MDX\nFIN\n",
     [](const Escena& e) { Escribir(e.q() / "PROFT.MDX" / "dentro.txt", "ajena"); }, "es una carpeta"},
#ifndef _WIN32
    {"UnaTuberia", "",
     [](const Escena& e) {
         fs::remove(e.diario());
         ASSERT_EQ(::mkfifo(e.diario().c_str(), 0644), 0);
     },
     "no es un fichero corriente"},
#endif
};

class UnDiarioPlantado : public ::testing::TestWithParam<DiarioPlantado> {};

// Whatever the journal says, every command refuses it naming why, and nothing in the working folder or
// beside it changes.
TEST_P(UnDiarioPlantado, SeRechazaSinTocarNada)
{
    const DiarioPlantado& caso = GetParam();
    Escena e;
    EscribirFichero(e.diario(), Sustituir(caso.texto, e));
    if (caso.plantar) caso.plantar(e);
    if (IsSkipped()) return;
    const auto plantado = e.Estado();
    for (const std::vector<std::string>& orden : Ordenes(e)) {
        SCOPED_TRACE(orden[0]);
        const Salida s = EnProceso(orden);
        EXPECT_NE(s.estado, 0);
        EXPECT_THAT(s.errores, HasSubstr("dañado o no es de este programa"));
        EXPECT_THAT(s.errores, HasSubstr(caso.motivo));
        EXPECT_EQ(Cambiados(plantado, e.Estado()), kNinguno);
    }
}

INSTANTIATE_TEST_SUITE_P(Diario, UnDiarioPlantado, ::testing::ValuesIn(kDiarios), PorSuNombre());

// A school that differs from the sample one, so that its tables tell an export of it apart.
fs::path OtroSeneca(const Escena& e)
{
    std::string xml = LeerFichero(e.centro.seneca());
    const std::string apertura = "<grupo_datos seq=\"EMPLEADOS\">";
    xml.insert(xml.find(apertura) + apertura.size(),
               "<grupo_datos><dato>7001</dato><dato>01/09/2015</dato><dato>Dpto</dato><dato>Nueva</dato>"
               "<dato>Profesora</dato><dato>Otra</dato></grupo_datos>");
    // The planning file lies beside the Séneca file, as the export asks.
    const fs::path otro = e.centro.tmp / "otro" / "seneca.xml";
    Escribir(otro, xml);
    fs::copy_file(e.centro.planificacion(), otro.parent_path() / "planificacion.xml");
    return otro;
}

std::map<std::string, std::string> Tablas(const fs::path& carpeta)
{
    std::map<std::string, std::string> tablas;
    for (auto& [nombre, bytes] : BytesDe(carpeta))
        if (nombre.ends_with(".DBF")) tablas.emplace(nombre, std::move(bytes));
    return tablas;
}

// An export with a relative working folder, cut while it puts its tables in place: its journal, the
// provisional tables and the half-changed folder.
void ExportarCortado(const Escena& e, const fs::path& relativa, const fs::path& seneca)
{
    const fs::path antes = fs::current_path();
    fs::current_path(e.centro.tmp.ruta());
    {
        FalloInyectado fallo(FalloInyectado::Llamada::Renombrar, EIO, "PROFT.DBF", relativa);
        std::vector<std::string> args = e.centro.exportar(seneca, seneca.parent_path() / "planificacion.xml",
                                                          {"--niveles", kCentro + "niveles.csv"});
        args[2] = relativa.string();
        EXPECT_THAT(EnProceso(args).errores, HasSubstr("la próxima vez que se exporte o importe"));
    }
    fs::current_path(antes);
    ASSERT_TRUE(fs::exists(e.centro.tmp / relativa / kDiarioPublicacion));
}

// The journal names the files by their place in the folder: a folder reached by another path, or copied
// elsewhere with its journal, is finished there, and never from where it was first written.
TEST(Diario, UnaCarpetaCopiadaOMovidaSeTerminaDondeEsta)
{
    Escena e;
    const fs::path otro = OtroSeneca(e);
    CentroImportado referencia(Modelo());
    ASSERT_EQ(EnProceso(referencia.exportar(otro, otro.parent_path() / "planificacion.xml",
                                            {"--niveles", kCentro + "niveles.csv"}))
                  .estado,
              0);
    const auto nuevas = Tablas(referencia.qtemp());

    ExportarCortado(e, "QTEMP", otro);
    ASSERT_NE(Tablas(e.q()), nuevas);
    const fs::path copia = e.centro.tmp / "copia", movida = e.centro.tmp / "movida";
    fs::copy(e.q(), copia, fs::copy_options::recursive);
    fs::rename(e.q(), movida);
    const auto copiaAntes = Tablas(copia);
    for (const fs::path& carpeta : {movida, copia}) {
        SCOPED_TRACE(carpeta.filename());
        EXPECT_EQ(EnProceso({"ver", "--dir", carpeta.string(), "PROFT.DBF"}).estado, 0);
        EXPECT_EQ(Cambiados(nuevas, Tablas(carpeta)), kNinguno);
        EXPECT_FALSE(fs::exists(carpeta / kDiarioPublicacion));
        EXPECT_FALSE(fs::exists(carpeta / ".transzentar-exportacion"));
        if (carpeta == movida) {
            EXPECT_EQ(Cambiados(copiaAntes, Tablas(copia)), kNinguno); // each copy is finished on its own
        }
    }
}

// A provisional folder that is a link, to a folder or to a file, is refused by name and never followed.
TEST(Diario, UnaCarpetaProvisionalQueNoEsDeLaEjecucionNoSeSigue)
{
    for (const bool aCarpeta : {true, false}) {
        SCOPED_TRACE(aCarpeta ? "a una carpeta" : "a un fichero");
        Escena e;
        Enlazar(aCarpeta ? e.victimas : e.centro.tmp / "victima.txt", e.q() / ".transzentar-exportacion");
        if (IsSkipped()) return;
        const auto plantado = e.Estado();
        const Salida s = EnProceso(Ordenes(e)[1]);
        EXPECT_EQ(s.estado, 1);
        EXPECT_THAT(s.errores, HasSubstr("hay un enlace llamado .transzentar-exportacion, que este programa no ha "
                                         "hecho y no va a seguir"));
        EXPECT_EQ(Cambiados(plantado, e.Estado()), kNinguno);
    }
}

// While another run puts its files in place, a start waits for it a few seconds, then says so and leaves
// the journal for later; once it is free, it finishes the journal.
TEST(Diario, UnaPublicacionEnCursoNoSeInterrumpeNiSeSustituye)
{
    Escena e;
    ExportarCortado(e, "QTEMP", OtroSeneca(e));
    const std::string diario = LeerFichero(e.diario());
    {
        const BloqueoPublicacion otraEjecucion(e.q(), std::chrono::milliseconds(0));
        ASSERT_TRUE(otraEjecucion.tomado());
        for (const std::vector<std::string>& orden : {Ordenes(e)[0], Ordenes(e)[2]}) {
            SCOPED_TRACE(orden[0]);
            const Salida s = Transzentar(e.centro.tmp, orden);
            EXPECT_EQ(s.estado, 1);
            EXPECT_THAT(s.errores,
                        HasSubstr("Otro programa está poniendo sus ficheros en su sitio en la carpeta"));
            EXPECT_EQ(LeerFichero(e.diario()), diario);
        }
    }
    EXPECT_EQ(EnProceso(Ordenes(e)[0]).estado, 0);
    EXPECT_FALSE(fs::exists(e.diario()));
}

// A run that fails before its journal is written leaves none of its new files behind, wherever they are.
TEST(Diario, UnaEjecucionFallidaNoDejaSusFicherosNuevos)
{
    Escena e;
    {
        FalloInyectado fallo(FalloInyectado::Llamada::Sincronizar, EIO, kDiarioPublicacion);
        const Salida s = EnProceso(e.centro.importar());
        EXPECT_EQ(s.estado, 1);
        EXPECT_THAT(s.errores, HasSubstr("no se ha cambiado nada"));
    }
    EXPECT_EQ(Cambiados(e.antes, e.Estado()), kNinguno);
    {
        FalloInyectado fallo(FalloInyectado::Llamada::Sincronizar, EIO, kDiarioPublicacion);
        const fs::path otro = OtroSeneca(e);
        EXPECT_EQ(EnProceso(e.centro.exportar(otro, otro.parent_path() / "planificacion.xml",
                                              {"--niveles", kCentro + "niveles.csv"}))
                      .estado,
                  1);
    }
    fs::remove_all(e.centro.tmp / "otro");
    EXPECT_EQ(Cambiados(e.antes, e.Estado()), kNinguno);
}

#ifdef _WIN32
// A result that another program holds open (reading, without leave to delete it) stops the import before it
// writes its journal, and nothing of the run is left.
TEST(Diario, UnResultadoAbiertoEnOtroProgramaDetieneLaImportacionAntesDeEmpezar)
{
    Escena e;
    const fs::path resultado = e.centro.seneca().parent_path() / "ResultadoZentarseneca.xml";
    const HANDLE abierto = ::CreateFileW(resultado.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(abierto, INVALID_HANDLE_VALUE);
    const Salida s = EnProceso(e.centro.importar());
    ::CloseHandle(abierto);
    EXPECT_EQ(s.estado, 1);
    EXPECT_THAT(s.errores, HasSubstr("está en uso por otro programa"));
    EXPECT_EQ(Cambiados(e.antes, e.Estado()), kNinguno);
}
#endif

} // namespace
