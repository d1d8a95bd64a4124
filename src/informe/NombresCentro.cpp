/*
 * Loads maps from codes to the school's names from the working tables once, then formats codes as
 * readable text. The constructor reads each table through LeerFilas, trims the names and keeps the
 * first row of each key. Each lookup falls back to the trimmed code, an empty string or a plain
 * description when its key is absent. Most keys are stored untrimmed, so callers pass codes as the
 * tables hold them. marcos_ is filled only by fijarMarcos and read only by tramo.
 */
#include "informe/NombresCentro.h"

#include "informe/FilasTabla.h"
#include "text/Texto.h"

namespace fs = std::filesystem;

namespace {

// The first of each key wins, as every lookup of the working tables takes the first row.
template <typename Mapa, typename Clave, typename Valor> void Primero(Mapa& mapa, Clave clave, Valor valor)
{
    // emplace leaves an existing key untouched, so a later duplicate row is dropped.
    mapa.emplace(std::move(clave), std::move(valor));
}

// Returns -1 for text that is not a whole number after trimming. For example, " 3 " gives 3 and ""
// gives -1.
long long Numero(const std::string& texto)
{
    long long numero = 0;
    return LeerEnteroEstricto(QuitaBlancos(texto), numero) ? numero : -1;
}

} // namespace

std::string CursoEscolar(const std::string& anno)
{
    const std::string texto = QuitaBlancos(anno);
    if (texto.size() != 4 || texto.find_first_not_of("0123456789") != std::string::npos) return texto;
    // For example, "2026" gives 27 and "2026/27", "2009" gives 10 and "2009/10", and "1999" gives
    // 0 and "1999/00".
    const long long fin = (std::stoll(texto) + 1) % 100;
    return texto + (fin < 10 ? "/0" : "/") + std::to_string(fin);
}

std::string NombreDia(long long dia)
{
    static const char* const nombres[] = {"lunes",   "martes", "miércoles", "jueves",
                                          "viernes", "sábado", "domingo"};
    // Day 1 is lunes; 0 or 8 give "día 0" or "día 8".
    if (dia >= 1 && dia <= 7) return nombres[dia - 1];
    return "día " + std::to_string(dia);
}

NombresCentro::NombresCentro(const fs::path& carpeta)
{
    for (auto& fila : LeerFilas(carpeta, "PROFT", {"ABREV", "NOMBRE", "X_EMPLEADO"})) {
        // The employee key is trimmed to match the trimmed lookup in profesorEmpleado. That method
        // never looks up the empty key that a blank X_EMPLEADO leaves.
        Primero(empleados_, QuitaBlancos(fila[2]), fila[0]);
        Primero(profesores_, fila[0], Profesor{QuitaBlancos(fila[1]), QuitaBlancos(fila[2])});
    }
    for (auto& fila : LeerFilas(carpeta, "ASIGNOMT", {"COD", "NOMBRE", "ESTAREA"}))
        Primero(materias_, fila[0], std::make_pair(QuitaBlancos(fila[1]), fila[2] == "T"));
    for (auto& fila : LeerFilas(carpeta, "ASIGNOMT2", {"COD", "NOMBRE", "MATERIA", "OFERTAMATRI", "ESTAREA"})) {
        // Each ASIGNOMT2 row maps its (MATERIA, OFERTAMATRI) pair to a code and also names that
        // code. ASIGNOMT was read first, so its row wins for a code found in both tables.
        Primero(materiasSeneca_, std::make_pair(fila[2], fila[3]), fila[0]);
        Primero(materias_, fila[0], std::make_pair(QuitaBlancos(fila[1]), fila[4] == "T"));
    }
    for (auto& fila : LeerFilas(carpeta, "CURSOST", {"CLAVE", "ESTUD"}))
        Primero(cursos_, fila[0], QuitaBlancos(fila[1]));
    for (auto& fila : LeerFilas(carpeta, "GRUPOST", {"CLAVE", "ABREV"}))
        Primero(unidades_, fila[0], fila[1]);
    for (auto& fila : LeerFilas(carpeta, "AULAT", {"ABREV", "NOMBRE"}))
        Primero(aulas_, fila[0], QuitaBlancos(fila[1]));
    for (auto& fila :
         LeerFilas(carpeta, "DIASHORAST", {"DIA", "HORA", "MARCO", "HORADESDE", "HORAHASTA", "MARCOXML"}))
        Primero(tramos_, std::make_tuple(Numero(fila[0]), Numero(fila[1]), fila[2]),
                Tramo{QuitaBlancos(fila[3]), QuitaBlancos(fila[4]), QuitaBlancos(fila[5])});
}

