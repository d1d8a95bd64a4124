/*
 * Injects failures into the file-writing calls reached through Llamadas(). The constructor saves
 * the current calls and swaps in wrappers that fail for matching files and set errno; the
 * destructor puts the saved calls back. The wrappers read a single file-level state, so it applies
 * to the whole process while the object lives. Contenido and BytesDe snapshot a folder so a test
 * can check what a failed write left behind.
 */
#include "apoyo/FalloInyectado.h"

#include "apoyo/Apoyo.h"
#include "data/EscrituraSegura.h"

#include <cerrno>
#include <optional>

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

bool Afectado(FalloInyectado::Llamada llamada, const fs::path& ruta)
{
    if (!activo || activo->llamada != llamada) return false;
    // With no folder the file name must begin with nombre, so "ALUM" matches "ALUM.DBF" and
    // "ALUMNOS.TMP", and an empty nombre matches every file; with a folder the path must be
    // exactly folder/nombre.
    if (activo->carpeta.empty() ? ruta.filename().string().rfind(activo->nombre, 0) != 0
                                : ruta != activo->carpeta / activo->nombre)
        return false;
    // Only calls that match are counted, and errno is set just before the failure is returned.
    ++activo->veces;
    errno = activo->error;
    return true;
}

std::ptrdiff_t Escribir(const Fichero& fichero, const void* datos, std::size_t largo)
{
    if (Afectado(FalloInyectado::Llamada::Escribir, fichero.ruta())) return -1;
    return originales.escribir(fichero, datos, largo);
}

bool Sincronizar(const Fichero& fichero)
{
    if (Afectado(FalloInyectado::Llamada::Sincronizar, fichero.ruta())) return false;
    return originales.sincronizar(fichero);
}

bool Renombrar(const fs::path& desde, const fs::path& hasta)
{
    // A rename is matched by the path it moves the file to.
    if (Afectado(FalloInyectado::Llamada::Renombrar, hasta)) return false;
    return originales.renombrar(desde, hasta);
}

} // namespace

FalloInyectado::FalloInyectado(Llamada llamada, int error, std::string nombre, fs::path carpeta)
{
    activo = Estado{llamada, error, std::move(nombre), std::move(carpeta)};
    // The current calls are saved before being replaced, so the wrappers can pass non-matching
    // calls through and the destructor can restore them.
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
