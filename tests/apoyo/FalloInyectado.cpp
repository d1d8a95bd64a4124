#include "apoyo/FalloInyectado.h"

#include "apoyo/Apoyo.h"
#include "data/EscrituraSegura.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Estado {
    FalloInyectado::Llamada llamada;
    int error = 0;
    std::string nombre;
    fs::path carpeta;
    int veces = 0;
};
std::optional<Estado> activo;
LlamadasEscritura originales{};

bool Afectado(FalloInyectado::Llamada llamada, const std::string& ruta)
{
    if (!activo || activo->llamada != llamada) return false;
    const fs::path camino(ruta);
    if (activo->carpeta.empty() ? camino.filename().string().rfind(activo->nombre, 0) != 0
                                : camino != activo->carpeta / activo->nombre)
        return false;
    ++activo->veces;
    errno = activo->error;
    return true;
}

std::string RutaDescriptor(int descriptor)
{
    char ruta[PATH_MAX] = {};
    const std::string enlace = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t n = ::readlink(enlace.c_str(), ruta, sizeof ruta - 1);
    return n > 0 ? std::string(ruta, static_cast<std::size_t>(n)) : std::string();
}

ssize_t Escribir(int descriptor, const void* datos, size_t largo)
{
    if (Afectado(FalloInyectado::Llamada::Escribir, RutaDescriptor(descriptor))) return -1;
    return originales.write(descriptor, datos, largo);
}

int Sincronizar(int descriptor)
{
    if (Afectado(FalloInyectado::Llamada::Sincronizar, RutaDescriptor(descriptor))) return -1;
    return originales.fsync(descriptor);
}

int Renombrar(const char* desde, const char* hasta)
{
    if (Afectado(FalloInyectado::Llamada::Renombrar, hasta)) return -1;
    return originales.rename(desde, hasta);
}

} // namespace

FalloInyectado::FalloInyectado(Llamada llamada, int error, std::string nombre, fs::path carpeta)
{
    activo = Estado{llamada, error, std::move(nombre), std::move(carpeta)};
    originales = Llamadas();
    Llamadas() = {&Escribir, &Sincronizar, &Renombrar};
}

FalloInyectado::~FalloInyectado()
{
    Llamadas() = originales;
    activo.reset();
}

int FalloInyectado::veces() const
{
    return activo->veces;
}

std::set<std::string> Contenido(const fs::path& carpeta)
{
    std::set<std::string> nombres;
    for (const auto& entrada : fs::directory_iterator(carpeta))
        nombres.insert(entrada.path().filename().string());
    return nombres;
}

std::map<std::string, std::string> BytesDe(const fs::path& carpeta)
{
    std::map<std::string, std::string> bytes;
    for (const std::string& nombre : Contenido(carpeta))
        bytes[nombre] = LeerFichero(carpeta / nombre);
    return bytes;
}

std::string EnProcesoHijo(const std::function<int()>& accion)
{
    int tubo[2];
    if (::pipe(tubo) != 0) return "|pipe";
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::dup2(tubo[1], 1);
        ::dup2(tubo[1], 2);
        ::close(tubo[0]);
        const int salida = accion();
        std::cout.flush();
        ::_exit(salida);
    }
    ::close(tubo[1]);
    std::string texto;
    char bloque[512];
    for (ssize_t n; (n = ::read(tubo[0], bloque, sizeof bloque)) > 0;)
        texto.append(bloque, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (WIFSIGNALED(estado)) return texto + "|señal=" + std::to_string(WTERMSIG(estado));
    return texto + "|salida=" + std::to_string(WEXITSTATUS(estado));
}

std::string SinPrivilegios(const std::function<int()>& accion)
{
    return EnProcesoHijo([&] {
        constexpr uid_t kNadie = 65534;
        if (::geteuid() == 0 && (::setgid(kNadie) != 0 || ::setuid(kNadie) != 0)) return 99;
        return accion();
    });
}
