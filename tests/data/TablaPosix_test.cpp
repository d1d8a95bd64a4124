#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "data/Tabla.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// What only POSIX can show of the tables: locales compiled with localedef, and locks held by a forked
// child, with flock or with record locks (fcntl, lockf).

namespace fs = std::filesystem;

namespace {

void Agregar(Tabla& tabla, const std::vector<std::pair<std::string, std::string>>& valores)
{
    tabla.agregar();
    for (const auto& [campo, valor] : valores)
        tabla.fijar(campo, valor);
    tabla.grabar();
}

// Puts LC_NUMERIC in a Spanish locale, with its decimal comma, as the desktop toolkit does on a Spanish
// system; the locale is compiled into the folder when none is installed.
class ComaDecimal {
public:
    explicit ComaDecimal(const fs::path& carpeta) : anterior_(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (std::setlocale(LC_NUMERIC, "es_ES.UTF-8") || std::setlocale(LC_NUMERIC, "es_ES")) return;
        const std::string orden =
            "localedef -i es_ES -f ISO-8859-1 '" + (carpeta / "es_ES").string() + "' >/dev/null 2>&1";
        if (std::system(orden.c_str()) != 0) return;
        setenv("LOCPATH", carpeta.c_str(), 1);
        std::setlocale(LC_NUMERIC, "es_ES");
        unsetenv("LOCPATH");
    }
    ~ComaDecimal() { std::setlocale(LC_NUMERIC, anterior_.c_str()); }
    ComaDecimal(const ComaDecimal&) = delete;
    ComaDecimal& operator=(const ComaDecimal&) = delete;
    bool activa() const { return *std::localeconv()->decimal_point == ','; }

private:
    std::string anterior_;
};

TEST(Tabla, LosNumerosSeEscribenConPuntoDecimalEnCualquierIdioma)
{
    CarpetaTemporal carpeta;
    const ComaDecimal coma(carpeta.ruta());
    if (!coma.activa()) GTEST_SKIP() << "no hay configuración regional española en esta máquina";
    {
        Tabla t = Tabla::crear(carpeta.ruta(), "ASIGT", {CampoFlotante("HORAS")});
        Agregar(t, {{"HORAS", "2,5"}});
        EXPECT_EQ(t.texto("HORAS"), "2.5");
        EXPECT_TRUE(t.localizar("HORAS", {"2,5"}));
    }
    EXPECT_EQ(LeerFichero(carpeta / "ASIGT.DBF").substr(68 + 48 + 1, 21), "               2.5000");
}

TEST(Tabla, UnaTablaRetenidaPorOtroProcesoDaUnErrorClaro)
{
    CarpetaTemporal carpeta;
    Tabla::crear(carpeta.ruta(), "PROFT", {CampoCaracter("ABREV", 4)}).cerrar();
    int aPadre[2];
    int aHijo[2];
    ASSERT_EQ(pipe(aPadre), 0);
    ASSERT_EQ(pipe(aHijo), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        char listo = '0';
        try {
            Tabla t = Tabla::abrir(carpeta.ruta(), "PROFT");
            listo = '1';
            (void)!write(aPadre[1], &listo, 1);
            (void)!read(aHijo[0], &listo, 1);
        } catch (...) {
            (void)!write(aPadre[1], &listo, 1);
        }
        _exit(0);
    }
    char listo = 0;
    ASSERT_EQ(read(aPadre[0], &listo, 1), 1);
    ASSERT_EQ(listo, '1');
    EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "PROFT", Acceso::Compartido); }),
              "La tabla PROFT está en uso por otro programa (" + (carpeta / "PROFT.DBF").string() +
                  "): cierre Quintara o el programa que tenga abierta la tabla y vuelva a intentarlo.");
    EXPECT_THROW(Tabla::borrar(carpeta.ruta(), "PROFT"), Error);
    ASSERT_EQ(write(aHijo[1], "x", 1), 1);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "PROFT"));
    for (int d : {aPadre[0], aPadre[1], aHijo[0], aHijo[1]})
        close(d);
}

