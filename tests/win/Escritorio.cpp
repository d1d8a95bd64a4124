/*
 * Drives the windows of another process from the test: the process is started with CreateProcess,
 * optionally with its standard output on a pipe, and EsperarQue polls until its windows of a class
 * appear. Control text is then read or set by messages sent with a timeout. List-view cells need a
 * buffer placed inside the target process, which MemoriaAjena owns for the length of one call.
 * GuardarImagen copies the part of the screen under a window into a BMP file.
 */
#include "Escritorio.h"

#include "apoyo/ProcesoWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// How long one message to another process may take before the test gives up on it; a program that does
// not read its messages for a while (wine filling a file dialog on a loaded machine) is waited for.
constexpr UINT kEsperaMensaje = 60000;

std::runtime_error Fallo(const std::string& texto)
{
    return std::runtime_error(texto);
}

// The filter and the result of one EnumWindows pass, handed to Anotar through its LPARAM.
struct Busqueda {
    DWORD proceso;
    std::wstring clase;
    std::vector<HWND> halladas;
};

// Keeps windows owned by the process id that are visible and whose class name matches exactly;
// returning TRUE lets the enumeration go on over every top-level window.
BOOL CALLBACK Anotar(HWND ventana, LPARAM datos)
{
    auto& busqueda = *reinterpret_cast<Busqueda*>(datos);
    DWORD duena = 0;
    ::GetWindowThreadProcessId(ventana, &duena);
    if (duena == busqueda.proceso && ::IsWindowVisible(ventana) && ClaseDe(ventana) == busqueda.clase)
        busqueda.halladas.push_back(ventana);
    return TRUE;
}

// Memory placed in another process, freed at the end.
class MemoriaAjena {
public:
    // The constructor throws when the allocation fails, so the destructor only frees a region that
    // exists.
    MemoriaAjena(HANDLE proceso, std::size_t bytes)
        : proceso_(proceso), memoria_(::VirtualAllocEx(proceso, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE))
    {
        if (!memoria_) throw Fallo("no se puede reservar memoria en el proceso del programa");
    }
    // With MEM_RELEASE the size must be 0, which releases the whole region the allocation made.
    ~MemoriaAjena() { ::VirtualFreeEx(proceso_, memoria_, 0, MEM_RELEASE); }
    MemoriaAjena(const MemoriaAjena&) = delete;
    MemoriaAjena& operator=(const MemoriaAjena&) = delete;

    void* direccion() const { return memoria_; }
    // desde is a byte offset from the start of the region; callers keep desde plus bytes within
    // the size given to the constructor.
    void escribir(std::size_t desde, const void* datos, std::size_t bytes) const
    {
        if (!::WriteProcessMemory(proceso_, static_cast<char*>(memoria_) + desde, datos, bytes, nullptr))
            throw Fallo("no se puede escribir en la memoria del programa");
    }
    void leer(std::size_t desde, void* datos, std::size_t bytes) const
    {
        if (!::ReadProcessMemory(proceso_, static_cast<char*>(memoria_) + desde, datos, bytes, nullptr))
            throw Fallo("no se puede leer la memoria del programa");
    }

private:
    HANDLE proceso_;
    void* memoria_;
};

} // namespace

