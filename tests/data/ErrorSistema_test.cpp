/*
 * Checks that system error codes and standard-library exceptions become Spanish reasons and
 * messages. MotivoSistema must give the same text for a raw errno and for that code in the generic
 * or system category, with escribiendo choosing between reading and writing wording. MensajeError
 * turns filesystem, system, allocation and project errors into one sentence that names the paths
 * involved.
 */
#include "apoyo/Apoyo.h"
#include "base/Error.h"
#include "base/ErrorSistema.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>

namespace fs = std::filesystem;

namespace {

TEST(ErrorSistema, CadaCodigoTieneSuMotivoEnCastellano)
{
    struct Caso {
        int codigo;
        bool escribiendo;
        const char* motivo;
    };
    // EACCES appears with both flags because escribiendo changes only the permission wording. An
    // unknown code such as 12345 falls back to a reason that quotes its number.
    const Caso casos[] = {
        {ENOENT, false, "no existe"},
        {ENOTDIR, false, "no es una carpeta"},
        {EISDIR, true, "es una carpeta"},
        {ENOSPC, true, "disco lleno; libere espacio en el disco y vuelva a intentarlo"},
#ifdef EDQUOT // not on every system
        {EDQUOT, true, "cuota de disco agotada; libere espacio en el disco y vuelva a intentarlo"},
#endif
        {EACCES, true, "sin permiso de escritura"},
        {EACCES, false, "sin permiso de lectura"},
        {EPERM, true, "sin permiso de escritura"},
        {EROFS, true, "el disco es de solo lectura"},
        {EEXIST, true, "ya existe"},
        {ENAMETOOLONG, false, "el nombre es demasiado largo"},
        {EIO, true, "error de lectura o escritura en el disco"},
        {EWOULDBLOCK, false,
         "está en uso por otro programa; cierre Quintara o el programa que lo tenga abierto y vuelva a intentarlo"},
        {EMFILE, false, "demasiados archivos abiertos"},
        {EXDEV, true, "está en otro disco"},
        {EFBIG, true, "el archivo es demasiado grande"},
        {ENOTEMPTY, true, "la carpeta no está vacía"},
        {12345, false, "error del sistema n.º 12345"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MotivoSistema(c.codigo, c.escribiendo), c.motivo) << c.codigo;
        // Each code is also wrapped in both error categories, and the reason must stay the same.
        EXPECT_EQ(MotivoSistema(std::error_code(c.codigo, std::generic_category()), c.escribiendo), c.motivo);
        EXPECT_EQ(MotivoSistema(std::error_code(c.codigo, std::system_category()), c.escribiendo), c.motivo);
    }
    // The disk-full reason equals the shared kDiscoLleno constant, so other messages can build on
    // it.
    EXPECT_EQ(MotivoSistema(std::make_error_code(std::errc::no_space_on_device)), kDiscoLleno);
}

TEST(ErrorSistema, LosErroresDeLaBibliotecaLleganEnCastellanoConSusRutas)
{
    const fs::path carpeta = "/sin/permiso";
    const auto falloDe = [&](std::errc codigo) {
        return fs::filesystem_error("cannot create directories", carpeta, std::make_error_code(codigo));
    };
    // A filesystem_error puts its path after "No se pudo usar" and ends with the reason and a
    // period.
    EXPECT_EQ(MensajeError(falloDe(std::errc::permission_denied)),
              "No se pudo usar /sin/permiso: sin permiso de escritura.");
    EXPECT_EQ(MensajeError(falloDe(std::errc::not_a_directory)),
              "No se pudo usar /sin/permiso: no es una carpeta.");
    // With two paths, both are named and joined by y.
    EXPECT_EQ(MensajeError(
                  fs::filesystem_error("rename", "/a", "/b", std::make_error_code(std::errc::cross_device_link))),
              "No se pudo usar /a y /b: está en otro disco.");
    EXPECT_EQ(MensajeError(std::system_error(std::make_error_code(std::errc::no_space_on_device))),
              "Error del sistema: " + kDiscoLleno + ".");
    EXPECT_EQ(MensajeError(std::bad_alloc()), "No queda memoria para terminar el proceso.");
    // A project Error passes through with its own text, without prefix or period.
    EXPECT_EQ(MensajeError(Error("La tabla PROFT está dañada")), "La tabla PROFT está dañada");
    // The reasons are ours; the library's English never reaches the user.
    try {
        // Creating directories under /proc is expected to fail; if it does not, FAIL marks the
        // test.
        fs::create_directories("/proc/no/puede/ser");
        FAIL() << "create_directories debía fallar bajo /proc";
    } catch (const fs::filesystem_error& e) {
        const std::string mensaje = MensajeError(e);
        // rfind from position 0 returning 0 checks that the message starts with the Spanish prefix
        // and the path.
        EXPECT_EQ(mensaje.rfind("No se pudo usar /proc/no", 0), 0u) << mensaje;
        EXPECT_EQ(mensaje.find("No such"), std::string::npos) << mensaje;
    }
}

} // namespace
