/*
 * Carries out the run's dialogue with the user on Windows: messages, questions, the final box with
 * its view buttons, the file choice, and the course and time-frame windows, each shown over the
 * program's active window. Every one goes through conCursorNormal, which shows the arrow while the
 * user answers and restores the wait cursor afterwards when the program is busy. It also throws
 * once the run has been abandoned. abandonar sets that flag and closes the open modal windows, so
 * the waiting call returns and then throws. The folder derived from each chosen file is kept in
 * the user's registry key.
 */
#include "win/InteraccionWindows.h"

#include "base/Error.h"
#include "comun/ModoIntegrado.h"
#include "comun/Sesion.h"
#include "comun/TextosVentanas.h"
#include "win/Caja.h"
#include "win/Controles.h"
#include "win/Recursos.h"
#include "win/VentanaCursos.h"
#include "win/VentanaMarcos.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kClaveAjustes = L"Software\\TransZentarPlanif";

// "\n\r" and "\r\n" both mean one line break in the messages.
std::string SinRetornos(std::string texto)
{
    // Removing every '\r' leaves one '\n' for either pair: "a\r\nb" and "a\n\rb" both become
    // "a\nb".
    std::erase(texto, '\r');
    return texto;
}

std::wstring LeerAjuste(const wchar_t* nombre)
{
    // A missing value, one that is not a string, or one too large for this buffer gives an empty
    // text.
    std::array<wchar_t, 32768> valor{};
    DWORD bytes = static_cast<DWORD>(valor.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kClaveAjustes, nombre, RRF_RT_REG_SZ, nullptr, valor.data(), &bytes) !=
        ERROR_SUCCESS)
        return {};
    return valor.data();
}

void GuardarAjuste(const wchar_t* nombre, const std::wstring& valor)
{
    // The byte count includes the terminating null; the call's result is not checked.
    RegSetKeyValueW(HKEY_CURRENT_USER, kClaveAjustes, nombre, REG_SZ, valor.c_str(),
                    static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
}

// The user's documents folder, as the system names it.
fs::path CarpetaDocumentos()
{
    PWSTR ruta = nullptr;
    fs::path documentos;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &ruta))) documentos = ruta;
    // The string is freed on both outcomes; the path stays empty when the folder cannot be found.
    CoTaskMemFree(ruta);
    return documentos;
}

// The id of a "Ver ..." button of the final box: the report's or the timetable pictures'.
int IdVer(const BotonVer& boton)
{
    // Ids are told apart by label only: the report's label gives kVerInforme, and any other label
    // gives kVerHorarios.
    return std::string_view(boton.rotulo) == TextosCajas::kVerInforme ? IdControl::kVerInforme
                                                                      : IdControl::kVerHorarios;
}

// Null, or a window of another process, is not counted as the program's.
bool EsPropia(HWND ventana)
{
    DWORD proceso = 0;
    GetWindowThreadProcessId(ventana, &proceso);
    return ventana && proceso == GetCurrentProcessId();
}

} // namespace

void MostrarError(HWND dueno, const std::string& texto)
{
    MostrarCaja(dueno, {kTituloAplicacion,
                        SinRetornos(texto),
                        {},
                        IconoCaja::Error,
                        {{IDOK, TextosCajas::kAceptar}},
                        IDOK,
                        IDOK});
}

InteraccionWindows::InteraccionWindows(HWND ventana, const SesionTraspaso& sesion, fs::path carpetaTrabajo)
    : ventana_(ventana), sesion_(sesion), carpetas_(std::move(carpetaTrabajo))
{
}

template <typename Peticion> auto InteraccionWindows::conCursorNormal(Peticion peticion)
{
    // Checked before showing, so nothing appears after abandonment, and again afterwards, so a
    // dialog closed by abandonar ends in Error instead of returning its answer.
    comprobarAbandono();
    if (estaOcupado()) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The destructor also puts the wait cursor back when peticion throws, provided the program is
    // still busy.
    struct Restaurar {
        const InteraccionWindows& interaccion;
        ~Restaurar()
        {
            if (interaccion.estaOcupado()) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        }
    } restaurar{*this};
    auto resultado = peticion();
    comprobarAbandono();
    return resultado;
}

void InteraccionWindows::mensaje(const std::string& texto, TipoMensaje)
{
    conCursorNormal([&] {
        return MostrarCaja(encima(), {kTituloAplicacion,
                                      SinRetornos(texto),
                                      {},
                                      IconoCaja::Ninguno,
                                      {{IDOK, TextosCajas::kAceptar}},
                                      IDOK,
                                      IDOK});
    });
}

