#pragma once
#include "apoyo/Apoyo.h"
#include "comun/Sesion.h"
#include "data/Tabla.h"
#include "export/TablasTrabajo.h"

#include <filesystem>
#include <string>
#include <vector>

// Rows of the tables the import reads, field by field in table order (texts in UTF-8); a field left out
// is written empty.
struct FilaSoluc {
    std::string prof{};
    int dia = 0, hora = 0;
    std::string marco{}, asig{}, tarea{}, codgrupo{}, aula{}, cconcierto{};
    Fila textos() const;
};
struct FilaDiashorast {
    std::string diho{}, coddiho{}, dia{}, textodia{}, hora{}, textohor{}, horadesde{}, horahasta{}, minutos{},
        marco{}, marcoxml{};
    Fila textos() const;
};
struct FilaAsigt {
    std::string casig{}, cprof{}, cgrup{}, caula{}, turno{}, nivel{}, curso{}, grupo{}, horas{}, sesiones{},
        nconex{}, clave{}, clavecurso{}, clavegrupo{}, ctarea{}, corigen{}, nivconpagleg{};
    Fila textos() const;
};

// The texts of each row, in order.
template <typename Registro> Filas Textos(const std::vector<Registro>& registros)
{
    Filas filas;
    for (const Registro& registro : registros)
        filas.push_back(registro.textos());
    return filas;
}

// SOLUC, the timetable product's result. The tables the export writes take its own field lists.
extern const std::vector<Campo> kCamposSoluc;
// The cells of the standard fixture: two sections, a day-0 cell, a quote, a frame "1x", case.
extern const std::vector<FilaSoluc> kFilasSoluc;

// A dBase III table written byte by byte, as another program writes it: fields of type 'C' or 'N'.
void EscribirDbase3(const std::filesystem::path& fichero, const std::vector<Campo>& campos, const Filas& filas);

// The EMPLEADOS and UNIDADES sections of the Séneca file that the tables were exported from: the
// employees 101, 102 and 103 of PROFT and the unit U1 of GRUPOST (ASCII, for a file in any encoding).
extern const std::string kEmpleadosYUnidades;

// A working folder with a small school's tables and a Séneca file, and a scripted user who chooses it.
struct EntornoImportacion {
    CarpetaTemporal carpeta;
    SesionTraspaso sesion;
    InteraccionFalsa interaccion;
    std::filesystem::path seneca;

    EntornoImportacion();
    // Replaces one table by a new one with these rows (texts in UTF-8, in field order).
    void tabla(const std::string& nombre, const std::vector<Campo>& campos, const Filas& filas);
    void solucion(const std::vector<FilaSoluc>& filas) { tabla("SOLUC", kCamposSoluc, Textos(filas)); }
    void tramos(const std::vector<FilaDiashorast>& filas)
    {
        tabla("DIASHORAST", CamposDiashorast(), Textos(filas));
    }
    void asignaciones(const std::vector<FilaAsigt>& filas) { tabla("ASIGT", CamposAsigt(), Textos(filas)); }
    // The catalogues of the hours' origins: ORIGENES_C and AUTORIZA_C with these rows, CUR_NIV_C empty.
    void catalogos(const Filas& origenes, const Filas& autorizaciones);
    // Runs the import, the Séneca file chosen in the dialog.
    FinTraspaso importar();
    std::filesystem::path resultado() const;
};

// The teacher groups of a section of the output: "seq registros=k X_EMPLEADO=.. F_TOMAPOS=..".
std::vector<std::string> Profesores(const std::filesystem::path& fichero, const std::string& seccion);
// The cell groups of a section, one line each: "teacher number/ACTIVIDAD_m NOMBRE=valor ...", UTF-8.
std::vector<std::string> Celdas(const std::filesystem::path& fichero, const std::string& seccion);
