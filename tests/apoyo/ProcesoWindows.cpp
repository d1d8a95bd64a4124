/*
 * Starts programs with CreateProcessW. Each argument is turned into UTF-16 and quoted so the
 * child's command-line parsing gives it back unchanged; inheritable handles carry NUL as input and
 * the named files as outputs. EjecutarProceso waits at once, and ProcesoEnCurso keeps the process
 * handle until esperar closes it.
 */
#include "apoyo/ProcesoWindows.h"
#include "apoyo/Proceso.h"

#include <cstdlib>
#include <windows.h>

namespace fs = std::filesystem;

const char* const kDispositivoNulo = "NUL";

std::wstring Citado(const std::wstring& argumento)
{
    if (!argumento.empty() && argumento.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argumento;
    std::wstring citado = L"\"";
    std::size_t barras = 0;
    for (const wchar_t c : argumento) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        citado.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
        barras = 0;
        citado += c;
    }
    citado.append(barras * 2, L'\\');
    return citado + L"\"";
}

namespace {

std::wstring Ancho(const std::string& utf8)
{
    // The bytes are taken as char8_t, so the path converts them from UTF-8 rather than from the
    // system code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

HANDLE Heredable(const fs::path& ruta, DWORD acceso, DWORD creacion)
{
    // bInheritHandle TRUE lets the child receive the handle; the sharing flags let other code open
    // the files while the child has them.
    SECURITY_ATTRIBUTES herencia{sizeof herencia, nullptr, TRUE};
    return ::CreateFileW(ruta.c_str(), acceso, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &herencia,
                         creacion, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The process started, or nothing.
HANDLE Arrancar(const std::vector<std::string>& argumentos, const fs::path& salida, const fs::path& errores)
{
    fs::path programa = Ancho(argumentos.front());
    // ".exe" is added only to a program given with a folder and no extension; a bare name is left
    // for CreateProcessW to search for.
    if (programa.has_parent_path() && !programa.has_extension()) programa += L".exe";
    std::wstring linea = Citado(programa.wstring());
    for (std::size_t i = 1; i < argumentos.size(); ++i)
        linea += L" " + Citado(Ancho(argumentos[i]));
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = Heredable(kDispositivoNulo, GENERIC_READ, OPEN_EXISTING);
    inicio.hStdOutput = Heredable(salida, GENERIC_WRITE, CREATE_ALWAYS);
    inicio.hStdError = Heredable(errores, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION proceso{};
    // The TRUE argument lets the child inherit the three standard handles.
    const bool arrancado = ::CreateProcessW(nullptr, linea.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &inicio, &proceso) != 0;
    // The parent's copies are closed whether or not the process started.
    for (HANDLE manejador : {inicio.hStdInput, inicio.hStdOutput, inicio.hStdError})
        if (manejador != INVALID_HANDLE_VALUE) ::CloseHandle(manejador);
    if (!arrancado) return nullptr;
    ::CloseHandle(proceso.hThread);
    return proceso.hProcess;
}

int Esperar(HANDLE proceso)
{
    ::WaitForSingleObject(proceso, INFINITE);
    DWORD estado = 0;
    ::GetExitCodeProcess(proceso, &estado);
    ::CloseHandle(proceso);
    // Casting to int makes the status kMatado become -1, matching the POSIX reading of a process a
    // signal ended.
    return static_cast<int>(estado);
}

// The exit status that TerminateProcess gives, read as the -1 of a process a signal ended.
constexpr UINT kMatado = 0xFFFFFFFFu;

} // namespace

int EjecutarProceso(const std::vector<std::string>& argumentos, const fs::path& salida, const fs::path& errores)
{
    const HANDLE proceso = Arrancar(argumentos, salida, errores);
    return proceso == nullptr ? 127 : Esperar(proceso);
}

ProcesoEnCurso::ProcesoEnCurso(const std::vector<std::string>& argumentos)
    : proceso_(reinterpret_cast<std::intptr_t>(Arrancar(argumentos, kDispositivoNulo, kDispositivoNulo)))
{
}

ProcesoEnCurso::~ProcesoEnCurso()
{
    esperar();
}

void ProcesoEnCurso::matar()
{
    // proceso_ is 0 when the start failed and -1 once the process has been waited for; in both
    // cases there is nothing to end.
    if (proceso_ != 0 && proceso_ != -1) ::TerminateProcess(reinterpret_cast<HANDLE>(proceso_), kMatado);
}

int ProcesoEnCurso::esperar()
{
    if (proceso_ != 0 && proceso_ != -1) estado_ = Esperar(reinterpret_cast<HANDLE>(proceso_));
    // Resetting to -1 makes later calls return the stored status; a failed start keeps 127.
    proceso_ = -1;
    return estado_;
}

void FijarVariable(const std::string& nombre, const std::string& valor)
{
    ::_wputenv_s(Ancho(nombre).c_str(), Ancho(valor).c_str());
}
