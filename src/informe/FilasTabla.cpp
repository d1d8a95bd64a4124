/*
 * Reads whole tables for the reports. LeerFilas copies the named fields of every row as UTF-8
 * text, with an empty string for a field the table lacks. NumFilasTabla opens a table only to
 * count its records.
 */
#include "informe/FilasTabla.h"

#include "data/Tabla.h"
#include "text/Texto.h"

std::vector<std::vector<std::string>> LeerFilas(const std::filesystem::path& carpeta, const char* tabla,
                                                const std::vector<const char*>& campos)
{
    std::vector<std::vector<std::string>> filas;
    // A table that does not exist yields no rows instead of a failed open.
    if (!Tabla::existe(carpeta, tabla)) return filas;
    Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
    for (t.primero(); !t.fin(); t.siguiente()) {
        std::vector<std::string> fila;
        fila.reserve(campos.size());
        for (const char* campo : campos)
            fila.push_back(t.tieneCampo(campo) ? AnsiAUtf8(t.texto(campo)) : std::string());
        filas.push_back(std::move(fila));
    }
    t.cerrar();
    return filas;
}

std::size_t NumFilasTabla(const std::filesystem::path& carpeta, const char* tabla)
{
    Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
    const std::size_t filas = t.numRegistros();
    t.cerrar();
    return filas;
}
