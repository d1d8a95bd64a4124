/*
 * Runs a function in a forked child whose standard output and error both go into a pipe. The
 * parent reads the pipe to its end, waits for the child, and adds either its exit status or the
 * signal that ended it.
 */
#include "apoyo/FalloInyectado.h"

#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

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
        // _exit does not flush the standard streams, so anything left in cout would be lost
        // without this.
        std::cout.flush();
        ::_exit(salida);
    }
    ::close(tubo[1]);
    std::string texto;
    char bloque[512];
    // Reading stops only at end of file, which comes once every write end is closed; the parent
    // closes its own copy first, or this loop would never end.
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
        // When run as root, the group is changed before the user, because once the user has
        // changed the group can no longer be changed; failing either ends the child with 99.
        if (::geteuid() == 0 && (::setgid(kNadie) != 0 || ::setuid(kNadie) != 0)) return 99;
        return accion();
    });
}
