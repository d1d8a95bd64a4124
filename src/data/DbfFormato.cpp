/*
 * Reads a dBase header into an EstructuraDbf, meaning the record count and length, the raw header
 * bytes and the fields with their offsets and classes. It checks each value against the file, so
 * damage is reported as an Error naming the table. It also builds the header of a new Level 7
 * table from the fields asked for. FormatoDe picks the classic or Level 7 descriptor layout from
 * the version byte. LeerCampos walks the descriptors up to the end mark, and ComprobarRegistros
 * checks that the counted records are there. ActualizarCabecera stamps the date and record count,
 * and EstructuraNivel7 calls it on each header it builds.
 */
#include "data/DbfFormato.h"

#include "base/Error.h"
#include "data/Fichero.h"
#include "data/Octetos.h"
#include "text/Texto.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

// The header of a dBase file and its field descriptors, read and written.

namespace {

constexpr char kFinDescriptores = 0x0D;
// The version byte written into new tables; EsNivel7 recognises it, so they are read back with the
// Level 7 layout.
constexpr unsigned char kVersionNivel7 = 0x04;
// Written at header offset 29 of new tables, with kNombreControlador at offset 32.
constexpr unsigned char kControladorAnsi1252 = 0x57;
constexpr char kNombreControlador[] = "DBWINWE0";
// One less than the 32-byte Level 7 name area, so a written name always keeps at least one zero
// after it.
constexpr std::size_t kMaxNombreNivel7 = 31;
// A character width must fit in the descriptor's single width byte.
constexpr std::size_t kMaxAnchoCaracter = 254;

// Where the header's field descriptors lie and where each keeps the parts of its field, described once for
// reading and writing: the classic layout (dBase III to 5, FoxPro) and that of dBase Level 7.
struct FormatoDescriptor {
    bool nivel7;
    std::size_t primero;     // where the first descriptor starts, after the header's fixed part
    std::size_t largo;       // the bytes of one descriptor
    std::size_t largoNombre; // the name, padded with zeros
    std::size_t tipo;
    std::size_t ancho;
    std::size_t decimales;
};
// Classic: descriptors from byte 32, 32 bytes each, an 11-byte name, the type at 11, the width at
// 16 and the decimals at 17.
constexpr FormatoDescriptor kDescriptorClasico{false, 32, 32, 11, 11, 16, 17};
// Level 7: descriptors from byte 68, 48 bytes each, a 32-byte name, the type at 32, the width at
// 33 and the decimals at 34.
constexpr FormatoDescriptor kDescriptorNivel7{true, 68, 48, 32, 32, 33, 34};

Campo LeerDescriptor(const char* descriptor, const FormatoDescriptor& formato)
{
    Campo campo;
    // strnlen bounds the name to its area, so a name that fills all its bytes with no zero is
    // still read whole; trailing blanks are then trimmed.
    campo.nombre = QuitaBlancos(std::string(descriptor, strnlen(descriptor, formato.largoNombre)));
    campo.tipo = descriptor[formato.tipo];
    // Read as unsigned so widths from 128 to 255 do not come out negative.
    campo.ancho = static_cast<unsigned char>(descriptor[formato.ancho]);
    campo.decimales = static_cast<unsigned char>(descriptor[formato.decimales]);
    return campo;
}

// The descriptor's bytes are zero beforehand, so the rest of the name stays zero.
void EscribirDescriptor(const Campo& campo, char* descriptor, const FormatoDescriptor& formato)
{
    // The name is copied without a bound; EstructuraNivel7 keeps names to 31 characters, so they
    // fit the 32-byte area.
    std::copy(campo.nombre.begin(), campo.nombre.end(), descriptor);
    descriptor[formato.tipo] = campo.tipo;
    descriptor[formato.ancho] = static_cast<char>(campo.ancho);
    descriptor[formato.decimales] = static_cast<char>(campo.decimales);
}

// dBase III/IV/5, dBase Level 7, FoxBASE, FoxPro and Visual FoxPro, with or without memo.
constexpr std::array<unsigned char, 16> kVersiones = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                                      0x63, 0x83, 0x8B, 0x8C, 0xCB, 0xE5, 0xF5, 0xFB};