// A child process that holds a lock of its own on a file, taken by bloquear on a descriptor open for
// reading and writing, until the object ends.
class BloqueoAjeno {
public:
    BloqueoAjeno(const fs::path& fichero, const std::function<bool(int descriptor)>& bloquear)
    {
        int listo[2];
        if (pipe(listo) != 0 || pipe(fin_) != 0) return;
        hijo_ = fork();
        if (hijo_ == 0) {
            close(fin_[1]); // so that the parent's closing its end is seen here
            const int descriptor = open(fichero.c_str(), O_RDWR);
            char estado = descriptor >= 0 && bloquear(descriptor) ? '1' : '0';
            (void)!write(listo[1], &estado, 1);
            (void)!read(fin_[0], &estado, 1); // until the parent closes its end
            _exit(0);
        }
        char estado = '0';
        bloqueado_ = hijo_ > 0 && read(listo[0], &estado, 1) == 1 && estado == '1';
        for (int d : {listo[0], listo[1], fin_[0]})
            close(d);
    }
    BloqueoAjeno(const BloqueoAjeno&) = delete;
    BloqueoAjeno& operator=(const BloqueoAjeno&) = delete;
    ~BloqueoAjeno()
    {
        close(fin_[1]);
        if (hijo_ > 0) waitpid(hijo_, nullptr, 0);
    }
    bool bloqueado() const { return bloqueado_; }

private:
    pid_t hijo_ = -1;
    int fin_[2] = {-1, -1};
    bool bloqueado_ = false;
};

std::function<bool(int)> BloqueoFcntl(int orden, short tipo, off_t inicio, off_t largo)
{
    return [=](int descriptor) {
        struct flock bloqueo {};
        bloqueo.l_type = tipo;
        bloqueo.l_whence = SEEK_SET;
        bloqueo.l_start = inicio;
        bloqueo.l_len = largo;
        return fcntl(descriptor, orden, &bloqueo) == 0;
    };
}

// Programs that lock records (fcntl, lockf) instead of the whole file with flock hold the table all the same:
// a write lock on any of its bytes keeps out every other holder; a read lock, those that would replace it.
TEST(Tabla, LosBloqueosDeRegistrosDeOtroProgramaTambienRetienenLaTabla)
{
    struct Caso {
        const char* que;
        std::function<bool(int)> bloquear;
        bool admiteLectores;
    };
    const Caso casos[] = {
        {"fcntl, escritura, todo el fichero", BloqueoFcntl(F_SETLK, F_WRLCK, 0, 0), false},
        {"fcntl, escritura, unos bytes", BloqueoFcntl(F_SETLK, F_WRLCK, 70, 4), false},
        {"fcntl, escritura, lejos del final", BloqueoFcntl(F_SETLK, F_WRLCK, 0x7FFFFFFE, 1), false},
        {"lockf, todo el fichero", [](int descriptor) { return lockf(descriptor, F_TLOCK, 0) == 0; }, false},
        {"descripción abierta, escritura, todo el fichero", BloqueoFcntl(F_OFD_SETLK, F_WRLCK, 0, 0), false},
        {"fcntl, lectura, todo el fichero", BloqueoFcntl(F_SETLK, F_RDLCK, 0, 0), true},
    };
    CarpetaTemporal carpeta;
    const std::string enUso = "La tabla SOLUC está en uso por otro programa (" + (carpeta / "SOLUC.DBF").string() +
                              "): cierre Quintara o el programa que tenga abierta la tabla y vuelva a intentarlo.";
    const std::vector<Campo> campos = {CampoCaracter("PROF", 10)};
    for (const Caso& c : casos) {
        CrearTablaPrueba(carpeta.ruta(), "SOLUC", campos, {{"AAA"}});
        const std::string antes = LeerFichero(carpeta / "SOLUC.DBF");
        {
            const BloqueoAjeno otro(carpeta / "SOLUC.DBF", c.bloquear);
            ASSERT_TRUE(otro.bloqueado()) << c.que;
            if (c.admiteLectores)
                EXPECT_NO_THROW(Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido)) << c.que;
            else
                EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Compartido); }), enUso)
                    << c.que;
            EXPECT_EQ(MensajeDe([&] { Tabla::abrir(carpeta.ruta(), "SOLUC", Acceso::Exclusivo); }), enUso)
                << c.que;
            EXPECT_EQ(MensajeDe([&] { Tabla::comprobarLibre(carpeta.ruta(), "SOLUC"); }), enUso) << c.que;
            EXPECT_EQ(MensajeDe([&] { Tabla::rehacer(carpeta.ruta(), "SOLUC", campos).cerrar(); }), enUso)
                << c.que;
            EXPECT_EQ(MensajeDe([&] { Tabla::borrar(carpeta.ruta(), "SOLUC"); }), enUso) << c.que;
            EXPECT_EQ(LeerFichero(carpeta / "SOLUC.DBF"), antes) << c.que;
        }
        EXPECT_NO_THROW(Tabla::rehacer(carpeta.ruta(), "SOLUC", campos).cerrar()) << c.que;
        Tabla::borrar(carpeta.ruta(), "SOLUC");
    }
}

} // namespace
