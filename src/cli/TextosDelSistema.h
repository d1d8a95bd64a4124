#pragma once
#include <string>
#include <string_view>

// The words of the command's help and hints that depend on the system it runs on: where its working folder
// and reference table are, paths in its examples, and how its shell takes a word. Decided here alone.

#ifdef _WIN32
inline constexpr std::string_view kAyudaDir = "la carpeta de trabajo con las tablas; sin ella, C:\\QTEMP.";
inline constexpr std::string_view kAyudaSenematerias =
    "la tabla de referencia de materias; sin ella, SENEMATERIAS.DBF de la carpeta del programa.";
inline constexpr std::string_view kEjemploImportar = "--seneca C:\\QTEMP\\seneca\\seneca.xml";
inline constexpr std::string_view kEjemploHorario = "--salida %USERPROFILE%\\Documents\\horarios.html";
// What the shell (cmd.exe) takes as it is; anything else goes between double quotes, which a Windows
// file name cannot hold.
inline constexpr std::string_view kLetrasSinComillas = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                       "0123456789_.\\/,:=+@-";
#else
inline constexpr std::string_view kAyudaDir =
    "la carpeta de trabajo con las tablas; sin ella, la que indica la variable QTEMP o, si no está definida, "
    "~/QTEMP.";
inline constexpr std::string_view kAyudaSenematerias =
    "la tabla de referencia de materias; sin ella, SENEMATERIAS.DBF junto al programa o en su carpeta de "
    "datos (../share/transzentarplanif).";
inline constexpr std::string_view kEjemploImportar = "--seneca ~/QTEMP/seneca/seneca.xml";
inline constexpr std::string_view kEjemploHorario = "--salida ~/horarios.html";
// What a POSIX shell takes as it is; anything else goes between single quotes.
inline constexpr std::string_view kLetrasSinComillas = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                       "0123456789_./,:=+@%-";
#endif

// A word of a command line as the system's shell takes it: as it is when it can, quoted otherwise.
inline std::string PalabraDeShell(const std::string& palabra)
{
    if (!palabra.empty() && palabra.find_first_not_of(kLetrasSinComillas) == std::string::npos) return palabra;
#ifdef _WIN32
    return "\"" + palabra + "\"";
#else
    std::string citada = "'";
    for (char c : palabra)
        citada += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return citada + "'";
#endif
}
