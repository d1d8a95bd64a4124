#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// One row of SOLUC, texts as stored (Windows-1252).
struct CeldaSoluc {
    std::string prof, asig, grupo, aula;
    std::string marco; // first character of MARCO, as the slot lookup takes it
    long long dia = 0, hora = 0;
};

// A row of SOLUC as the numbers of its texts in its Solucion: a timetable of a million cells repeats a few
// hundred codes, so each is held once.
struct CeldaCompacta {
    std::uint32_t prof = 0, asig = 0, grupo = 0, aula = 0, marco = 0;
    long long dia = 0, hora = 0;
};

// The rows of SOLUC in record order; deleted rows are counted apart.
class Solucion {
public:
    Solucion() = default;
    explicit Solucion(const std::vector<CeldaSoluc>& celdas);

    void reservar(std::size_t celdas) { celdas_.reserve(celdas); }
    void anadir(const CeldaSoluc& celda);
    const std::vector<CeldaCompacta>& celdas() const { return celdas_; }
    // The text of a number that a cell holds; equal numbers, equal texts.
    const std::string& texto(std::uint32_t numero) const { return *textos_[numero]; }
    CeldaSoluc celda(std::size_t i) const;

    std::size_t borradas = 0;

private:
    std::uint32_t numero(const std::string& texto);

    std::unordered_map<std::string, std::uint32_t> numeros_;
    std::vector<const std::string*> textos_; // keys of numeros_, whose nodes stay put
    std::vector<CeldaCompacta> celdas_;
};

Solucion LeerSolucion(const std::filesystem::path& carpeta);
class Tabla;
// The current row of an open SOLUC.
CeldaSoluc CeldaActual(const Tabla& soluc);
