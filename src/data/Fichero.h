#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The few file operations of the operating system that the core needs, one implementation per system
// (FicheroPosix.cpp, FicheroWindows.cpp), so that nothing else depends on the system. Failures are
// told as on POSIX: false or -1, with errno set (Windows' own errors are turned into errno values).

// An open file, closed at the end of the object. Others may read, write, rename and delete it
// meanwhile (on Windows too), and locks are whole-file and advisory on POSIX, mandatory on Windows.
class Fichero {
public:
    Fichero() = default;
    // Opens an existing file for reading; check abierto().
    static Fichero abrirLectura(const std::filesystem::path& ruta);
    // Opens an existing file for reading without following a link at its name (ELOOP) and without waiting
    // for a writer when it is a pipe; check abierto(), then regular().
    static Fichero abrirLecturaSinEnlace(const std::filesystem::path& ruta);
    // Opens an existing file for reading, or creates it empty for reading and writing; check abierto().
    static Fichero abrirOCrear(const std::filesystem::path& ruta);
    // Creates a file that must not exist yet (EEXIST), for writing; check abierto().
    static Fichero crearNuevo(const std::filesystem::path& ruta);

    Fichero(Fichero&& otro) noexcept;
    Fichero& operator=(Fichero&& otro) noexcept;
    Fichero(const Fichero&) = delete;
    Fichero& operator=(const Fichero&) = delete;
    ~Fichero();

    bool abierto() const { return manejador_ != kCerrado; }
    const std::filesystem::path& ruta() const { return ruta_; }
    // Locks the whole file, shared or exclusive; without esperar, fails at once with EWOULDBLOCK when
    // another holder keeps it.
    bool bloquear(bool exclusivo, bool esperar) const;
    // Whether it is a regular file (not a folder, a device or a pipe).
    bool regular() const;
    // Whether ruta still names this very file, not one put in its place since it was opened.
    bool sigueEn(const std::filesystem::path& ruta) const;
    // Whether another program holds a lock on some of the file's records (fcntl, lockf) that the lock
    // asked for would clash with: any lock for an exclusive one, a write lock for a shared one. Programs
    // that lock records and those that lock whole files (flock) do not see each other's locks on POSIX;
    // on Windows every lock is one kind, and bloquear() has met them already.
    bool bloqueadoPorRegistros(bool exclusivo) const;
    // Whether the file has been deleted since it was opened.
    bool borrado() const;
    // The size in bytes, or -1.
    std::int64_t tamano() const;
    // Reads up to largo bytes from the offset desde: how many (0 at the end), or -1.
    std::ptrdiff_t leerEn(std::uint64_t desde, char* destino, std::size_t largo) const;
    // Writes some of the bytes at the current position: how many, or -1.
    std::ptrdiff_t escribir(const void* datos, std::size_t largo) const;
    // Puts what was written on the disk.
    bool sincronizar() const;
    // Gives the file its permission bits (on Windows, only whether it may be written).
    bool fijarPermisos(unsigned permisos) const;
    void cerrar() noexcept;

private:
    friend class BloqueoCarpeta;
    friend class BloqueoPublicacion;
    static constexpr std::intptr_t kCerrado = -1;
    Fichero(std::intptr_t manejador, std::filesystem::path ruta);
    std::intptr_t manejador_ = kCerrado; // a descriptor on POSIX, a HANDLE on Windows
    std::filesystem::path ruta_;
};

// Whether a file can be renamed over another while it is still open (not on Windows).
extern const bool kRenombraAbierto;

// Renames desde to hasta, replacing hasta when it is there; false, with errno set, when it cannot.
bool RenombrarFichero(const std::filesystem::path& desde, const std::filesystem::path& hasta);
// Gives the open file a second name, which must not exist yet (EEXIST).
bool EnlazarFichero(const Fichero& fichero, const std::filesystem::path& hasta);
// Whether the file could be renamed over or removed now: false, with errno EBUSY, where another program
// keeps it open in a way that bars it (Windows; never on POSIX).
bool Sustituible(const std::filesystem::path& ruta);
// Removes the file; false, with errno set, when it cannot (ENOENT when there is none).
bool BorrarFichero(const std::filesystem::path& ruta);
// What stands at a name, told without following a link there (a symbolic link, or a junction on Windows,
// is an Enlace; a pipe or a device is Otra); Ninguna when nothing does, Otra when the system cannot tell.
enum class TipoEntrada { Ninguna, Fichero, Carpeta, Enlace, Otra };
TipoEntrada TipoSinSeguir(const std::filesystem::path& ruta);
// Removes a file, an empty folder or a link itself (never what it points to); false, with errno set.
bool BorrarEntrada(const std::filesystem::path& ruta);
// Removes a file, a link itself, or a real folder with all it holds, never following a link inside it;
// true when nothing stood there; false, with errno set, at the first thing it cannot remove.
bool BorrarSinSeguir(const std::filesystem::path& ruta);

// Puts the folder's renames and removals on the disk; nothing to do on Windows, where each rename
// reaches the disk as it is made.
void SincronizarCarpeta(const std::filesystem::path& carpeta);

// The lock that keeps two runs from working in the same folder at once: on the folder itself on POSIX
// (never through a link at its name), on a file beside it on Windows, which cannot lock folders.
// Released at the end of the object.
class BloqueoCarpeta {
public:
    // Takes the lock without waiting; check tomado() (errno says why not: EWOULDBLOCK when another run
    // holds it).
    explicit BloqueoCarpeta(const std::filesystem::path& carpeta);
    BloqueoCarpeta(const BloqueoCarpeta&) = delete;
    BloqueoCarpeta& operator=(const BloqueoCarpeta&) = delete;
    ~BloqueoCarpeta();
    bool tomado() const { return tomado_; }

private:
    Fichero fichero_;
    bool tomado_ = false;
};

// Calls intento again, a few times a second, while it fails with EWOULDBLOCK and espera is not over;
// returns its last result.
bool ReintentarMientrasBloqueado(std::chrono::milliseconds espera, const std::function<bool()>& intento);

// The lock that lets one run at a time put its files in place in a working folder, or finish what an
// interrupted run left half put: the folder itself on POSIX, a file inside it on Windows (where the
// root of C: beside it is not the user's to write). Waits up to espera for another holder to release it.
class BloqueoPublicacion {
public:
    // Check tomado() (errno says why not: EWOULDBLOCK when another run kept it the whole time).
    BloqueoPublicacion(const std::filesystem::path& carpeta, std::chrono::milliseconds espera);
    BloqueoPublicacion(const BloqueoPublicacion&) = delete;
    BloqueoPublicacion& operator=(const BloqueoPublicacion&) = delete;
    ~BloqueoPublicacion();
    bool tomado() const { return tomado_; }

private:
    Fichero fichero_;
    bool tomado_ = false;
};

// Standard output and error keep the bytes written to them, without the CR that Windows' text mode
// adds before each LF (CSV, reports and help read the same on both systems).
void SalidaBinaria();

// The running program's own file; empty when the system does not tell.
std::filesystem::path RutaDelPrograma();

// The working folder that the system fixes, where the timetable product keeps it: C:\QTEMP on Windows;
// none elsewhere, where the user's settings decide.
std::optional<std::filesystem::path> CarpetaTrabajoDelSistema();

// The local time of the moment given.
std::tm HoraLocal(std::time_t momento);

// A path from UTF-8 text, whatever the system's own code page.
inline std::filesystem::path RutaUtf8(std::string_view texto)
{
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}
