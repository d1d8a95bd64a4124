/*
 * Test helpers for driving the export code. InteraccionFalsa stands in for the user: it records
 * every message, question and busy call, and answers from queues that fall back to OK or cancel
 * when empty. Other helpers build XML envelopes and sections, raw table bytes and tables, and read
 * tables back as UTF-8 text rows. EntornoExportacion writes an envelope into its temporary folder,
 * loads it as the document, builds a context, runs one step and reads back the table it wrote.
 * EjecucionExportacion runs the whole export, queuing the school's files for the file dialogs.
 */
#include "apoyo/Apoyo.h"

#include "base/Error.h"
#include "data/Tabla.h"
#include "export/Cursos.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Only Error is caught, so any other exception still reaches the test.
std::string MensajeDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const Error& e) {
        return e.what();
    }
    return "(sin error)";
}

void EscribirFichero(const fs::path& ruta, const std::string& contenido)
{
    // Binary mode writes the text byte for byte, with no newline translation on Windows, and
    // replaces any earlier file.
    std::ofstream salida(ruta, std::ios::binary);
    salida << contenido;
}

std::string LeerFichero(const fs::path& ruta)
{
    std::ifstream entrada(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

void InteraccionFalsa::mensaje(const std::string& texto, TipoMensaje tipo)
{
    mensajes.push_back({texto, tipo});
}

// The question text is ignored; answers are used first in, first out, and an empty queue answers
// OK.
bool InteraccionFalsa::preguntar(const std::string& titulo, const std::string&)
{
    preguntas.push_back(titulo);
    if (respuestas.empty()) return true;
    const bool respuesta = respuestas.front();
    respuestas.pop_front();
    return respuesta;
}

// The dialog kind is ignored; an empty queue gives nothing, the same as a queued cancel.
std::optional<fs::path> InteraccionFalsa::elegirFichero(DialogoFichero)
{
    if (ficheros.empty()) return std::nullopt;
    auto fichero = ficheros.front();
    ficheros.pop_front();
    return fichero;
}

// The calls come in the order a user's actions would raise them: the form shown, the grid entered,
// the button pressed.
void AceptarCursos(ControlCursos& cursos)
{
    cursos.FormShow();
    cursos.CursosTDBGridEnter();
    cursos.BitBtn1Click();
}

void ElegirPrimerMarco(Plantillas& plantillas)
{
    plantillas.FormActivate();
    plantillas.FormClose({0});
}

// For example, key "6003" gets BCT and course 1, "6002" gets ESO and course 2, and every other key
// gets ESO and course 1.
void DarNiveles(ControlCursos& cursos)
{
    cursos.FormShow();
    for (std::size_t i = 0; i < cursos.numFilas(); ++i) {
        const std::string clave = cursos.fila(i).clave;
        cursos.fijarNivel(i, clave == "6003" ? "BCT" : "ESO");
        cursos.fijarCurso(i, clave == "6002" ? "2" : "1");
    }
    cursos.BitBtn1Click();
}

// The count is taken before the callback runs, so a test can check it even when the callback
// throws.
void InteraccionFalsa::mostrarCursos(ControlCursos& cursos)
{
    ++vecesCursos;
    alMostrarCursos(cursos);
}

void InteraccionFalsa::mostrarMarcos(Plantillas& plantillas)
{
    ++vecesMarcos;
    alMostrarMarcos(plantillas);
}

// A call with true adds one and a call with false takes one away, so balanced calls bring it back
// to 0.
void InteraccionFalsa::ocupado(bool activo)
{
    nivelOcupado += activo ? 1 : -1;
}

// Only a whole text equal to texto counts; a message that merely contains it does not.
bool InteraccionFalsa::mostro(const std::string& texto) const
{
    for (const auto& m : mensajes)
        if (m.texto == texto) return true;
    return false;
}

std::string SobreSeneca(const std::string& secciones)
{
    // The sections go in as given, so an empty text gives an envelope with an empty BLOQUE_DATOS.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><BLOQUE_DATOS>" + secciones +
           "</BLOQUE_DATOS></SERVICIO>\n";
}

Filas FilasTabla(const fs::path& carpeta, std::string_view nombre)
{
    // The table is opened with shared access, and each field is read as text in the table's
    // Windows-1252 and turned into UTF-8.
    Tabla tabla = Tabla::abrir(carpeta, nombre, Acceso::Compartido);
    Filas filas;
    for (tabla.primero(); !tabla.fin(); tabla.siguiente()) {
        Fila fila;
        for (const Campo& campo : tabla.campos())
            fila.push_back(AnsiAUtf8(tabla.texto(campo.nombre)));
        filas.push_back(fila);
    }
    return filas;
}

std::vector<std::string> Columna(const Filas& filas, std::size_t campo)
{
    std::vector<std::string> valores;
    // at() throws when a row has fewer fields than campo + 1.
    for (const Fila& fila : filas)
        valores.push_back(fila.at(campo));
    return valores;
}

std::vector<std::string> CamposTabla(const fs::path& carpeta, std::string_view nombre)
{
    const Tabla tabla = Tabla::abrir(carpeta, nombre, Acceso::Compartido);
    std::vector<std::string> campos;
    for (const Campo& campo : tabla.campos())
        campos.push_back(campo.nombre + " " + campo.tipo + (campo.tipo == 'C' ? std::to_string(campo.ancho) : ""));
    return campos;
}

void EntornoExportacion::cargarSeneca(const std::string& secciones)
{
    // Each call overwrites seneca.xml and replaces the loaded document.
    const fs::path ruta = carpeta / "seneca.xml";
    EscribirFichero(ruta, SobreSeneca(secciones));
    seneca = FicheroIntercambio::leer(ruta);
}

void EntornoExportacion::cargarPlanificacion(const std::string& secciones)
{
    const fs::path ruta = carpeta / "planificacion.xml";
    EscribirFichero(ruta, SobreSeneca(secciones));
    planificacion = FicheroIntercambio::leer(ruta);
}

ContextoExportacion EntornoExportacion::contexto()
{
    // Without a loaded document an empty envelope is loaded first, so the dereference below always
    // has a value; the folder serves as both paths.
    if (!seneca) cargarSeneca("");
    return ContextoExportacion{carpeta.ruta(), carpeta.ruta(), senematerias, sesion, interaccion, *seneca,
                               planificacion ? *planificacion : *seneca};
}

Filas EntornoExportacion::exportar(const std::string& secciones,
                                   const std::function<void(ContextoExportacion&)>& paso, std::string_view tabla)
{
    // The Séneca document is always reloaded from secciones, while a planning document loaded
    // earlier stays.
    cargarSeneca(secciones);
    ContextoExportacion ctx = contexto();
    paso(ctx);
    return FilasTabla(carpeta.ruta(), tabla);
}

FinTraspaso EjecucionExportacion::exportar()
{
    return EjecutarExportacion(sesion, usuario, qtemp(), fs::path(DIR_BIN) / "SENEMATERIAS.DBF");
}

FinTraspaso EjecucionExportacion::exportar(const fs::path& centro)
{
    // The queue is replaced, so the first file dialog gets seneca.xml and the second
    // planificacion.xml.
    usuario.ficheros = {centro / "seneca.xml", centro / "planificacion.xml"};
    return exportar();
}

std::vector<std::string> EjecucionExportacion::textos() const
{
    std::vector<std::string> textos;
    for (const auto& m : usuario.mensajes)
        textos.push_back(m.texto);
    return textos;
}

void CrearTablaPrueba(const fs::path& carpeta, std::string_view nombre, const std::vector<Campo>& campos,
                      const Filas& filas)
{
    Tabla tabla = Tabla::crear(carpeta, nombre, campos);
    for (const auto& fila : filas) {
        tabla.agregar();
        // Values beyond the last field are ignored, and fields past the end of a short row are
        // left unset.
        for (std::size_t i = 0; i < fila.size() && i < campos.size(); ++i)
            tabla.fijar(campos[i].nombre, Utf8AAnsi(fila[i]));
        tabla.grabar();
    }
    tabla.cerrar();
}

std::string Ansi(const char* utf8)
{
    return Utf8AAnsi(utf8);
}

// For example, valor 0x0102 with bytes 2 gives "\x02\x01"; bytes of the value above the count
// asked for are dropped.
std::string BytesLe(std::uint64_t valor, int bytes)
{
    std::string texto;
    for (int i = 0; i < bytes; ++i)
        texto += static_cast<char>((valor >> (8 * i)) & 0xFF);
    return texto;
}

std::string BytesDbf(unsigned char version, const std::vector<Campo>& campos,
                     const std::vector<std::string>& registros, std::size_t extra)
{
    // Version 0x04 moves the descriptors to 68 and makes each one 48 bytes long. The record length
    // starts at 1 for the deletion mark, so fields 10 and 5 wide give 16.
    const bool nivel7 = version == 0x04;
    const std::size_t inicio = nivel7 ? 68 : 32;
    const std::size_t tamano = nivel7 ? 48 : 32;
    std::size_t largoRegistro = 1;
    for (const auto& c : campos)
        largoRegistro += static_cast<std::size_t>(c.ancho);
    // Header length: 32 + 32 per field + 1 closing byte + extra; with two fields that is 97 (165
    // for Level 7), and the extra bytes stay zero.
    std::string bytes(inicio + tamano * campos.size() + 1 + extra, '\0');
    bytes[0] = static_cast<char>(version);
    bytes.replace(1, 3, "\x7C\x01\x1F");
    // Record count in 4 bytes at offset 4, header length (extra included) in 2 bytes at 8, record
    // length in 2 bytes at 10.
    bytes.replace(4, 4, BytesLe(registros.size(), 4));
    bytes.replace(8, 2, BytesLe(bytes.size(), 2));
    bytes.replace(10, 2, BytesLe(largoRegistro, 2));
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const std::size_t d = inicio + tamano * i;
        bytes.replace(d, campos[i].nombre.size(), campos[i].nombre);
        // The type sits at byte 11 and the width at 16 of each descriptor, or at 32 and 33 for
        // Level 7; the decimals follow the width.
        const std::size_t tipo = nivel7 ? 32 : 11;
        const std::size_t ancho = nivel7 ? 33 : 16;
        bytes[d + tipo] = campos[i].tipo;
        bytes[d + ancho] = static_cast<char>(campos[i].ancho);
        bytes[d + ancho + 1] = static_cast<char>(campos[i].decimales);
    }
    // This byte closes the descriptors, just before any extra bytes.
    bytes[inicio + tamano * campos.size()] = '\x0D';
    for (const auto& r : registros) {
        // A record of the wrong length fails the test without stopping it, and is still appended
        // as given.
        EXPECT_EQ(r.size(), largoRegistro);
        bytes += r;
    }
    return bytes + '\x1A';
}

std::string DatoXml(const std::string& nombre, const std::string& valor)
{
    // Name and value are written with no escaping.
    return "<dato nombre_dato=\"" + nombre + "\">" + valor + "</dato>";
}

std::string RegistroXml(const std::vector<std::string>& valores)
{
    std::string xml = "<grupo_datos seq=\"REGISTRO\">";
    for (std::size_t i = 0; i < valores.size(); ++i)
        xml += DatoXml("D" + std::to_string(i + 1), valores[i]);
    return xml + "</grupo_datos>";
}

std::string SeccionXml(const std::string& seq, const std::vector<std::string>& registros)
{
    std::string xml = "<grupo_datos seq=\"" + seq + "\">";
    for (const std::string& registro : registros)
        xml += registro;
    return xml + "</grupo_datos>";
}

int XmllintHtml(const std::filesystem::path& fichero)
{
    int quejas = 0;
    // The callback counts every error and warning the parser reports; a lambda that captures
    // nothing converts to the plain function pointer libxml2 needs.
    xmlSetStructuredErrorFunc(&quejas, [](void* contador, xmlErrorPtr) { ++*static_cast<int*>(contador); });
    const std::u8string ruta = fichero.u8string();
    // The UTF-8 form of the path keeps names with accents readable; HTML_PARSE_NONET keeps the
    // parser off the network.
    xmlDoc* doc = htmlReadFile(reinterpret_cast<const char*>(ruta.c_str()), nullptr, HTML_PARSE_NONET);
    // The handler is reset before returning, so later libxml2 calls do not write into quejas once
    // it is gone.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // A file that gives no document counts as one more complaint, so an unreadable page never
    // gives 0.
    if (doc == nullptr) ++quejas;
    xmlFreeDoc(doc);
    return quejas;
}
