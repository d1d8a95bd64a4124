#pragma once
#include "Escritorio.h"

#include "apoyo/CarpetaTemporal.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One run of the desktop program: its own folder (the program copied there with the reference table,
// so that Quintara.ini beside it is this run's own) and the working folder C:\QTEMP, which Windows
// fixes, emptied with its "seneca" subfolder. The tests take C:\QTEMP one at a time and refuse to touch
// one they did not make.
class Escenario {
public:
    Escenario();

    const std::filesystem::path& trabajo() const { return trabajo_; }
    std::filesystem::path seneca() const { return trabajo_ / "seneca"; }
    std::filesystem::path ini() const { return carpeta_ / "Quintara.ini"; }
    std::filesystem::path temporal(const std::string& nombre) const { return carpeta_ / nombre; }

    // Copies seneca.xml and planificacion.xml of a sample school into the "seneca" subfolder.
    void copiarCentro(const std::string& centro) const;
    // The working tables of the school as the command exports them with the levels of its niveles.csv
    // (the first frame where there are two), then a timetable computed on them by colocar.
    void prepararImportacion(const std::string& centro) const;

    // Starts the copied program with those parameters.
    std::unique_ptr<Proceso> arrancar(const std::vector<std::wstring>& parametros = {}) const;

private:
    CarpetaTemporal carpeta_;
    std::filesystem::path trabajo_;
};

// The sample school's folder.
std::filesystem::path Centro(const std::string& centro);
// The command's export of a school into the folder given (which gets the school's files in "seneca"),
// with the same answers as the tests give the desktop program; its output goes to registro.
void ExportarConLaOrden(const std::string& centro, const std::filesystem::path& carpeta,
                        const std::filesystem::path& registro);
// Runs the command or a tool; an error naming its output when it fails.
void Ejecutar(const std::vector<std::string>& argumentos, const std::filesystem::path& registro);
// The first frame of the schools with two.
inline constexpr const char* kPrimerMarco = "J1";
