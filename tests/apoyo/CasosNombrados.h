#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

// Parameterised cases named by their description, so that each case is its own result and can be run alone
// (--gtest_filter, ctest -R).

// The description as a test name: its words joined, each begun in capitals, accents and punctuation dropped
// ("SOLUC vacía, al importar" gives "SOLUCVaciaAlImportar"); a table's name stays as it is.
std::string NombreDeCaso(std::string_view descripcion);

// The name generator of INSTANTIATE_TEST_SUITE_P: a case given as text is named by it, any other by its
// member `nombre`.
struct PorSuNombre {
    template <class Caso> std::string operator()(const ::testing::TestParamInfo<Caso>& caso) const
    {
        if constexpr (std::is_convertible_v<Caso, std::string_view>)
            return NombreDeCaso(caso.param);
        else
            return NombreDeCaso(caso.param.nombre);
    }
};
