/*
 * Replaces files through a temporary sibling that is filled, given the target's permissions,
 * synced to disk and then renamed over the target, so a failure leaves the old file as it was.
 * Temporaries are named as the target plus ".tzp-" and six random letters or digits, and are
 * locked while Temporal owns them; LimpiarTemporales deletes leftover ones whose lock it can take.
 * Writes, syncs and renames go through the table that Llamadas returns, so changing its entries
 * changes those calls for every caller.
 */
#include "data/EscrituraSegura.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarcaTemporal = ".tzp-";
constexpr std::size_t kLetrasTemporal = 6;
constexpr int kIntentosTemporal = 100;

bool EsTemporalNuestro(const std::string& nombre)
{
    // At least one character must precede the mark: "notas.xml.tzp-a1B2c3" passes, ".tzp-a1B2c3"
    // does not.
    if (nombre.size() <= kMarcaTemporal.size() + kLetrasTemporal) return false;
    const std::size_t marca = nombre.size() - kLetrasTemporal - kMarcaTemporal.size();
    if (nombre.compare(marca, kMarcaTemporal.size(), kMarcaTemporal) != 0) return false;
    for (std::size_t i = nombre.size() - kLetrasTemporal; i < nombre.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(nombre[i]))) return false;
    return true;
}

std::string LetrasAlAzar()
{
    static constexpr std::string_view kLetras = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded once, so concurrent threads never share its state.
    thread_local std::mt19937 azar{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letra(0, kLetras.size() - 1);
    std::string letras(kLetrasTemporal, ' ');
    for (char& c : letras)
        c = kLetras[letra(azar)];
    return letras;
}

std::ptrdiff_t Escribir(const Fichero& fichero, const void* datos, std::size_t largo)
{
    return fichero.escribir(datos, largo);
}

bool Sincronizar(const Fichero& fichero)
{
    return fichero.sincronizar();
}

} // namespace

LlamadasEscritura& Llamadas()
{
    static LlamadasEscritura llamadas{&Escribir, &Sincronizar, &RenombrarFichero};
    return llamadas;
}

bool EscribirTodo(const Fichero& fichero, std::string_view contenido)
{
    std::size_t hecho = 0;
    while (hecho < contenido.size()) {
        const std::ptrdiff_t n = Llamadas().escribir(fichero, contenido.data() + hecho, contenido.size() - hecho);
        // A write cut short by a signal is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC; // nothing written and no reason given: the disk took no more
        if (n <= 0) return false;
        // A partial write moves on to the bytes still unwritten.
        hecho += static_cast<std::size_t>(n);
    }
    return true;
}

Temporal::Temporal(const fs::path& junto)
{
    // Up to 100 names are tried; only a name that already exists leads to another try, and any
    // other error stops at once.
    for (int intento = 0; intento < kIntentosTemporal; ++intento) {
        fs::path ruta = junto;
        ruta += std::string(kMarcaTemporal) + LetrasAlAzar();
        fichero_ = Fichero::crearNuevo(ruta);
        if (fichero_.abierto() || errno != EEXIST) break;
    }
    if (!fichero_.abierto()) return;
    // Only a file this object created is deleted by the destructor.
    borrar_ = true;
    // The lock tells LimpiarTemporales that this file is still being written.
    const int motivo = errno;
    fichero_.bloquear(true, false);
    errno = motivo;
}

Temporal::~Temporal()
{
    const fs::path ruta = fichero_.ruta();
    fichero_.cerrar();
    // After soltar() the file belongs to the caller and is not deleted.
    if (borrar_) BorrarFichero(ruta);
}

Fichero Temporal::soltar()
{
    borrar_ = false;
    return std::move(fichero_);
}

std::error_code ReemplazarFichero(const fs::path& ruta, std::string_view contenido, unsigned permisos)
{
    return ReemplazarFichero(
        ruta, [contenido](const Fichero& nuevo) { return EscribirTodo(nuevo, contenido); }, permisos);
}

std::error_code ReemplazarFichero(const fs::path& ruta, const std::function<bool(const Fichero&)>& escribir,
                                  unsigned permisos)
{
    Temporal temporal(ruta);
    // errno still holds the reason the temporary could not be created.
    if (!temporal.fichero().abierto()) return {errno, std::generic_category()};
    // The new file takes the permissions of the existing target, or `permisos` when there is no
    // regular file there.
    if (!escribir(temporal.fichero()) || !temporal.fichero().fijarPermisos(PermisosDe(ruta, permisos)) ||
        !Llamadas().sincronizar(temporal.fichero()))
        return {errno, std::generic_category()};
    // Where an open file cannot be renamed, the new one is closed first; it is complete on disk already.
    Fichero nuevo = temporal.soltar();
    if (!kRenombraAbierto) nuevo.cerrar();
    if (!Llamadas().renombrar(nuevo.ruta(), ruta)) {
        // errno is saved before closing and deleting can change it.
        const int motivo = errno;
        nuevo.cerrar();
        BorrarFichero(nuevo.ruta());
        return {motivo, std::generic_category()};
    }
    nuevo.cerrar();
    // The rename itself must reach the disk too.
    SincronizarCarpeta(ruta.has_parent_path() ? ruta.parent_path() : fs::path("."));
    return {};
}

unsigned PermisosDe(const fs::path& ruta, unsigned porDefecto)
{
    std::error_code error;
    const fs::file_status estado = fs::status(ruta, error);
    if (error || !fs::is_regular_file(estado)) return porDefecto;
    // Only permission bits are kept, setuid, setgid and sticky included.
    return static_cast<unsigned>(estado.permissions() & fs::perms::mask) & 07777u;
}

void LimpiarTemporales(const fs::path& carpeta)
{
    std::error_code error;
    // Iteration stops quietly at the first error.
    for (fs::directory_iterator entrada(carpeta, error), fin; !error && entrada != fin; entrada.increment(error)) {
        const fs::path ruta = entrada->path();
        if (!EsTemporalNuestro(ruta.filename().string())) continue;
        std::error_code tipo;
        // symlink_status does not follow links, so a link bearing such a name is left alone.
        if (!fs::is_regular_file(fs::symlink_status(ruta, tipo))) continue;
        Fichero fichero = Fichero::abrirLectura(ruta);
        // The lock is refused while a Temporal still holds its own, so a file being written is not
        // deleted.
        if (fichero.abierto() && fichero.regular() && fichero.bloquear(true, false)) BorrarFichero(ruta);
    }
}
