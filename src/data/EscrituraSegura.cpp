#include "data/EscrituraSegura.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarcaTemporal = ".tzp-";
constexpr std::size_t kLetrasTemporal = 6;

bool EsTemporalNuestro(const std::string& nombre)
{
    if (nombre.size() <= kMarcaTemporal.size() + kLetrasTemporal) return false;
    const std::size_t marca = nombre.size() - kLetrasTemporal - kMarcaTemporal.size();
    if (nombre.compare(marca, kMarcaTemporal.size(), kMarcaTemporal) != 0) return false;
    for (std::size_t i = nombre.size() - kLetrasTemporal; i < nombre.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(nombre[i]))) return false;
    return true;
}

} // namespace

LlamadasEscritura& Llamadas()
{
    static LlamadasEscritura llamadas{&::write, &::fsync, &::rename};
    return llamadas;
}

bool EscribirTodo(int descriptor, std::string_view contenido)
{
    std::size_t hecho = 0;
    while (hecho < contenido.size()) {
        const ssize_t n = Llamadas().write(descriptor, contenido.data() + hecho, contenido.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC; // nothing written and no reason given: the disk took no more
        if (n <= 0) return false;
        hecho += static_cast<std::size_t>(n);
    }
    return true;
}

Temporal::Temporal(const fs::path& junto) : ruta_(junto.string() + std::string(kMarcaTemporal) + "XXXXXX")
{
    descriptor_ = ::mkostemp(ruta_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        ruta_.clear();
        return;
    }
    // The lock tells LimpiarTemporales that this file is still being written.
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
}

Temporal::~Temporal()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!ruta_.empty()) ::unlink(ruta_.c_str());
}

int Temporal::soltar()
{
    ruta_.clear();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

std::error_code ReemplazarFichero(const fs::path& ruta, std::string_view contenido, mode_t permisos)
{
    return ReemplazarFichero(
        ruta, [contenido](int descriptor) { return EscribirTodo(descriptor, contenido); }, permisos);
}

std::error_code ReemplazarFichero(const fs::path& ruta, const std::function<bool(int)>& escribir, mode_t permisos)
{
    Temporal temporal(ruta);
    if (temporal.descriptor() < 0) return {errno, std::generic_category()};
    if (!escribir(temporal.descriptor()) || ::fchmod(temporal.descriptor(), PermisosDe(ruta, permisos)) != 0 ||
        Llamadas().fsync(temporal.descriptor()) != 0 ||
        Llamadas().rename(temporal.ruta().c_str(), ruta.c_str()) != 0)
        return {errno, std::generic_category()};
    ::close(temporal.soltar());
    // The rename itself must reach the disk too.
    const fs::path carpeta = ruta.has_parent_path() ? ruta.parent_path() : fs::path(".");
    const int descriptorCarpeta = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptorCarpeta >= 0) {
        ::fsync(descriptorCarpeta);
        ::close(descriptorCarpeta);
    }
    return {};
}

mode_t PermisosDe(const fs::path& ruta, mode_t porDefecto)
{
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0 || !S_ISREG(datos.st_mode)) return porDefecto;
    return datos.st_mode & 07777;
}

void LimpiarTemporales(const fs::path& carpeta)
{
    std::error_code error;
    for (fs::directory_iterator entrada(carpeta, error), fin; !error && entrada != fin; entrada.increment(error)) {
        const fs::path ruta = entrada->path();
        if (!EsTemporalNuestro(ruta.filename().string())) continue;
        const int descriptor = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat datos {};
        if (::fstat(descriptor, &datos) == 0 && S_ISREG(datos.st_mode) &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(ruta.c_str());
        ::close(descriptor);
    }
}
