#include "data/IndiceTabla.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records of two bytes: the deletion mark and a one-letter character field.
const CampoDbf kLetra{.campo = {.nombre = "LETRA", .tipo = 'C', .ancho = 1}, .desplazamiento = 1};

std::vector<std::size_t> Filas(const Indice& indice, const std::string& clave)
{
    const std::vector<std::size_t>* filas = indice.buscar(clave);
    return filas == nullptr ? std::vector<std::size_t>{} : *filas;
}

} // namespace

// Changed and appended rows stay in record order under their new key, and a key left without rows goes.
TEST(IndiceTabla, LasFilasCambiadasYAgregadasQuedanEnOrdenBajoSuClave)
{
    Indices indices;
    const std::string filas = " a b a";
    const Indice& indice = indices.sobre({&kLetra}, filas, 2);
    EXPECT_EQ(Filas(indice, "a"), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(Filas(indice, "b"), (std::vector<std::size_t>{1}));

    indices.cambiar(" a", " b", 2);
    indices.cambiar(" a", " b", 0);
    indices.cambiar(" b", " b", 1);
    EXPECT_EQ(indice.buscar("a"), nullptr);
    EXPECT_EQ(Filas(indice, "b"), (std::vector<std::size_t>{0, 1, 2}));

    indices.agregar(" a", 3);
    EXPECT_EQ(Filas(indice, "a"), (std::vector<std::size_t>{3}));
    EXPECT_EQ(&indices.sobre({&kLetra}, filas, 2), &indice);
}
