/*
 * Reads the levels file and writes one ready to fill in. LineasAnsi turns the raw bytes into
 * Windows-1252 lines, whatever the BOM, line ends and encoding. LeerNiveles parses those lines
 * into a map by course key, checking each level and course number against the widths of the
 * CURSOST fields. OrdenNiveles writes a CSV with one line per Séneca course, prefilled with the
 * levels an earlier export saved in CURSOST2. That CSV is the same format LeerNiveles reads back
 * through --niveles.
 */
#include "cli/Niveles.h"
#include "cli/OpcionesOrden.h"
#include "cli/Orden.h"

#include "base/Error.h"
#include "base/ErrorSistema.h"
#include "base/Ruta.h"
#include "data/ClaseIntercambio.h"
#include "data/FicheroIntercambio.h"
#include "comun/Publicacion.h"
#include "data/Tabla.h"
#include "export/TablasTrabajo.h"
#include "text/Texto.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte-order mark. It is stripped on reading and written first on output.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The lines of the file as Windows-1252 text.
std::vector<std::string> LineasAnsi(const fs::path& fichero)
{
    // Binary mode keeps the bytes untouched. Carriage returns are removed line by line below, so
    // files with CRLF endings read the same as those with LF.
    std::ifstream entrada(fichero, std::ios::binary);
    if (!entrada)
        throw Error("No se puede leer el fichero de niveles " + RutaTexto(fichero) + ": " + MotivoSistema(errno) +
                    ".");
    std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    if (texto.starts_with(kBom)) texto.erase(0, kBom.size());
    // The encoding is decided once for the whole file. If the bytes are not valid UTF-8, every
    // line is taken as Windows-1252 and kept as it is.
    const bool utf8 = EsUtf8(texto);
    std::vector<std::string> lineas = Partir(texto, '\n');
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        std::string& linea = lineas[i];
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        if (!utf8) continue;
        const std::string ansi = Utf8AAnsi(linea);
        // The line is converted back to UTF-8 and compared with the original. If they differ, a
        // character was lost in the conversion, and the line is refused rather than saved altered.
        if (AnsiAUtf8(ansi) != linea)
            throw Error("Línea " + std::to_string(i + 1) + " del fichero de niveles " + RutaTexto(fichero) +
                        ": «" + linea +
                        "» tiene un carácter que las tablas (Windows-1252) no pueden guardar; cámbielo.");
        linea = ansi;
    }
    return lineas;
}

} // namespace

// If a key appears on several lines, the last line wins, since each assignment overwrites the one
// before; its line number is the one kept.
std::map<std::string, InteraccionOrden::NivelCurso> LeerNiveles(const fs::path& fichero)
{
    const auto enLinea = [&](int numero) {
        return "Línea " + std::to_string(numero) + " del fichero de niveles " + RutaTexto(fichero) + ": ";
    };
    const auto comprobarAncho = [&](int numero, std::string_view campo, const std::string& valor) {
        // Widths come from the CURSOST field definitions. The value is measured in Windows-1252
        // bytes, one per character. With a width of 5, "12345" passes and "123456" is refused.
        const int ancho = AnchoDe(CamposCursosT(), campo);
        if (valor.size() > static_cast<std::size_t>(ancho))
            throw Error(enLinea(numero) + "el " + std::string(campo) + " «" + AnsiAUtf8(valor) + "» tiene " +
                        std::to_string(valor.size()) + " caracteres y el campo solo admite " +
                        std::to_string(ancho) + "; acórtelo.");
    };
    std::map<std::string, InteraccionOrden::NivelCurso> niveles;
    const std::vector<std::string> lineas = LineasAnsi(fichero);
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const int numero = static_cast<int>(i) + 1;
        const std::string& linea = lineas[i];
        if (QuitaBlancos(linea).empty() ||
            (numero == 1 && MayusculasAscii(linea).starts_with("CLAVE;NIVEL;CURSO")))
            continue;
        const std::vector<std::string> campos = Partir(linea, ';');
        // Fields after the third, such as ESTUDIOS, are ignored.
        if (campos.size() < 3)
            throw Error(enLinea(numero) + "se esperaban los valores CLAVE;NIVEL;CURSO y contiene «" +
                        AnsiAUtf8(linea) + "».");
        // The line number is kept so that keys matching no course can be reported by line.
        InteraccionOrden::NivelCurso dato{QuitaBlancos(campos[1]), QuitaBlancos(campos[2]), numero};
        comprobarAncho(numero, "NIVEL", dato.nivel);
        comprobarAncho(numero, "CURSO", dato.curso);
        niveles[QuitaBlancos(campos[0])] = dato;
    }
    return niveles;
}

int OrdenNiveles(const Opciones& opciones, const EntornoOrden& entorno)
{
    const FicheroIntercambio seneca = FicheroIntercambio::leer(opciones.rutaObligatoria(kSeneca));
    ComprobarSeneca(seneca);
    // The levels an earlier export saved, by course key; the first row of a key counts, as in the dialog.
    std::map<std::string, InteraccionOrden::NivelCurso> guardados;
    const fs::path carpeta = CarpetaDeTrabajo(opciones);
    CompletarPublicacion(carpeta);
    if (Tabla::existe(carpeta, "CURSOST2")) {
        Tabla cursost2 = Tabla::abrir(carpeta, "CURSOST2", Acceso::Compartido);
        // try_emplace ignores later rows with an already-seen key, so the first row of each key
        // counts.
        for (cursost2.primero(); !cursost2.fin(); cursost2.siguiente())
            guardados.try_emplace(cursost2.texto("CLAVE"),
                                  InteraccionOrden::NivelCurso{QuitaBlancos(cursost2.texto("NIVEL")),
                                                               QuitaBlancos(cursost2.texto("CURSO"))});
    }
    // The byte-order mark makes spreadsheets (Excel too) open the file as UTF-8, accents and all.
    std::string salida = std::string(kBom) + "CLAVE;NIVEL;CURSO;ESTUDIOS\n";
    for (const RegistroLeido& curso : seneca.registros("CURSOS_DEL_CENTRO")) {
        if (curso.numDatos() < 2) continue;
        // The course key is value 1 of the record.
        const std::string clave = curso.valor(1);
        // Keys in CURSOST2 hold at most the width of the CLAVE field. The Séneca key is cut to
        // that width before the lookup, or a longer key would never match.
        const auto guardado = guardados.find(Izquierda(clave, AnchoDe(CamposCursosT(), "CLAVE")));
        const InteraccionOrden::NivelCurso dato =
            guardado != guardados.end() ? guardado->second : InteraccionOrden::NivelCurso{};
        // Courses without saved data get an empty level and course. Each value is converted to
        // UTF-8 and quoted where ValorCsv requires it.
        for (const std::string& valor : {clave, dato.nivel, dato.curso})
            salida += ValorCsv(AnsiAUtf8(valor)) + ";";
        salida += ValorCsv(AnsiAUtf8(curso.valor(2))) + "\n";
    }
    // The whole CSV is built first and written in one go. An exception while reading the tables
    // therefore leaves the output empty rather than half written.
    entorno.salida << salida;
    return kSalidaBien;
}
