/*
 * Implements Tabla's operations on whole table files and the open and close life of the Impl it
 * owns. abrir reads the whole file, parses its header and keeps only the row bytes in memory;
 * crear writes a header with no rows; rehacer holds the old file and marks the new table so that
 * closing writes it in the old one's place. cerrar posts any row in progress and saves when the
 * table is modified, while the destructor releases the table without saving when an exception is
 * unwinding. comprobarTipos checks field kinds against what a run will read.
 */
#include "data/Tabla.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/DbfFichero.h"
#include "data/DbfFormato.h"
#include "data/TablaImpl.h"
#include "text/Texto.h"

#include <cerrno>
#include <exception>

namespace fs = std::filesystem;

namespace {

// Character fields are accepted for every kind of read; numbers also accept any class EsNumerico
// admits, and dates also accept date fields.
bool Admite(Lectura lectura, ClaseCampo clase)
{
    switch (lectura) {
    case Lectura::Texto:
        return clase == ClaseCampo::Caracter;
    case Lectura::Numero:
        return clase == ClaseCampo::Caracter || EsNumerico(clase);
    case Lectura::Fecha:
        return clase == ClaseCampo::Caracter || clase == ClaseCampo::Fecha;
    }
    return false;
}

const char* TiposAdmitidos(Lectura lectura)
{
    switch (lectura) {
    case Lectura::Texto:
        return "carácter";
    case Lectura::Numero:
        return "carácter o numérico";
    case Lectura::Fecha:
        return "carácter o fecha";
    }
    return "";
}

} // namespace

// Removes every NAME.MDX, and every NAME.DBF in the folder other than ruta itself. A file already
// gone (ENOENT) counts as removed.
void QuitarCompanyeros(const fs::path& ruta, const std::string& tabla)
{
    std::vector<fs::path> sobrantes = FicherosLlamados(ruta.parent_path(), tabla + ".MDX");
    for (const fs::path& otra : FicherosLlamados(ruta.parent_path(), tabla + ".DBF"))
        if (otra != ruta) sobrantes.push_back(otra);
    for (const fs::path& sobrante : sobrantes)
        if (!BorrarFichero(sobrante) && errno != ENOENT)
            throw Error("No se pudo borrar " + RutaTexto(sobrante) + " al rehacer la tabla " + tabla + ": " +
                        MotivoSistema(errno, true));
}

