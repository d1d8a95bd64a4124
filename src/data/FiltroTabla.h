#pragma once
// How localizar and filtrar compare a field of each row with a value.
#include "data/DbfFormato.h"

#include <string>
#include <string_view>

// One field compared with one value.
struct Criterio {
    const CampoDbf* campo = nullptr;
    std::string texto;      // character fields: the value without trailing blanks; others but numbers: its text
    double numero = 0;      // number fields
    bool vacio = false;     // number fields: the empty value, which matches empty fields only
    bool imposible = false; // a value longer than a character field can hold
};

// The field compared with the value as the user wrote it; Error when the value cannot be one of the
// field's type (the table's name goes in the message).
Criterio CriterioDe(const CampoDbf& campo, std::string_view valor, const std::string& tabla);
// Whether the record's field equals the criterion's value.
bool Cumple(const Criterio& criterio, const char* registro);
// The stored bytes a character field holds when it equals the criterion: its text blank-padded to the width.
std::string Relleno(const Criterio& criterio);

// The filter of a table: the rows whose field equals the value. One on a character field is walked in
// that field's index, by the stored bytes it keeps.
struct Filtro {
    explicit Filtro(Criterio criterioFiltro);

    bool indexado() const { return criterio.campo->clase == ClaseCampo::Caracter; }

    Criterio criterio;
    std::string clave; // indexado(): the stored bytes the filter keeps
};
