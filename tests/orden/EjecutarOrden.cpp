/*
 * Runs a program through the shell with each argument quoted, standard input from /dev/null and
 * the output and errors redirected to files in the temporary folder, then returns the exit status
 * and both texts.
 */
#include "orden/EjecutarOrden.h"

#include <cstdlib>

#include <sys/wait.h>

namespace {

std::string Citar(const std::string& arg)
{
    std::string citado = "'";
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), e.g. it's
    // becomes 'it'\''s'.
    for (char c : arg)
        citado += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return citado + "'";
}

} // namespace

Salida Ejecutar(const CarpetaTemporal& tmp, const std::string& programa, const std::vector<std::string>& args)
{
    std::string linea = Citar(programa);
    for (const auto& a : args)
        linea += " " + Citar(a);
    linea +=
        " </dev/null >" + Citar((tmp / "salida.txt").string()) + " 2>" + Citar((tmp / "errores.txt").string());
    const int estado = std::system(linea.c_str());
    // A process that did not exit normally, such as one killed by a signal, is reported with
    // status -1.
    return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, LeerFichero(tmp / "salida.txt"),
            LeerFichero(tmp / "errores.txt")};
}

Salida Transzentar(const CarpetaTemporal& tmp, const std::vector<std::string>& args)
{
    return Ejecutar(tmp, DIR_BIN "/transzentar", args);
}