// Only character fields take a width from the caller; the other helpers fix the width and decimals
// for their type.
Campo CampoCaracter(std::string nombre, int ancho)
{
    return {std::move(nombre), 'C', ancho, 0};
}
Campo CampoLogico(std::string nombre)
{
    return {std::move(nombre), 'L', 1, 0};
}
Campo CampoEntero(std::string nombre)
{
    return {std::move(nombre), 'I', 4, 0};
}
Campo CampoFlotante(std::string nombre)
{
    return {std::move(nombre), 'F', 20, 4};
}
Tabla::Tabla(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Tabla::Tabla(Tabla&&) noexcept = default;

// Closing first is required because the current table would otherwise be dropped with its changes
// unwritten; its errors are swallowed because the operator is noexcept. The moved-from table is
// left without an Impl, and its cerrar and destructor then do nothing.
Tabla& Tabla::operator=(Tabla&& otra) noexcept
{
    if (this != &otra) {
        try {
            cerrar();
        } catch (...) { // the table being replaced cannot report here; cerrar() is there for that
        }
        impl_ = std::move(otra.impl_);
    }
    return *this;
}

Tabla::~Tabla()
{
    // More exceptions in flight than erroresAlAbrir means the owner is being unwound by an error,
    // so the table is released without saving: a rehacer table never takes the old file's place,
    // and edits are dropped.
    if (impl_ && std::uncaught_exceptions() > impl_->erroresAlAbrir) {
        impl_->liberar(); // the disk keeps the table as it was before the failed step
        return;
    }
    try {
        cerrar();
    } catch (...) { // a destructor must not throw; callers who need to know use cerrar()
    }
}

void Tabla::borrar(const fs::path& carpeta, std::string_view nombre)
{
    const std::string base = NombreTabla(nombre);
    for (const fs::path& ruta : FicherosLlamados(carpeta, base + ".DBF")) {
        // Held under our own exclusive lock while it goes, so a table in use elsewhere is not pulled away.
        const FicheroBloqueado fichero = FicheroBloqueado::abrir(ruta, true, base);
        if (!BorrarFichero(ruta) && errno != ENOENT)
            throw Error("No se pudo borrar la tabla " + base + " (" + RutaTexto(ruta) +
                        "): " + MotivoSistema(errno, true));
    }
    // Index files are removed without taking a lock; a file already missing is not an error.
    for (const fs::path& ruta : FicherosLlamados(carpeta, base + ".MDX"))
        if (!BorrarFichero(ruta) && errno != ENOENT)
            throw Error("No se pudo borrar el índice de la tabla " + base + " (" + RutaTexto(ruta) +
                        "): " + MotivoSistema(errno, true));
}

bool Tabla::existe(const fs::path& carpeta, std::string_view nombre)
{
    return !FicherosLlamados(carpeta, NombreTabla(nombre) + ".DBF").empty();
}

void Tabla::comprobarLibre(const fs::path& carpeta, std::string_view nombre)
{
    const std::string base = NombreTabla(nombre);
    for (const fs::path& ruta : FicherosLlamados(carpeta, base + ".DBF"))
        FicheroBloqueado::abrir(ruta, true, base);
}

Tabla Tabla::crear(const fs::path& carpeta, std::string_view nombre, const std::vector<Campo>& campos)
{
    const std::string base = NombreTabla(nombre);
    EstructuraDbf estructura = EstructuraNivel7(campos, base);
    if (!FicherosLlamados(carpeta, base + ".DBF").empty())
        throw Error("La tabla " + base + " ya existe en la carpeta " + RutaTexto(carpeta));
    // The file holds only the header and the end-of-file mark, which means zero rows.
    FicheroBloqueado fichero = FicheroBloqueado::crear(carpeta / (MayusculasAscii(base) + ".DBF"),
                                                       estructura.cabecera + kFinFichero, base);
    return Tabla(std::make_unique<Impl>(base, Acceso::Exclusivo, std::move(fichero), std::move(estructura)));
}

Tabla Tabla::rehacer(const fs::path& carpeta, std::string_view nombre, const std::vector<Campo>& campos)
{
    const std::string base = NombreTabla(nombre);
    EstructuraDbf estructura = EstructuraNivel7(campos, base);
    const std::vector<fs::path> existentes = FicherosLlamados(carpeta, base + ".DBF");
    FicheroBloqueado fichero = FicheroBloqueado::sustituir(
        existentes.empty() ? carpeta / (MayusculasAscii(base) + ".DBF") : existentes.front(), base);
    auto impl = std::make_unique<Impl>(base, Acceso::Exclusivo, std::move(fichero), std::move(estructura));
    // Marked modified, so cerrar calls guardar and puts the new table in place even when no row
    // was added.
    impl->sustituye = impl->modificada = true;
    return Tabla(std::move(impl));
}

Tabla Tabla::abrir(const fs::path& carpeta, std::string_view nombre, Acceso acceso)
{
    const std::string base = NombreTabla(nombre);
    const std::vector<fs::path> ficheros = FicherosLlamados(carpeta, base + ".DBF");
    if (ficheros.empty()) throw Error("No existe la tabla " + base + " en la carpeta " + RutaTexto(carpeta));
    FicheroBloqueado fichero = FicheroBloqueado::abrir(ficheros.front(), acceso == Acceso::Exclusivo, base);
    std::string contenido = fichero.leer(base);
    EstructuraDbf estructura = LeerEstructura(contenido, base, RutaTexto(ficheros.front()));
    auto impl = std::make_unique<Impl>(base, acceso, std::move(fichero), std::move(estructura));
    impl->numFilas = impl->estructura.numRegistros;
    // The rows stay where they were read, without a second copy of a large table.
    impl->filas = std::move(contenido);
    // Strips the header and cuts the bytes to whole rows, dropping the end-of-file mark. With a
    // 100-byte header and 3 rows of 50 bytes, the 251-byte file becomes 151 bytes and then 150.
    impl->filas.erase(0, impl->estructura.cabecera.size());
    impl->filas.resize(impl->numFilas * impl->estructura.longitudRegistro);
    // Stands on the first row that is neither deleted nor filtered out.
    impl->actual = impl->siguienteVisible(0);
    return Tabla(std::move(impl));
}

const std::string& Tabla::nombre() const
{
    // Returning a reference to a static empty string keeps the result valid even for a moved-from
    // table.
    static const std::string ninguno;
    return impl_ ? impl_->nombre : ninguno;
}

const std::vector<Campo>& Tabla::campos() const
{
    static const std::vector<Campo> ninguno;
    return impl_ ? impl_->campos : ninguno;
}

bool Tabla::tieneCampo(std::string_view campo) const
{
    return impl_ && impl_->buscarCampo(campo);
}

void Tabla::comprobarTipos(const std::vector<CampoLeido>& leidos) const
{
    const Impl& t = Abierta(impl_);
    for (const CampoLeido& leido : leidos) {
        const CampoDbf* campo = t.buscarCampo(leido.nombre);
        // Fields the table lacks are skipped, and so are fields whose kind is admitted.
        if (campo == nullptr || Admite(leido.lectura, campo->clase)) continue;
        throw Error("El campo " + AnsiAUtf8(campo->campo.nombre) + " de la tabla " + t.nombre + " (" +
                    RutaTexto(t.fichero.ruta()) + ") es de tipo " + DescribirTipo(*campo) +
                    " y debe ser de tipo " + TiposAdmitidos(leido.lectura) + ".");
    }
}
void Tabla::cerrar()
{
    // Does nothing for a moved-from table, or for one that has already been released.
    if (!impl_ || !impl_->abierta) return;
    Impl& t = *impl_;
    try {
        // The row being appended or edited is posted before saving, so it is written too.
        t.grabarPendiente();
        if (t.modificada) t.guardar();
    } catch (...) {
        t.liberar(); // released even so: the file on disk is still the table as it was opened
        throw;
    }
    t.liberar();
}
