/*
 * Turns operating-system error codes and exceptions into the Spanish sentences shown to the user.
 * MensajeError sorts an exception by its dynamic type. File-system and system errors pass their
 * std::error_code to MotivoSistema, which brings it down to an errno value and then to a fixed
 * reason. Codes without a text keep only their number.
 */
#include "base/ErrorSistema.h"

#include "base/Error.h"
#include "base/Ruta.h"

#include <cerrno>
#include <filesystem>
#include <new>

// Several codes share one text, as EACCES and EPERM do; any other code gives its number, so 999
// gives "error del sistema n.º 999".
std::string MotivoSistema(int numeroError, bool escribiendo)
{
    switch (numeroError) {
    case ENOENT:
        return "no existe";
    case ENOTDIR:
        return "no es una carpeta";
    case EISDIR:
        return "es una carpeta";
    case ENOSPC:
        return "disco lleno; libere espacio en el disco y vuelva a intentarlo";
#ifdef EDQUOT // not on every system
    case EDQUOT:
        return "cuota de disco agotada; libere espacio en el disco y vuelva a intentarlo";
#endif
    case EFBIG:
        return "el archivo es demasiado grande";
    case EACCES:
    case EPERM:
        return escribiendo ? "sin permiso de escritura" : "sin permiso de lectura";
    case EROFS:
        return "el disco es de solo lectura";
    case EEXIST:
        return "ya existe";
    case ENOTEMPTY:
        return "la carpeta no está vacía";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case ELOOP:
        return "demasiados enlaces simbólicos";
    case EIO:
        return "error de lectura o escritura en el disco";
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return "está en uso por otro programa; cierre Quintara o el programa que lo tenga abierto y vuelva a "
               "intentarlo";
    case EMFILE:
    case ENFILE:
        return "demasiados archivos abiertos";
    case ENOMEM:
        return "memoria insuficiente";
    case EXDEV:
        return "está en otro disco";
    case EINVAL:
        return "operación no válida";
#ifdef ESTALE
    // ESTALE is guarded because not every system defines it; without it, the network reason starts
    // at ENOTCONN.
    case ESTALE:
#endif
    case ENOTCONN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return "la carpeta de red no responde";
    default:
        return "error del sistema n.º " + std::to_string(numeroError);
    }
}

std::string MotivoSistema(std::error_code codigo, bool escribiendo)
{
    if (codigo.category() == std::generic_category()) return MotivoSistema(codigo.value(), escribiendo);
    // The system's own codes are errno values on POSIX; Windows' are told by the errno they stand for.
    const std::error_condition condicion = codigo.default_error_condition();
    if (condicion.category() == std::generic_category()) return MotivoSistema(condicion.value(), escribiendo);
    if (codigo.category() == std::system_category()) return MotivoSistema(codigo.value(), escribiendo);
    // Codes of any other category have no errno meaning, so only their number is shown.
    return "error del sistema n.º " + std::to_string(codigo.value());
}

std::string MensajeError(const std::exception& error)
{
    // Error already holds the full user-facing text, so it passes unchanged.
    if (dynamic_cast<const Error*>(&error)) return error.what();
    // filesystem_error derives from system_error, so it must be tested first to keep its paths in
    // the message.
    if (const auto* archivo = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        std::string rutas = RutaTexto(archivo->path1());
        if (!archivo->path2().empty()) rutas += " y " + RutaTexto(archivo->path2());
        // The reason is always worded as for writing, so a permission fault reads "sin permiso de
        // escritura".
        if (rutas.empty()) return "Error de archivo: " + MotivoSistema(archivo->code(), true) + ".";
        return "No se pudo usar " + rutas + ": " + MotivoSistema(archivo->code(), true) + ".";
    }
    if (const auto* sistema = dynamic_cast<const std::system_error*>(&error))
        return "Error del sistema: " + MotivoSistema(sistema->code(), true) + ".";
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "No queda memoria para terminar el proceso.";
    // Any other exception keeps its what() text after the prefix.
    return std::string("Error interno: ") + error.what();
}
