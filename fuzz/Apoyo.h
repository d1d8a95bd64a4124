#pragma once
#include "comun/Interaccion.h"

#include <filesystem>
#include <string_view>

// What the fuzz targets share: a private folder, the sample school's export, and a user who answers every
// question at once.

// A folder of this process, created on first use: in memory (/dev/shm) where the system has it, so that
// the runs write no disk, else under the system's temporary folder.
const std::filesystem::path& CarpetaPropia();
// Writes the bytes to the file, replacing it.
void Escribir(const std::filesystem::path& ruta, std::string_view bytes);
// Copies a file, or a folder with all it holds, replacing what is there. Through streams, which go on
// after a signal, where the system's own copy fails: the fuzzer's timer interrupts it.
void Copiar(const std::filesystem::path& desde, const std::filesystem::path& hasta);
// The working tables of the sample school, exported into the folder given; aborts when the export fails.
void ExportarEjemplo(const std::filesystem::path& qtemp);

// Chooses the given files, gives every course a level and a course number, takes the first frame.
class UsuarioInmediato : public Interaccion {
public:
    UsuarioInmediato(std::filesystem::path seneca, std::filesystem::path planificacion)
        : seneca_(std::move(seneca)), planificacion_(std::move(planificacion))
    {
    }
    void mensaje(const std::string&, TipoMensaje) override {}
    bool preguntar(const std::string&, const std::string&) override { return true; }
    std::optional<std::filesystem::path> elegirFichero(DialogoFichero dialogo) override;
    void mostrarCursos(ControlCursos& cursos) override;
    void mostrarMarcos(Plantillas& plantillas) override;
    void ocupado(bool) override {}

private:
    std::filesystem::path seneca_, planificacion_;
    int vecesCursos_ = 0;
};