bool VersionConocida(unsigned char version)
{
    return std::find(kVersiones.begin(), kVersiones.end(), version) != kVersiones.end();
}

bool EsNivel7(unsigned char version)
{
    return version == 0x04 || version == 0x8C;
}

// A type is given a class only with the width that class needs; anything else is Opaco. For
// example, 'I' of width 4 is EnteroBE in Level 7 and EnteroLE otherwise, while 'L' of width 2 is
// Opaco.
ClaseCampo ClaseDe(char tipo, int ancho, bool nivel7)
{
    switch (tipo) {
    case 'C':
        return ClaseCampo::Caracter;
    case 'N':
    case 'F':
        return ClaseCampo::NumeroTexto;
    case 'L':
        return ancho == 1 ? ClaseCampo::Logico : ClaseCampo::Opaco;
    case 'I':
        if (ancho == 4) return nivel7 ? ClaseCampo::EnteroBE : ClaseCampo::EnteroLE;
        break;
    case '+':
        if (ancho == 4 && nivel7) return ClaseCampo::EnteroBE;
        break;
    case 'O':
        if (ancho == 8 && nivel7) return ClaseCampo::DobleBE;
        break;
    case 'B':
        if (ancho == 8 && !nivel7) return ClaseCampo::DobleLE;
        break; // dBase IV's B is a memo
    case 'Y':
        if (ancho == 8) return ClaseCampo::Moneda;
        break;
    case 'D':
        if (ancho == 8) return ClaseCampo::Fecha;
        break;
    case 'T':
        if (ancho == 8) return ClaseCampo::FechaHora;
        break;
    default:
        break;
    }
    return ClaseCampo::Opaco;
}

[[noreturn]] void Danada(const std::string& tabla, const std::string& detalle)
{
    throw Error("La tabla " + tabla + " está dañada: " + detalle);
}

// The layout of the file's field descriptors, once its header is known to be whole and of a known kind.
const FormatoDescriptor& FormatoDe(std::string_view fichero, const std::string& donde)
{
    const std::size_t tamano = fichero.size();
    // The classic minimum of 32 bytes is checked first, so the version byte and the fixed header
    // fields can be read.
    if (tamano < kDescriptorClasico.primero)
        Danada(donde, "la cabecera está incompleta (el fichero mide " + std::to_string(tamano) + " bytes)");
    const auto version = static_cast<unsigned char>(fichero[0]);
    if (!VersionConocida(version)) {
        char codigo[8];
        std::snprintf(codigo, sizeof codigo, "0x%02X", version);
        Danada(donde, std::string("no es un fichero dBase conocido (tipo ") + codigo + ")");
    }
    const FormatoDescriptor& formato = EsNivel7(version) ? kDescriptorNivel7 : kDescriptorClasico;
    // A Level 7 header needs its 68-byte fixed part as well.
    if (tamano < formato.primero)
        Danada(donde, "la cabecera está incompleta (el fichero mide " + std::to_string(tamano) + " bytes)");
    return formato;
}

// The fields that the header describes, each placed after the one before it and the deletion byte.
std::vector<CampoDbf> LeerCampos(std::string_view cabecera, const FormatoDescriptor& formato,
                                 const std::string& donde)
{
    std::vector<CampoDbf> campos;
    std::size_t desplazamiento = 1; // the deletion byte comes first
    for (std::size_t pos = formato.primero;; pos += formato.largo) {
        // Fails when the walk runs off the header before an end mark, or when a descriptor would
        // cross the header's end; the end mark alone may be the header's last byte.
        if (pos >= cabecera.size() || (cabecera[pos] != kFinDescriptores && pos + formato.largo > cabecera.size()))
            Danada(donde, "falta la marca de fin de la descripción de campos");
        if (cabecera[pos] == kFinDescriptores) break;
        CampoDbf campo{LeerDescriptor(cabecera.data() + pos, formato)};
        const std::string numero = std::to_string(campos.size() + 1);
        if (campo.campo.nombre.empty()) Danada(donde, "el campo n.º " + numero + " no tiene nombre");
        if (campo.campo.ancho == 0) Danada(donde, "el campo " + AnsiAUtf8(campo.campo.nombre) + " tiene ancho 0");
        campo.clase = ClaseDe(campo.campo.tipo, campo.campo.ancho, formato.nivel7);
        // Offsets accumulate from 1: widths 10 and 5 give offsets 1 and 11, so records need at
        // least 16 bytes.
        campo.desplazamiento = desplazamiento;
        desplazamiento += static_cast<std::size_t>(campo.campo.ancho);
        campos.push_back(std::move(campo));
    }
    if (campos.empty()) Danada(donde, "no tiene ningún campo");
    return campos;
}

