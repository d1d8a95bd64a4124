#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>

// The school's names for the codes and keys of the working tables, so that the reports speak of
// "MGL1 Manuel Gómez Lara (1002)" and "lunes 08:15–09:15" rather than of rows and fields. Every text in
// and out is UTF-8; a code the tables do not know is given as it is.
class NombresCentro {
public:
    NombresCentro() = default;
    // Reads PROFT, ASIGNOMT, ASIGNOMT2, CURSOST, GRUPOST, AULAT and DIASHORAST, those that exist.
    explicit NombresCentro(const std::filesystem::path& carpeta);

    // The names of the time frames by code ("J1" → "Jornada ordinaria de mañana"), from the Séneca file.
    void fijarMarcos(std::map<std::string, std::string> marcos) { marcos_ = std::move(marcos); }

    // "MGL1 Manuel Gómez Lara (1002)"; the abbreviation alone for a teacher not in PROFT.
    std::string profesor(const std::string& abrev) const;
    // "Manuel Gómez Lara"; the abbreviation for a teacher not in PROFT.
    std::string nombreProfesor(const std::string& abrev) const;
    // A teacher by employee key: as profesor() when in PROFT, else the given name with the key.
    std::string profesorEmpleado(const std::string& empleado, const std::string& nombre) const;
    // "MAT Matemáticas" for a subject of ASIGNOMT, the name alone for an activity ("Guardia").
    std::string materia(const std::string& cod) const;
    // A subject by Séneca subject and offer keys (ASIGNOMT2), else the given name.
    std::string materiaSeneca(const std::string& materia, const std::string& oferta,
                              const std::string& nombre) const;
    // The course of an offer key ("1º de ESO"); empty when CURSOST does not have it.
    std::string curso(const std::string& oferta) const;
    // The group abbreviation of a unit key; empty when GRUPOST does not have it.
    std::string grupoDeUnidad(const std::string& unidad) const;
    // The room's name; its key when the name is empty or the room is not in AULAT.
    std::string aula(const std::string& abrev) const;
    // "lunes 08:15–09:15, J1 Jornada ordinaria de mañana"; day and slot number when DIASHORAST lacks it.
    std::string tramo(long long dia, long long hora, const std::string& marco) const;
    // "lunes 08:15–09:15 (J1)", the short form for a list of cells.
    std::string tramoCorto(long long dia, long long hora, const std::string& marco) const;

private:
    struct Profesor {
        std::string nombre, empleado;
    };
    struct Tramo {
        std::string desde, hasta, marcoXml;
    };
    const Tramo* buscarTramo(long long dia, long long hora, const std::string& marco) const;

    std::map<std::string, Profesor> profesores_;                                // by ABREV
    std::map<std::string, std::string> empleados_;                              // X_EMPLEADO → ABREV
    std::map<std::string, std::pair<std::string, bool>> materias_;              // COD → (NOMBRE, activity)
    std::map<std::pair<std::string, std::string>, std::string> materiasSeneca_; // (MATERIA, OFERTA) → COD
    std::map<std::string, std::string> cursos_, unidades_, aulas_, marcos_;
    std::map<std::tuple<long long, long long, std::string>, Tramo> tramos_; // (DIA, HORA, MARCO)
};

// The school year of a starting year as schools write it ("2026" gives "2026/27"); any other text as it is.
std::string CursoEscolar(const std::string& anno);

// The name of a day of the week in lower case ("lunes"); "día N" outside 1 to 7.
std::string NombreDia(long long dia);
