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

Opciones LeerOpciones(const std::vector<std::string>& args, const std::vector<std::string>& conValor,
                      const std::vector<std::string>& sinValor)
{
    const auto nombra = [](const std::vector<std::string>& lista, const std::string& opcion) {
        return std::find(lista.begin(), lista.end(), opcion) != lista.end();
    };
    Opciones opciones;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            opciones.argumentos.push_back(arg);
        } else if (nombra(conValor, arg)) {
            if (i + 1 >= args.size()) throw ErrorUso{"Falta el valor de la opción " + arg + "."};
            opciones.valores[arg] = args[++i];
        } else if (nombra(sinValor, arg)) {
            opciones.valores[arg] = "";
        } else {
            throw ErrorUso{"Opción desconocida: " + arg + "."};
        }
    }
    return opciones;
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
