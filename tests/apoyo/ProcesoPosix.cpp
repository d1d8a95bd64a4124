/*
 * Starts programs with posix_spawnp, standard input read from /dev/null and outputs written to
 * files, then waits with waitpid. EjecutarProceso starts and waits in one call. ProcesoEnCurso
 * keeps the process id and waits at most once, storing the status, so both esperar and the
 * destructor can be called safely in any order.
 */
#include "apoyo/Proceso.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const kDispositivoNulo = "/dev/null";

namespace {

// The process started, or -1.
pid_t Arrancar(const std::vector<std::string>& argumentos, const std::filesystem::path& salida,
               const std::filesystem::path& errores)
{
    std::vector<char*> argv;
    for (const std::string& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // Descriptor 0 opens the null device; 1 and 2 are created or truncated with mode 0644.
    posix_spawn_file_actions_addopen(&acciones, 0, kDispositivoNulo, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acciones, 2, errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t hijo = 0;
    // posix_spawnp searches the PATH when argv[0] has no slash, and passing environ hands the
    // child the variables set by FijarVariable.
    const int fallo = ::posix_spawnp(&hijo, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    return fallo == 0 ? hijo : -1;
}

int Esperar(pid_t hijo)
{
    int estado = 0;
    // waitpid is retried while it fails, for example when a signal interrupts the wait.
    while (::waitpid(hijo, &estado, 0) < 0)
        ;
    // Any end other than a normal exit, such as a signal, gives -1.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

} // namespace

int EjecutarProceso(const std::vector<std::string>& argumentos, const std::filesystem::path& salida,
                    const std::filesystem::path& errores)
{
    const pid_t hijo = Arrancar(argumentos, salida, errores);
    return hijo < 0 ? 127 : Esperar(hijo);
}

ProcesoEnCurso::ProcesoEnCurso(const std::vector<std::string>& argumentos)
    : proceso_(Arrancar(argumentos, kDispositivoNulo, kDispositivoNulo))
{
}

ProcesoEnCurso::~ProcesoEnCurso()
{
    esperar();
}

void ProcesoEnCurso::matar()
{
    // A process that never started or was already waited for has proceso_ -1, so nothing is
    // signalled.
    if (proceso_ > 0) ::kill(static_cast<pid_t>(proceso_), SIGKILL);
}

int ProcesoEnCurso::esperar()
{
    if (proceso_ > 0) estado_ = Esperar(static_cast<pid_t>(proceso_));
    // Resetting to -1 makes later calls, and the destructor, return the stored status without
    // waiting again; a process that failed to start keeps 127.
    proceso_ = -1;
    return estado_;
}

void FijarVariable(const std::string& nombre, const std::string& valor)
{
    ::setenv(nombre.c_str(), valor.c_str(), 1);
}