// The records the header counts are all in the file, each opening with its deletion mark: any other byte
// there means the records are not where the header puts them.
void ComprobarRegistros(std::string_view fichero, std::size_t largoCabecera, const EstructuraDbf& estructura,
                        const std::string& donde)
{
    // LeerEstructura has already checked that the header fits in the file and that the record
    // length covers at least the deletion byte and one field, so neither the subtraction nor the
    // division can fail.
    const std::size_t completos = (fichero.size() - largoCabecera) / estructura.longitudRegistro;
    if (estructura.numRegistros > completos)
        Danada(donde, "la cabecera dice " + std::to_string(estructura.numRegistros) +
                          " registros y el fichero solo tiene " + std::to_string(completos) + " completos");
    // Only the counted records are checked; any bytes after them are not examined.
    for (std::size_t i = 0; i < estructura.numRegistros; ++i) {
        const auto marca = static_cast<unsigned char>(fichero[largoCabecera + i * estructura.longitudRegistro]);
        if (marca != ' ' && marca != '*') {
            char codigo[8];
            std::snprintf(codigo, sizeof codigo, "0x%02X", marca);
            Danada(donde, "el registro n.º " + std::to_string(i + 1) + " tiene la marca de borrado " + codigo +
                              " (debe ser un blanco o '*')");
        }
    }
}

[[noreturn]] void CampoNoValido(const Campo& campo, const std::string& tabla, const std::string& motivo)
{
    throw Error("El campo " + AnsiAUtf8(campo.nombre) + " de la tabla " + tabla + " no es válido: " + motivo);
}

// A field asked for in a new table, as a Level 7 table holds it: logical, integer and floating fields have
// one size there, whatever the caller gave.
Campo CampoNivel7(Campo campo, const std::string& tabla)
{
    switch (campo.tipo) {
    case 'C':
        // Character fields keep the caller's width if it is 1 to 254, and their decimals are
        // forced to zero.
        if (campo.ancho < 1 || campo.ancho > static_cast<int>(kMaxAnchoCaracter))
            CampoNoValido(campo, tabla, "el ancho debe ir de 1 a 254");
        campo.decimales = 0;
        return campo;
    case 'L':
        // Logical, integer and floating fields are rebuilt from the name alone, dropping the
        // caller's width and decimals.
        return CampoLogico(campo.nombre);
    case 'I':
        return CampoEntero(campo.nombre);
    case 'F':
        return CampoFlotante(campo.nombre);
    default:
        // Any other type, 'N' included, cannot be created.
        CampoNoValido(campo, tabla, std::string("el tipo '") + campo.tipo + "' no se puede crear");
    }
}

} // namespace

EstructuraDbf LeerEstructura(std::string_view fichero, const std::string& tabla, const std::string& ruta)
{
    const std::string donde = tabla + " (" + ruta + ")";
    const FormatoDescriptor& formato = FormatoDe(fichero, donde);
    EstructuraDbf estructura;
    // The record count is the little-endian 32-bit value at byte 4, the header length the 16-bit
    // value at 8, and the record length the 16-bit value at 10.
    estructura.numRegistros = Le32(fichero.data() + 4);
    const std::size_t largoCabecera = Le16(fichero.data() + 8);
    estructura.longitudRegistro = Le16(fichero.data() + 10);
    // The header must hold at least its fixed part plus the end mark, and must lie wholly inside
    // the file.
    if (largoCabecera < formato.primero + 1 || largoCabecera > fichero.size())
        Danada(donde, "la longitud de cabecera " + std::to_string(largoCabecera) + " no es válida");
    // Descriptors are searched for only within the header's declared length.
    estructura.campos = LeerCampos(fichero.substr(0, largoCabecera), formato, donde);
    const CampoDbf& ultimo = estructura.campos.back();
    const std::size_t sumaCampos = ultimo.desplazamiento + static_cast<std::size_t>(ultimo.campo.ancho);
    // A record may be longer than its fields add up to, but not shorter.
    if (estructura.longitudRegistro < sumaCampos)
        Danada(donde, "los registros miden " + std::to_string(estructura.longitudRegistro) +
                          " bytes y sus campos suman " + std::to_string(sumaCampos));
    ComprobarRegistros(fichero, largoCabecera, estructura, donde);
    estructura.cabecera = std::string(fichero.substr(0, largoCabecera));
    return estructura;
}

