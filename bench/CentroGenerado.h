#pragma once
// A generated school for the benchmarks. At scale 1 it is a large secondary school: 120 teachers,
// 15 course offers with 50 units, 1,500 MATERIAS records, about 1,000 planning loads and, once the
// timetable is placed, about 2,800 SOLUC cells; scale n has n times as much of everything (offers,
// units, teachers, subjects, loads, cells) over the same two time frames of 7 slots.
#include "apoyo/CarpetaTemporal.h"
#include "comun/Interaccion.h"

#include <filesystem>

std::filesystem::path RutaSeneca(const std::filesystem::path& carpeta);
std::filesystem::path RutaPlanificacion(const std::filesystem::path& carpeta);

// Writes the school's Séneca and planning files into the folder; returns the records of both.
long GenerarCentro(const std::filesystem::path& carpeta, int escala);

// The user of the generated school: the two files, every course's level and number, the first frame.
class UsuarioGenerado : public Interaccion {
public:
    explicit UsuarioGenerado(std::filesystem::path carpeta) : carpeta_(std::move(carpeta)) {}

    void mensaje(const std::string&, TipoMensaje) override {}
    bool preguntar(const std::string&, const std::string&) override { return true; } // recover earlier levels
    std::optional<std::filesystem::path> elegirFichero(DialogoFichero dialogo) override;
    void mostrarCursos(ControlCursos& cursos) override;
    void mostrarMarcos(Plantillas& plantillas) override;
    void ocupado(bool) override {}

private:
    std::filesystem::path carpeta_;
    int cursosMostrados_ = 0;
    int marcosMostrados_ = 0;
};

// The timetable product's answer after an export: every lesson of ASIGT that has a teacher, one cell
// per hour in that teacher's next slot of frame "0" (groups and rooms may clash; the import does not
// look at that). With celdas, the lessons are placed again and again until SOLUC holds that many
// cells, as a damaged or hostile SOLUC may. Returns the cells written to SOLUC.
long EscribirSoluc(const std::filesystem::path& carpeta, long celdas = 0);

// The floors of both runs, what xmllint would take: parsing the two inputs (`xmllint --noout` on both);
// parsing the Séneca file and parsing and writing the result of an import (`xmllint --output`).
void SueloExportar(const std::filesystem::path& carpeta);
void SueloImportar(const std::filesystem::path& carpeta);