void InteraccionWindows::mensajeFinal(const std::string& texto, const std::string& detalle)
{
    // DecidirCajaFinal chooses the secondary text and which view buttons appear.
    const CajaFinal final = DecidirCajaFinal(sesion_, detalle);
    PeticionCaja caja{
        kTituloAplicacion, SinRetornos(texto), SinRetornos(final.detalle), IconoCaja::Ninguno, {}, IDOK, IDOK};
    for (const BotonVer& boton : final.ver)
        caja.botones.push_back({IdVer(boton), boton.rotulo});
    // OK always comes last, after the view buttons.
    caja.botones.push_back({IDOK, TextosCajas::kAceptar});
    // Valid only when final.ver has at least one entry; the first view button becomes the one
    // Enter presses.
    if (final.verPorDefecto) caja.porDefecto = IdVer(final.ver.front());
    // "Ver ..." opens its file and leaves the box open, with the other file and OK at hand.
    const BotonSinCerrar abrir = [&final](int id) {
        for (const BotonVer& boton : final.ver)
            if (id == IdVer(boton))
                ShellExecuteW(nullptr, L"open", boton.fichero.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // Any id but IDOK keeps the box open. Escape and the close box answer escape, which is
        // IDOK here.
        return id != IDOK;
    };
    conCursorNormal([&] { return MostrarCaja(encima(), caja, abrir); });
}

bool InteraccionWindows::preguntar(const std::string& titulo, const std::string& texto)
{
    const PeticionCaja caja{SinRetornos(titulo),
                            SinRetornos(texto),
                            {},
                            IconoCaja::Aviso,
                            {{IDOK, TextosCajas::kAceptar}, {IDCANCEL, TextosCajas::kCancelar}},
                            IDOK,
                            IDCANCEL};
    // Escape and the close box answer IDCANCEL, so only the OK button counts as yes.
    return conCursorNormal([&] { return MostrarCaja(encima(), caja); }) == IDOK;
}

std::optional<fs::path> InteraccionWindows::elegirFichero(DialogoFichero dialogo)
{
    const bool seneca = dialogo == DialogoFichero::Seneca;
    const wchar_t* clave = seneca ? L"CarpetaSeneca" : L"CarpetaPlanificacion";
    const std::wstring inicial = carpetas_.inicial(dialogo, LeerAjuste(clave), CarpetaDocumentos()).wstring();
    const std::wstring titulo = Ancho(seneca ? TextosCajas::kDialogoSeneca : TextosCajas::kDialogoPlanificacion);
    const std::wstring filtro = Ancho(TextosCajas::kFiltroXml);
    // The filter list is pairs of description and pattern, each ended by a null; the same text
    // serves as both. The string's own terminator supplies the final null.
    const std::wstring filtros = filtro + L'\0' + filtro + L'\0';
    // Zero-filled, so the dialog starts with no name; 32768 is also the size passed in nMaxFile.
    std::wstring nombre(32768, L'\0');
    OPENFILENAMEW datos{};
    datos.lStructSize = sizeof datos;
    datos.hwndOwner = encima();
    datos.lpstrFilter = filtros.c_str();
    datos.lpstrFile = nombre.data();
    datos.nMaxFile = static_cast<DWORD>(nombre.size());
    // An empty initial folder leaves the choice of folder to the system.
    datos.lpstrInitialDir = inicial.empty() ? nullptr : inicial.c_str();
    datos.lpstrTitle = titulo.c_str();
    datos.lpstrDefExt = L"xml";
    // A typed name that does not exist is accepted: the run answers it with "No existe archivo".
    datos.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    // Cancel, or a failure of the dialog, returns nullopt and saves no setting.
    if (!conCursorNormal([&] { return GetOpenFileNameW(&datos) != FALSE; })) return std::nullopt;
    // The chosen name ends at the first null the dialog writes.
    nombre.resize(nombre.find(L'\0'));
    const fs::path elegido(nombre);
    // Each kind of dialog has its own key, so the folder stored here is the one read back through
    // inicial the next time that kind opens.
    GuardarAjuste(clave, carpetas_.elegido(dialogo, elegido).wstring());
    return elegido;
}

void InteraccionWindows::mostrarCursos(ControlCursos& cursos)
{
    conCursorNormal([&] {
        MostrarVentanaCursos(encima(), cursos);
        // The value only satisfies conCursorNormal, which returns its request's result.
        return true;
    });
}

void InteraccionWindows::mostrarMarcos(Plantillas& plantillas)
{
    conCursorNormal([&] {
        MostrarVentanaMarcos(encima(), plantillas);
        return true;
    });
}

void InteraccionWindows::ocupado(bool activo)
{
    // Counts nested busy periods: the wait cursor stays until every one has ended, and an extra
    // end at zero is ignored.
    if (activo)
        ++nivelOcupado_;
    else if (nivelOcupado_ > 0)
        --nivelOcupado_;
    SetCursor(LoadCursorW(nullptr, estaOcupado() ? IDC_WAIT : IDC_ARROW));
}

void InteraccionWindows::abandonar()
{
    // The flag is set before the windows close, so each waiting call finds it when its loop
    // returns.
    abandonado_ = true;
    CerrarVentanasModales();
}

void InteraccionWindows::comprobarAbandono() const
{
    if (abandonado_) throw Error(TextosCajas::kAbandono);
}

HWND InteraccionWindows::encima() const
{
    const HWND activa = GetActiveWindow();
    // The active window is used when it belongs to the program, is enabled, and is not the main
    // window, such as an open course window. Otherwise the main window is used, or no owner at all
    // once it is gone.
    if (EsPropia(activa) && activa != ventana_ && IsWindowEnabled(activa)) return activa;
    return IsWindow(ventana_) ? ventana_ : nullptr;
}
