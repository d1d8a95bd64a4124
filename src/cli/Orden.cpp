#include "cli/Orden.h"

#include "comun/FicheroElegido.h"
#include "comun/Informe.h"
#include "comun/Sesion.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<std::string> Opciones::valor(const std::string& opcion) const
{
    auto it = valores.find(opcion);
    if (it == valores.end()) return std::nullopt;
    return it->second;
}

namespace {

// Usage lines longer than this go on in the next line, under the command's first option.
constexpr std::size_t kAnchoUso = 100;
// The descriptions start after the longest command name and this many blanks.
constexpr std::size_t kSeparacionResumen = 2;

std::size_t Caracteres(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text with every line after the first indented by the given blanks.
std::string Sangrado(std::string_view texto, std::size_t sangria)
{
    std::string resultado;
    for (char c : texto) {
        resultado += c;
        if (c == '\n') resultado.append(sangria, ' ');
    }
    return resultado;
}

std::string LineaDeUso(const DefinicionOrden& orden)
{
    std::vector<std::string> piezas;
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
        if (columna > inicio.size() && columna + 1 + Caracteres(pieza) > kAnchoUso) {
            texto += "\n" + std::string(inicio.size(), ' ');
            columna = inicio.size();
        }
        texto += " " + pieza;
        columna += 1 + Caracteres(pieza);
    }
    return texto + "\n";
}

} // namespace

Opciones LeerOpciones(const DefinicionOrden& orden, const std::vector<std::string>& args)
{
    const auto buscar = [&](std::string_view nombre) -> const Opcion* {
        for (const Opcion& o : orden.opciones)
            if (o.nombre == nombre) return &o;
        return nullptr;
    };
    Opciones opciones;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            if (orden.argumentos.empty()) throw ErrorUso{"Argumento inesperado: " + arg + "."};
            opciones.argumentos.push_back(arg);
            continue;
        }
        const std::size_t igual = arg.find('=');
        const std::string nombre = arg.substr(0, igual);
        const Opcion* opcion = buscar(nombre);
        if (opcion == nullptr) throw ErrorUso{"Opción desconocida: " + nombre + "."};
        if (opcion->valor.empty()) {
            if (igual != std::string::npos) throw ErrorUso{"La opción " + nombre + " no lleva valor."};
            opciones.valores[nombre] = "";
        } else if (igual != std::string::npos) {
            opciones.valores[nombre] = arg.substr(igual + 1);
        } else {
            if (i + 1 >= args.size()) throw ErrorUso{"Falta el valor de la opción " + nombre + "."};
            opciones.valores[nombre] = args[++i];
        }
    }
    // Should one be missing, the message names them all.
    std::vector<std::string> obligatorias;
    for (const Opcion& o : orden.opciones)
        if (o.obligatoria) obligatorias.emplace_back(o.nombre);
    if (std::all_of(obligatorias.begin(), obligatorias.end(),
                    [&](const std::string& o) { return opciones.tiene(o); }))
        return opciones;
    std::string lista;
    for (std::size_t i = 0; i < obligatorias.size(); ++i)
        lista += (i == 0 ? "" : i + 1 == obligatorias.size() ? " y " : ", ") + obligatorias[i];
    throw ErrorUso{std::string(orden.nombre) + " necesita " + lista + "."};
}

std::string TextoDeUso(const std::vector<DefinicionOrden>& ordenes)
{
    std::size_t ancho = 0;
    for (const DefinicionOrden& orden : ordenes)
        ancho = std::max(ancho, orden.nombre.size() + kSeparacionResumen);
    std::string uso = "Uso:\n";
    for (const DefinicionOrden& orden : ordenes)
        uso += LineaDeUso(orden);
    uso += "  transzentar --help | --version\n\n";
    for (const DefinicionOrden& orden : ordenes) {
        uso += std::string(orden.nombre) + std::string(ancho - orden.nombre.size(), ' ') +
               Sangrado(orden.resumen, ancho) + "\n";
        for (const Opcion& o : orden.opciones)
            if (!o.ayuda.empty())
                uso += std::string(ancho, ' ') + std::string(o.nombre) + ": " + Sangrado(o.ayuda, ancho) + "\n";
    }
    return uso + "\nexportar e importar dejan además su informe del traspaso en la carpeta de trabajo\n"
                 "(informe-exportacion.html, informe-importacion.html).\n"
                 "\nLa carpeta de trabajo es, salvo --dir, la que indica la variable QTEMP o ~/QTEMP.\n"
                 "Estados de salida: 0 bien, 1 error, 2 uso incorrecto, 3 falta una respuesta.\n";
}

fs::path CarpetaDeTrabajo(const Opciones& opciones)
{
    if (auto dir = opciones.valor("--dir")) return *dir;
    return CarpetaTrabajoPorDefecto();
}

fs::path CarpetaDelPrograma()
{
    std::error_code error;
    const fs::path ejecutable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : ejecutable.parent_path();
}

std::vector<std::string> Partir(const std::string& texto, char separador)
{
    std::vector<std::string> partes;
    std::stringstream flujo(texto);
    std::string parte;
    while (std::getline(flujo, parte, separador))
        partes.push_back(parte);
    if (!texto.empty() && texto.back() == separador) partes.emplace_back();
    return partes;
}

std::string ValorCsv(const std::string& utf8)
{
    if (utf8.find_first_of(";\"\r\n") == std::string::npos) return utf8;
    std::string citado = "\"";
    for (char c : utf8)
        citado += c == '"' ? std::string("\"\"") : std::string(1, c);
    return citado + "\"";
}

void ImprimirResumen(const ResumenInforme& resumen)
{
    for (const std::string& linea : resumen.lineas)
        std::cout << linea << "\n";
    if (!resumen.informe.empty()) std::cout << "Informe: " << RutaTexto(resumen.informe) << "\n";
    if (!resumen.horarios.empty()) std::cout << "Horarios: " << RutaTexto(resumen.horarios) << "\n";
}