std::string NombresCentro::profesor(const std::string& abrev) const
{
    const auto encontrado = profesores_.find(abrev);
    if (encontrado == profesores_.end()) return QuitaBlancos(abrev);
    std::string texto = QuitaBlancos(abrev);
    // For example, abbreviation "MGL1 " with name "Manuel" and employee "1002" gives "MGL1 Manuel
    // (1002)". Either part is left out when it is empty.
    if (!encontrado->second.nombre.empty()) texto += " " + encontrado->second.nombre;
    if (!encontrado->second.empleado.empty()) texto += " (" + encontrado->second.empleado + ")";
    return texto;
}

std::string NombresCentro::nombreProfesor(const std::string& abrev) const
{
    const auto encontrado = profesores_.find(abrev);
    if (encontrado == profesores_.end() || encontrado->second.nombre.empty()) return QuitaBlancos(abrev);
    return encontrado->second.nombre;
}

std::string NombresCentro::profesorEmpleado(const std::string& empleado, const std::string& nombre) const
{
    const std::string clave = QuitaBlancos(empleado);
    const auto abrev = clave.empty() ? empleados_.end() : empleados_.find(clave);
    if (abrev != empleados_.end()) return profesor(abrev->second);
    // For an unknown or empty key, empleado "" with nombre " " gives "profesor sin nombre (sin
    // clave de empleado)".
    const std::string conNombre = QuitaBlancos(nombre).empty() ? "profesor sin nombre" : QuitaBlancos(nombre);
    return conNombre + " (" + (clave.empty() ? "sin clave de empleado" : clave) + ")";
}

std::string NombresCentro::materia(const std::string& cod) const
{
    const auto encontrada = materias_.find(cod);
    if (encontrada == materias_.end() || encontrada->second.first.empty()) return QuitaBlancos(cod);
    if (encontrada->second.second) return encontrada->second.first;
    // Only the code needs trimming here, since names were trimmed at load; "MAT " with
    // "Matemáticas" gives "MAT Matemáticas".
    return QuitaBlancos(cod) + " " + encontrada->second.first;
}

std::string NombresCentro::materiaSeneca(const std::string& materiaClave, const std::string& oferta,
                                         const std::string& nombre) const
{
    const auto cod = materiasSeneca_.find({materiaClave, oferta});
    if (cod != materiasSeneca_.end()) return materia(cod->second);
    return QuitaBlancos(nombre).empty() ? "materia sin nombre" : QuitaBlancos(nombre);
}

std::string NombresCentro::curso(const std::string& oferta) const
{
    const auto encontrado = cursos_.find(oferta);
    return encontrado == cursos_.end() ? std::string() : encontrado->second;
}

std::string NombresCentro::grupoDeUnidad(const std::string& unidad) const
{
    const auto encontrada = unidades_.find(unidad);
    return encontrada == unidades_.end() ? std::string() : QuitaBlancos(encontrada->second);
}

std::string NombresCentro::aula(const std::string& abrev) const
{
    const auto encontrada = aulas_.find(abrev);
    if (encontrada == aulas_.end() || encontrada->second.empty()) return QuitaBlancos(abrev);
    return encontrada->second;
}

const NombresCentro::Tramo* NombresCentro::buscarTramo(long long dia, long long hora,
                                                       const std::string& marco) const
{
    // The key matches marco only against the MARCO text exactly as DIASHORAST stores it.
    const auto encontrado = tramos_.find({dia, hora, marco});
    return encontrado == tramos_.end() ? nullptr : &encontrado->second;
}

std::string NombresCentro::tramo(long long dia, long long hora, const std::string& marco) const
{
    const Tramo* tramo = buscarTramo(dia, hora, marco);
    // Without a DIASHORAST row, the slot is described by its numbers: day 2, hour 3 and marco "J"
    // give "martes, hora 3 del marco J".
    if (!tramo) return NombreDia(dia) + ", hora " + std::to_string(hora) + " del marco " + marco;
    std::string texto = NombreDia(dia) + " " + tramo->desde + "–" + tramo->hasta;
    if (tramo->marcoXml.empty()) return texto;
    texto += ", " + tramo->marcoXml;
    // The frame's name is added only when fijarMarcos supplied a non-empty name for that MARCOXML
    // code.
    const auto nombre = marcos_.find(tramo->marcoXml);
    if (nombre != marcos_.end() && !nombre->second.empty()) texto += " " + nombre->second;
    return texto;
}

std::string NombresCentro::tramoCorto(long long dia, long long hora, const std::string& marco) const
{
    const Tramo* tramo = buscarTramo(dia, hora, marco);
    if (!tramo) return NombreDia(dia) + ", hora " + std::to_string(hora) + " del marco " + marco;
    return NombreDia(dia) + " " + tramo->desde + "–" + tramo->hasta +
           (tramo->marcoXml.empty() ? "" : " (" + tramo->marcoXml + ")");
}
