#pragma once
#include "comun/Informe.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a page written as it is built goes: its markup, block after block.
using SalidaHtml = std::function<void(std::string_view bloque)>;

// A self-contained, printable HTML page (UTF-8, styles inline, no external file), built in order.
class PaginaHtml {
public:
    // estilo: rules of the page's own, after the common ones.
    explicit PaginaHtml(std::string_view titulo, std::string_view estilo = {});
    // The same page handed to salida in blocks as it is built, so that a large one is never held whole;
    // cerrar() ends it.
    PaginaHtml(std::string_view titulo, std::string_view estilo, SalidaHtml salida);
    void encabezado(std::string_view texto, std::string_view id = {});
    void parrafo(std::string_view texto);
    // A paragraph given as markup; the caller escapes what it puts in.
    void marcado(std::string_view html);
    void tabla(const std::vector<std::string>& columnas, const std::vector<std::vector<std::string>>& filas);
    // "Sin incidencias", or the count of each kind linking to its list.
    void resumen(const Informe& informe);
    // Every incident grouped under its kind, with the count of each and what to do about it, or a line
    // saying there is none; conEnlaces: the notes link to where they can be seen.
    void incidencias(const Informe& informe, bool conEnlaces = true);
    // The whole page built in memory.
    std::string terminar();
    // The end of a page handed to its salida.
    void cerrar();

private:
    // Hands what is built to the salida once it makes a block.
    void soltar();

    std::string html_;
    SalidaHtml salida_;
};

// A moment in the machine's local time, formatted as strftime does ("dd/mm/aaaa hh:mm" by default).
std::string FechaHora(std::time_t momento, const char* formato = "%d/%m/%Y %H:%M");
// The machine's local date and time now, formatted as FechaHora does.
std::string FechaHoraActual(const char* formato = "%d/%m/%Y %H:%M");

// Text made safe for HTML (UTF-8 in and out).
std::string EscaparHtml(std::string_view texto);

// Writes the file whole or not at all: an earlier file stays until the new one is on disk.
// Throws Error naming the file when it cannot.
void EscribirHtml(const std::filesystem::path& ruta, std::string_view contenido);
// The same with the content that escribir hands to the salida it is given, written as it comes.
void EscribirHtml(const std::filesystem::path& ruta, const std::function<void(const SalidaHtml&)>& escribir);