EstructuraDbf EstructuraNivel7(const std::vector<Campo>& campos, const std::string& tabla)
{
    if (campos.empty()) throw Error("No se puede crear la tabla " + tabla + " sin campos");
    EstructuraDbf estructura;
    std::set<std::string> nombres;
    std::size_t desplazamiento = 1;
    for (const Campo& pedido : campos) {
        if (pedido.nombre.empty() || pedido.nombre.size() > kMaxNombreNivel7 ||
            pedido.nombre.find('\0') != std::string::npos)
            CampoNoValido(pedido, tabla, "el nombre debe tener de 1 a 31 caracteres");
        // Duplicates are compared in ASCII upper case, so "Nombre" and "NOMBRE" clash.
        if (!nombres.insert(MayusculasAscii(pedido.nombre)).second) CampoNoValido(pedido, tabla, "está repetido");
        const Campo campo = CampoNivel7(pedido, tabla);
        estructura.campos.push_back({campo, ClaseDe(campo.tipo, campo.ancho, true), desplazamiento});
        desplazamiento += static_cast<std::size_t>(campo.ancho);
    }
    const FormatoDescriptor& formato = kDescriptorNivel7;
    // The fixed part, one descriptor per field and the end mark: 3 fields give 68 + 3 × 48 + 1 =
    // 213 bytes.
    const std::size_t largoCabecera = formato.primero + formato.largo * campos.size() + 1;
    // Both lengths are stored in 16-bit header slots.
    if (desplazamiento > 0xFFFF || largoCabecera > 0xFFFF)
        throw Error("La tabla " + tabla + " tiene demasiados campos para un fichero dBase");
    estructura.longitudRegistro = desplazamiento;

    std::string& cabecera = estructura.cabecera;
    // The zero fill gives every unused header byte and the name padding that EscribirDescriptor
    // relies on.
    cabecera.assign(largoCabecera, '\0');
    cabecera[0] = static_cast<char>(kVersionNivel7);
    PonerLe(&cabecera[8], largoCabecera, 2);
    PonerLe(&cabecera[10], estructura.longitudRegistro, 2);
    cabecera[29] = static_cast<char>(kControladorAnsi1252);
    std::memcpy(&cabecera[32], kNombreControlador, sizeof kNombreControlador - 1);
    char* descriptor = &cabecera[formato.primero];
    for (const CampoDbf& campo : estructura.campos) {
        EscribirDescriptor(campo.campo, descriptor, formato);
        descriptor += formato.largo;
    }
    *descriptor = kFinDescriptores;
    // A new table starts with zero records and today's date.
    ActualizarCabecera(cabecera, 0);
    return estructura;
}

void ActualizarCabecera(std::string& cabecera, std::size_t numRegistros)
{
    const std::time_t ahora = std::time(nullptr);
    const std::tm hoy = HoraLocal(ahora);
    cabecera[1] = static_cast<char>(hoy.tm_year); // years since 1900
    // tm_mon counts months from zero, so one is added to store months 1 to 12.
    cabecera[2] = static_cast<char>(hoy.tm_mon + 1);
    cabecera[3] = static_cast<char>(hoy.tm_mday);
    // Stored as the little-endian 32-bit count at byte 4, where LeerEstructura reads it.
    PonerLe(&cabecera[4], numRegistros, 4);
}