// The condition is checked before the deadline, so one that already holds returns true even with a
// zero limit; otherwise it is checked again every 20 ms.
bool EsperarQue(const std::function<bool()>& condicion, std::chrono::milliseconds limite)
{
    const auto fin = std::chrono::steady_clock::now() + limite;
    for (;;) {
        if (condicion()) return true;
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Utf8(const std::wstring& texto)
{
    // Goes through a filesystem path for the UTF-16 to UTF-8 conversion; the char8_t result is
    // copied byte for byte into a std::string.
    const auto u8 = fs::path(texto).u8string();
    return {u8.begin(), u8.end()};
}

std::wstring Texto(HWND ventana)
{
    DWORD_PTR largo = 0;
    // The length excludes the terminator, so the buffer gets one more character for WM_GETTEXT to
    // write it.
    if (!::SendMessageTimeoutW(ventana, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kEsperaMensaje, &largo))
        throw Fallo("la ventana no da su texto");
    std::wstring texto(largo + 1, L'\0');
    DWORD_PTR copiados = 0;
    ::SendMessageTimeoutW(ventana, WM_GETTEXT, texto.size(), reinterpret_cast<LPARAM>(texto.data()), SMTO_NORMAL,
                          kEsperaMensaje, &copiados);
    // WM_GETTEXT reports the characters copied without the terminator; if that second send times
    // out, copiados stays 0 and the text comes back empty.
    texto.resize(copiados);
    // Strips every carriage return, so "a\r\nb" becomes "a\nb".
    texto.erase(std::remove(texto.begin(), texto.end(), L'\r'), texto.end());
    return texto;
}

std::wstring ClaseDe(HWND ventana)
{
    wchar_t clase[256] = {};
    const int largo = ::GetClassNameW(ventana, clase, 256);
    // GetClassNameW gives 0 on failure; clamping keeps the length non-negative, so the result is
    // then an empty string.
    return std::wstring(clase, static_cast<std::size_t>(std::max(largo, 0)));
}

void Escribir(HWND control, const std::wstring& texto)
{
    DWORD_PTR hecho = 0;
    // Throws only when the send fails or times out; the control's answer in hecho is not looked
    // at.
    if (!::SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(texto.c_str()), SMTO_NORMAL,
                               kEsperaMensaje, &hecho))
        throw Fallo("no se pudo escribir " + Utf8(texto));
}

HWND Control(HWND ventana, int id)
{
    // A window may be on screen a moment before its controls are all made.
    HWND control = nullptr;
    EsperarQue([&] { return (control = ::GetDlgItem(ventana, id)) != nullptr; }, std::chrono::seconds(15));
    if (!control)
        throw Fallo("la ventana «" + Utf8(Texto(ventana)) + "» no tiene el control " + std::to_string(id));
    return control;
}

// The control is looked up first, so a missing button throws before anything is posted; the lParam
// carries the button's handle, as a real click does.
void Pulsar(HWND ventana, int id)
{
    const HWND boton = Control(ventana, id);
    ::PostMessageW(ventana, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(boton));
}

Proceso::Proceso(const fs::path& programa, const std::vector<std::wstring>& argumentos, bool leerSalida)
{
    std::wstring linea = Citado(programa.wstring());
    for (const std::wstring& argumento : argumentos)
        linea += L" " + Citado(argumento);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    HANDLE escritura = nullptr;
    if (leerSalida) {
        // The pipe is made inheritable so that the child receives its write end.
        SECURITY_ATTRIBUTES herencia{sizeof herencia, nullptr, TRUE};
        HANDLE lectura = nullptr;
        if (!::CreatePipe(&lectura, &escritura, &herencia, 0)) throw Fallo("no se pudo crear la tubería");
        ::SetHandleInformation(lectura, HANDLE_FLAG_INHERIT, 0);
        salida_.reset(lectura);
        inicio.dwFlags = STARTF_USESTDHANDLES;
        inicio.hStdOutput = escritura;
        // STARTF_USESTDHANDLES replaces all three standard handles, so standard error and input
        // are passed on as the test's own.
        inicio.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        inicio.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION info{};
    // Handles are inherited only when there is a pipe to hand over.
    const bool arrancado = ::CreateProcessW(nullptr, linea.data(), nullptr, nullptr, leerSalida, 0, nullptr,
                                            nullptr, &inicio, &info) != 0;
    // Once the parent's copy of the write end is closed, the child holds the only one, so the pipe
    // breaks when the child ends and PeekNamedPipe in linea then fails.
    if (escritura) ::CloseHandle(escritura);
    if (!arrancado) throw Fallo("no se pudo arrancar " + Utf8(programa.wstring()));
    ::CloseHandle(info.hThread);
    proceso_.reset(info.hProcess);
    id_ = info.dwProcessId;
}

Proceso::~Proceso()
{
    // A process still running is killed with exit code 1 and waited for up to 10 seconds.
    if (vivo()) {
        ::TerminateProcess(proceso_.get(), 1);
        ::WaitForSingleObject(proceso_.get(), 10000);
    }
}

bool Proceso::vivo() const
{
    // A zero-timeout wait on the process handle times out only while the process has not ended.
    return ::WaitForSingleObject(proceso_.get(), 0) == WAIT_TIMEOUT;
}

bool Proceso::esperarFin(DWORD& estado, std::chrono::milliseconds limite) const
{
    if (::WaitForSingleObject(proceso_.get(), static_cast<DWORD>(limite.count())) != WAIT_OBJECT_0) return false;
    return ::GetExitCodeProcess(proceso_.get(), &estado) != 0;
}

std::string Proceso::linea()
{
    // Each poll reads only the bytes already waiting and appends them to leido_, until a newline
    // is buffered or the peek fails because the pipe broke. Bytes after the line stay in leido_
    // for the next call: with "1A2B\r\nresto" buffered, "1A2B" is returned and "resto" kept.
    const bool completa = EsperarQue([&] {
        DWORD disponibles = 0;
        if (!::PeekNamedPipe(salida_.get(), nullptr, 0, nullptr, &disponibles, nullptr)) return true;
        std::string trozo(disponibles, '\0');
        DWORD leidos = 0;
        // ReadFile is skipped when nothing is waiting, since on a pipe it would block.
        if (disponibles && ::ReadFile(salida_.get(), trozo.data(), disponibles, &leidos, nullptr))
            leido_.append(trozo, 0, leidos);
        return leido_.find('\n') != std::string::npos;
    });
    const std::size_t fin = leido_.find('\n');
    if (!completa || fin == std::string::npos) throw Fallo("el programa no escribió su línea: «" + leido_ + "»");
    std::string linea = leido_.substr(0, fin);
    leido_.erase(0, fin + 1);
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    return linea;
}

std::vector<HWND> Proceso::ventanas(const wchar_t* clase) const
{
    Busqueda busqueda{id_, clase, {}};
    ::EnumWindows(Anotar, reinterpret_cast<LPARAM>(&busqueda));
    return busqueda.halladas;
}

HWND EsperarVentana(const Proceso& proceso, const wchar_t* clase, std::vector<HWND>& vistas)
{
    HWND nueva = nullptr;
    // Stops early when the process dies; when several new windows are found, the last one
    // enumerated is taken.
    EsperarQue([&] {
        for (HWND ventana : proceso.ventanas(clase))
            if (std::find(vistas.begin(), vistas.end(), ventana) == vistas.end()) nueva = ventana;
        return nueva != nullptr || !proceso.vivo();
    });
    if (!nueva) {
        // How the program ended tells a refusal at its start from a crash.
        DWORD estado = 0;
        // A zero wait yields the exit code only if the process has already ended.
        const bool termino = proceso.esperarFin(estado, std::chrono::milliseconds(0));
        throw Fallo("no llegó ninguna ventana de la clase " + Utf8(clase) +
                    (termino ? " (el programa terminó con el código " + std::to_string(estado) + ")" : ""));
    }
    vistas.push_back(nueva);
    return nueva;
}

void EsperarCierre(HWND ventana, const std::string& nombre)
{
    if (!EsperarQue([&] { return !::IsWindow(ventana); })) throw Fallo(nombre + " no se cerró");
}

int FilasDe(HWND lista)
{
    DWORD_PTR filas = 0;
    ::SendMessageTimeoutW(lista, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kEsperaMensaje, &filas);
    return static_cast<int>(filas);
}

std::wstring Celda(const Proceso& proceso, HWND lista, int fila, int columna)
{
    // The item description and the text buffer, side by side in the program's memory.
    constexpr int kLargo = 256;
    MemoriaAjena memoria(proceso.manejador(), sizeof(LVITEMW) + kLargo * sizeof(wchar_t));
    LVITEMW elemento{};
    elemento.iSubItem = columna;
    elemento.cchTextMax = kLargo;
    // pszText must be an address in the program's memory: the text buffer placed right after the
    // LVITEMW.
    elemento.pszText = reinterpret_cast<LPWSTR>(static_cast<char*>(memoria.direccion()) + sizeof(LVITEMW));
    memoria.escribir(0, &elemento, sizeof elemento);
    DWORD_PTR largo = 0;
    ::SendMessageTimeoutW(lista, LVM_GETITEMTEXTW, static_cast<WPARAM>(fila),
                          reinterpret_cast<LPARAM>(memoria.direccion()), SMTO_NORMAL, kEsperaMensaje, &largo);
    // The answer is the number of characters copied; clamping it to 255 keeps the read inside the
    // buffer.
    std::wstring texto(std::min<std::size_t>(largo, kLargo - 1), L'\0');
    memoria.leer(sizeof(LVITEMW), texto.data(), texto.size() * sizeof(wchar_t));
    return texto;
}

void GuardarImagen(HWND ventana, const fs::path& fichero)
{
    RECT lugar{};
    ::GetWindowRect(ventana, &lugar);
    const int ancho = lugar.right - lugar.left, alto = lugar.bottom - lugar.top;
    const HDC pantalla = ::GetDC(nullptr);
    const HDC memoria = ::CreateCompatibleDC(pantalla);
    BITMAPINFO formato{};
    // A positive height makes a bottom-up DIB, the row order that BMP files store.
    formato.bmiHeader = {sizeof(BITMAPINFOHEADER), ancho, alto, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixeles = nullptr;
    const HBITMAP imagen = ::CreateDIBSection(memoria, &formato, DIB_RGB_COLORS, &pixeles, nullptr, 0);
    const HGDIOBJ anterior = ::SelectObject(memoria, imagen);
    ::BitBlt(memoria, 0, 0, ancho, alto, pantalla, lugar.left, lugar.top, SRCCOPY);
    ::GdiFlush();
    // Each row is padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded up to
    // 304.
    const auto bytes = static_cast<DWORD>(((ancho * 3 + 3) & ~3) * alto);
    BITMAPFILEHEADER cabecera{};
    cabecera.bfType = 0x4D42; // "BM"
    cabecera.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    cabecera.bfSize = cabecera.bfOffBits + bytes;
    std::ofstream salida(fichero, std::ios::binary);
    salida.write(reinterpret_cast<const char*>(&cabecera), sizeof cabecera);
    salida.write(reinterpret_cast<const char*>(&formato.bmiHeader), sizeof(BITMAPINFOHEADER));
    salida.write(static_cast<const char*>(pixeles), bytes);
    ::SelectObject(memoria, anterior);
    ::DeleteObject(imagen);
    ::DeleteDC(memoria);
    ::ReleaseDC(nullptr, pantalla);
    // The stream is checked only after the GDI objects are released, so an error does not leak
    // them.
    if (!salida) throw Fallo("no se pudo guardar " + Utf8(fichero.wstring()));
}
