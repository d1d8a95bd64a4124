/*
 * Turns a user's value into a Criterio for one field and tests stored records against it.
 * Character fields compare raw stored bytes, numeric fields compare by value, and the other types
 * compare the field's text. Relleno and Filtro give character criteria the blank-padded key that
 * an index lookup uses.
 */
#include "data/FiltroTabla.h"

#include "text/Texto.h"

#include <cstring>
#include <utility>

Criterio CriterioDe(const CampoDbf& campo, std::string_view valor, const std::string& tabla)
{
    Criterio criterio;
    criterio.campo = &campo;
    const ClaseCampo clase = campo.clase;
    if (clase == ClaseCampo::Caracter) {
        criterio.texto = QuitaBlancosDer(std::string(valor));
        // A value longer than the field can never be stored there, so Cumple returns false without
        // reading the record.
        criterio.imposible = criterio.texto.size() > static_cast<std::size_t>(campo.campo.ancho);
    } else if (EsNumerico(clase)) {
        // A blank value becomes the empty criterion, which matches only empty fields.
        criterio.vacio = QuitaBlancos(std::string(valor)).empty();
        if (!criterio.vacio && !LeerNumero(valor, criterio.numero))
            ValorNoValido(campo, valor,
                          clase == ClaseCampo::EnteroBE || clase == ClaseCampo::EnteroLE ? "entero" : "numérico",
                          tabla);
    } else if (clase == ClaseCampo::Logico) {
        char logico = ' ';
        if (!LeerLogico(valor, logico)) ValorNoValido(campo, valor, "lógico", tabla);
        // A space after reading means no value, kept as empty text.
        criterio.texto = logico == ' ' ? "" : std::string(1, logico);
    } else {
        criterio.texto = QuitaBlancos(std::string(valor));
    }
    return criterio;
}

bool Cumple(const Criterio& criterio, const char* registro)
{
    const CampoDbf& campo = *criterio.campo;
    const char* bytes = registro + campo.desplazamiento;
    const auto ancho = static_cast<std::size_t>(campo.campo.ancho);
    if (criterio.imposible) return false;
    if (campo.clase == ClaseCampo::Caracter) {
        const std::size_t largo = criterio.texto.size();
        // The bytes must start with the text and be blank for the rest of the width. E.g. width 5
        // and text "AB" match stored "AB   " but not "ABC  ".
        if (std::memcmp(bytes, criterio.texto.data(), largo) != 0) return false;
        for (std::size_t i = largo; i < ancho; ++i)
            if (bytes[i] != ' ') return false;
        return true;
    }
    const std::string_view valor(bytes, ancho);
    if (EsNumerico(campo.clase)) {
        if (criterio.vacio) return CampoVacio(campo, valor);
        double numero = 0;
        // Stored text is read as a number and compared exactly, so stored "  1.50" matches a
        // criterion of 1.5.
        return NumeroCampo(campo, valor, numero) && numero == criterio.numero;
    }
    return TextoCampo(campo, valor) == criterio.texto;
}

std::string Relleno(const Criterio& criterio)
{
    std::string clave = criterio.texto;
    // Pads the text with blanks to the field's width; e.g. "AB" at width 5 becomes "AB   ".
    clave.resize(static_cast<std::size_t>(criterio.campo->campo.ancho), ' ');
    return clave;
}

Filtro::Filtro(Criterio criterioFiltro) : criterio(std::move(criterioFiltro))
{
    if (indexado()) clave = Relleno(criterio);
}
