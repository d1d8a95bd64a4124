/*
 * Parses command lines and builds the help. Opciones stores the given values by option name;
 * LeerOpciones fills it, and the commands read it back through valor, ruta and the required
 * variants, which throw ErrorUso. The help text is laid out by LineaDeUso, BloqueDeOpciones and
 * Ajustado, which wrap at kAnchoUso counting UTF-8 characters rather than bytes, so lines with
 * accents still align. The remaining helpers are shared by the commands: bounded listings, the
 * working folder, splitting text, CSV quoting and printing a run's summary.
 */
#include "cli/Orden.h"
#include "cli/OpcionesOrden.h"

#include "base/Ruta.h"
#include "comun/Informe.h"
#include "comun/Sesion.h"
#include "data/Fichero.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

// A repeated option overwrites the earlier value, so the last one given wins.
void Opciones::dar(const Opcion& opcion, std::string valor)
{
    valores_[opcion.nombre] = std::move(valor);
}

std::optional<std::string> Opciones::valor(const Opcion& opcion) const
{
    // The lookup is by name, so any Opcion object with the same name finds the value.
    auto it = valores_.find(opcion.nombre);
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> Opciones::ruta(const Opcion& opcion) const
{
    const std::optional<std::string> texto = valor(opcion);
    if (!texto) return std::nullopt;
    return RutaUtf8(*texto);
}

std::string Opciones::obligatoria(const Opcion& opcion) const
{
    std::optional<std::string> texto = valor(opcion);
    // For example, a missing --seneca in exportar gives "exportar necesita --seneca.".
    if (!texto) throw ErrorUso{std::string(orden_) + " necesita " + std::string(opcion.nombre) + "."};
    return std::move(*texto);
}

fs::path Opciones::rutaObligatoria(const Opcion& opcion) const
{
    return RutaUtf8(obligatoria(opcion));
}

namespace {

// Help lines longer than this go on in the next line: a usage line under the command's first option, a
// description under its first word.
constexpr std::size_t kAnchoUso = 100;
// Descriptions start after the longest command or option and this many blanks.
constexpr std::size_t kSeparacion = 2;

// The help option as the whole help explains it.
constexpr Opcion kAyudaGeneral{.nombre = kAyuda.nombre,
                               .corta = kAyuda.corta,
                               .ayuda = "muestra esta ayuda; tras una orden, la de esa orden: su uso, sus opciones "
                                        "y un ejemplo."};

// "-h | --help": the forms of an option, as a usage line offers them.
std::string Formas(const Opcion& opcion)
{
    // kVersion has no short form and gives just "--version".
    return (opcion.corta.empty() ? "" : std::string(opcion.corta) + " | ") + std::string(opcion.nombre);
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives code points.
// "Séneca" is 7 bytes and 6 characters.
std::size_t Caracteres(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text broken at blanks so that no line passes kAnchoUso: its first line starts at the given column,
// the others after that many blanks.
std::string Ajustado(std::string_view texto, const std::size_t sangria)
{
    std::string resultado;
    std::size_t columna = sangria;
    bool lineaVacia = true;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        // If no blank remains, find returns npos and min clamps it to the size. inicio then passes
        // the end and the loop stops.
        const std::size_t fin = std::min(texto.find(' ', inicio), texto.size());
        const std::string_view palabra = texto.substr(inicio, fin - inicio);
        inicio = fin + 1;
        // Consecutive blanks yield empty words, which are skipped so the output never doubles a
        // blank.
        if (palabra.empty()) continue;
        // A line breaks only when it already holds a word, so a word wider than the limit sits
        // alone on its line instead of leaving an empty one. For example, at column 95, a
        // 7-character word needs 95+1+7 = 103 > 100, so it starts a new line at the indent.
        if (!lineaVacia && columna + 1 + Caracteres(palabra) > kAnchoUso) {
            resultado += "\n" + std::string(sangria, ' ');
            columna = sangria;
            lineaVacia = true;
        }
        if (!lineaVacia) {
            resultado += ' ';
            ++columna;
        }
        resultado += palabra;
        columna += Caracteres(palabra);
        lineaVacia = false;
    }
    return resultado;
}

std::string LineaDeUso(const DefinicionOrden& orden)
{
    std::vector<std::string> piezas;
    // Arguments come first, then the options in their declared order. Required options appear bare
    // and the others in brackets, as in "[--dir CARPETA]".
    if (!orden.argumentos.empty()) piezas.emplace_back(orden.argumentos);
    for (const Opcion& o : orden.opciones) {
        std::string pieza(o.nombre);
        if (!o.valor.empty()) pieza += " " + std::string(o.valor);
        piezas.push_back(o.obligatoria ? pieza : "[" + pieza + "]");
    }
    if (!orden.trasUso.empty()) piezas.emplace_back(orden.trasUso);

    // Continuation lines start under the first piece.
    const std::string inicio = "  transzentar " + std::string(orden.nombre);
    std::string texto = inicio;
    std::size_t columna = inicio.size();
    for (const std::string& pieza : piezas) {
        // The same rule as in Ajustado: the first piece never breaks, however long it is.
        if (columna > inicio.size() && columna + 1 + Caracteres(pieza) > kAnchoUso) {
            texto += "\n" + std::string(inicio.size(), ' ');
            columna = inicio.size();
        }
        texto += " " + pieza;
        columna += 1 + Caracteres(pieza);
    }
    return texto + "\n";
}

// "Opciones:" and one line or more per option: its name and value, then its explanation.
std::string BloqueDeOpciones(const std::vector<const Opcion*>& opciones)
{
    const auto cabeza = [](const Opcion& o) {
        return "  " + (o.corta.empty() ? "" : std::string(o.corta) + ", ") + std::string(o.nombre) +
               (o.valor.empty() ? "" : " " + std::string(o.valor));
    };
    // ancho is the longest head plus kSeparacion, so all descriptions start in one column. Passing
    // ancho to Ajustado indents their continuation lines to that same column.
    std::size_t ancho = 0;
    for (const Opcion* o : opciones)
        ancho = std::max(ancho, Caracteres(cabeza(*o)) + kSeparacion);
    std::string texto = "Opciones:\n";
    for (const Opcion* o : opciones) {
        const std::string inicio = cabeza(*o);
        // The padding is measured with Caracteres, so a head with accents, such as "--marcos
        // CÓDIGO[,CÓDIGO]", still pads to the column.
        texto += inicio + std::string(ancho - Caracteres(inicio), ' ') + Ajustado(o->ayuda, ancho) + "\n";
    }
    return texto;
}

} // namespace

Opciones LeerOpciones(const DefinicionOrden& orden, const std::vector<std::string>& args)
{
    // Only the options of this command are accepted.
    const auto buscar = [&](std::string_view nombre) -> const Opcion* {
        for (const Opcion& o : orden.opciones)
            if (o.nombre == nombre) return &o;
        return nullptr;
    };
    Opciones opciones(orden.nombre);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help is checked first and ends the reading, so any words after it are never validated.
        if (kAyuda.nombradaPor(arg)) {
            opciones.ayuda = true;
            return opciones;
        }
        // Any word not starting with "--" is an argument. "-h" was caught above; other single-dash
        // words land here.
        if (arg.rfind("--", 0) != 0) {
            if (orden.argumentos.empty()) throw ErrorUso{"Argumento inesperado: " + arg + "."};
            opciones.argumentos.push_back(arg);
            continue;
        }
        // The name ends at the first '=', so a value may itself contain '='.
        const std::size_t igual = arg.find('=');
        const std::string nombre = arg.substr(0, igual);
        const Opcion* opcion = buscar(nombre);
        if (opcion == nullptr) throw ErrorUso{"Opción desconocida: " + nombre + "."};
        // A flag given with "=" is refused. A flag is stored with an empty value so that tiene
        // finds it.
        if (opcion->valor.empty()) {
            if (igual != std::string::npos) throw ErrorUso{"La opción " + nombre + " no lleva valor."};
            opciones.dar(*opcion, "");
        } else if (igual != std::string::npos) {
            opciones.dar(*opcion, arg.substr(igual + 1));
        } else {
            // The next word is taken as the value even if it starts with "--".
            if (i + 1 >= args.size()) throw ErrorUso{"Falta el valor de la opción " + nombre + "."};
            opciones.dar(*opcion, args[++i]);
        }
    }
    // Should one be missing, the message names them all.
    if (std::all_of(orden.opciones.begin(), orden.opciones.end(),
                    [&](const Opcion& o) { return !o.obligatoria || opciones.tiene(o); }))
        return opciones;
    std::vector<std::string> obligatorias;
    for (const Opcion& o : orden.opciones)
        if (o.obligatoria) obligatorias.emplace_back(o.nombre);
    std::string lista;
    for (std::size_t i = 0; i < obligatorias.size(); ++i)
        lista += (i == 0 ? "" : i + 1 == obligatorias.size() ? " y " : ", ") + obligatorias[i];
    throw ErrorUso{std::string(orden.nombre) + " necesita " + lista + "."};
}

std::string TextoDeUso(const std::vector<DefinicionOrden>& ordenes)
{
    std::size_t ancho = 0;
    for (const DefinicionOrden& orden : ordenes)
        ancho = std::max(ancho, orden.nombre.size() + kSeparacion);
    std::string uso = "Uso:\n";
    for (const DefinicionOrden& orden : ordenes)
        uso += LineaDeUso(orden);
    // Two general lines follow the commands: help after a command name, and help or version on
    // their own.
    uso += "  transzentar ORDEN " + Formas(kAyuda) + "\n  transzentar " + Formas(kAyuda) + " | " +
           Formas(kVersion) + "\n\n";
    for (const DefinicionOrden& orden : ordenes)
        uso += std::string(orden.nombre) + std::string(ancho - orden.nombre.size(), ' ') +
               Ajustado(orden.resumen, ancho) + "\n";
    // Each option once, where it first comes.
    std::vector<const Opcion*> opciones;
    // Options are deduplicated by name, so the help text of the first command declaring an option
    // is the one shown.
    for (const DefinicionOrden& orden : ordenes)
        for (const Opcion& o : orden.opciones)
            if (std::none_of(opciones.begin(), opciones.end(),
                             [&](const Opcion* vista) { return vista->nombre == o.nombre; }))
                opciones.push_back(&o);
    // The general help and the version option are always listed last.
    opciones.insert(opciones.end(), {&kAyudaGeneral, &kVersion});
    return uso + "\n" + BloqueDeOpciones(opciones) +
           "\nexportar e importar dejan además su informe del traspaso en la carpeta de trabajo\n"
           "(informe-exportacion.html, informe-importacion.html).\n"
           "\nEstados de salida: 0 bien, 1 error, 2 uso incorrecto, 3 falta una respuesta.\n";
}

std::string AyudaDeOrden(const DefinicionOrden& orden)
{
    std::vector<const Opcion*> opciones;
    for (const Opcion& o : orden.opciones)
        opciones.push_back(&o);
    // kAyuda is appended with its short text, unlike kAyudaGeneral in the full help.
    opciones.push_back(&kAyuda);
    return "Uso:\n" + LineaDeUso(orden) + "\n" + Ajustado(orden.resumen, 0) + "\n\n" + BloqueDeOpciones(opciones) +
           "\nEjemplo:\n  transzentar " + std::string(orden.nombre) + " " + std::string(orden.ejemplo) + "\n";
}

void ImprimirListado(std::ostream& salida, std::size_t total, const std::function<std::string(std::size_t)>& linea)
{
    // For example, a total of 25 prints 20 lines and then "  y 5 más".
    const std::size_t mostradas = std::min(total, kMaximoListado);
    for (std::size_t i = 0; i < mostradas; ++i)
        salida << "  " << linea(i) << "\n";
    if (total > mostradas) salida << "  y " << total - mostradas << " más\n";
}

fs::path CarpetaDeTrabajo(const Opciones& opciones)
{
    if (auto dir = opciones.ruta(kDir)) return *dir;
    return CarpetaTrabajoPorDefecto();
}

fs::path CarpetaDelPrograma()
{
    const fs::path ejecutable = RutaDelPrograma();
    // If the executable's path cannot be found, the current folder is used.
    return ejecutable.empty() ? fs::current_path() : ejecutable.parent_path();
}

std::vector<std::string> Partir(const std::string& texto, char separador)
{
    std::vector<std::string> partes;
    std::stringstream flujo(texto);
    std::string parte;
    // getline yields no piece after a trailing separator, so the check below adds it. "a;" gives
    // {"a", ""}, ";" gives {"", ""}, and "" gives no pieces.
    while (std::getline(flujo, parte, separador))
        partes.push_back(parte);
    if (!texto.empty() && texto.back() == separador) partes.emplace_back();
    return partes;
}

std::string ValorCsv(const std::string& utf8)
{
    // A value without ';', a quote or a line break is written as it is. Otherwise it is quoted,
    // with inner quotes doubled: a"b becomes "a""b".
    if (utf8.find_first_of(";\"\r\n") == std::string::npos) return utf8;
    std::string citado = "\"";
    for (char c : utf8)
        citado += c == '"' ? std::string("\"\"") : std::string(1, c);
    return citado + "\"";
}

void ImprimirResumen(std::ostream& salida, const ResumenInforme& resumen)
{
    for (const std::string& linea : resumen.lineas)
        salida << linea << "\n";
    // The file lines appear only for paths the report actually set.
    if (!resumen.informe.empty()) salida << "Informe: " << RutaTexto(resumen.informe) << "\n";
    if (!resumen.horarios.empty()) salida << "Horarios: " << RutaTexto(resumen.horarios) << "\n";
}
