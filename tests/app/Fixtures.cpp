/*
 * Builds the test scenarios. Escenario makes a temporary root holding "programa" and
 * "QTEMP/seneca" and copies the DBF in. Programa builds the main window over it; escenario is
 * declared before ventana, so the folders exist when the window is built. The sample files are
 * copied only afterwards, before any run. AbrirExportacion queues the five opening answers, and
 * the remaining helpers isolate settings, read and write files, and read a table column.
 */
#include "Fixtures.h"

#include "base/Error.h"
#include "data/Tabla.h"
#include "text/Texto.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

Escenario::Escenario()
    : programa(fs::path(raiz.path().toStdString()) / "programa"),
      trabajo(fs::path(raiz.path().toStdString()) / "QTEMP"), seneca(trabajo / "seneca")
{
    // raiz is declared first, so it exists before these paths are built; seneca needs trabajo
    // initialised before it.
    fs::create_directories(programa);
    // Creating seneca creates QTEMP too.
    fs::create_directories(seneca);
    fs::copy_file(fs::path(DIR_BIN) / "SENEMATERIAS.DBF", programa / "SENEMATERIAS.DBF");
}

void Escenario::copiarCentro(const std::string& centro)
{
    for (const char* nombre : {"seneca.xml", "planificacion.xml"})
        fs::copy_file(fs::path(EJEMPLOS) / centro / nombre, seneca / nombre, fs::copy_options::overwrite_existing);
}

QString Escenario::fichero(const std::string& nombre) const
{
    return QString::fromStdString((seneca / nombre).string());
}

void IncrustacionFalsa::incrustar(QWidget& ventana, quint32 id)
{
    if (std::find(existentes.begin(), existentes.end(), id) == existentes.end())
        throw Error("No existe ninguna ventana con el identificador " + QString::number(id, 16).toStdString());
    incrustadaEn = id;
    // A known id is recorded and the window becomes a frameless top-level window.
    ventana.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

Programa::Programa(const std::string& centro, QStringList parametros)
    : ventana(std::move(parametros), escenario.carpetas(), incrustacion)
{
    // With an empty centro the "seneca" subfolder stays empty.
    if (!centro.empty()) escenario.copiarCentro(centro);
}

QPushButton* Programa::boton(const char* nombre)
{
    auto* boton = ventana.findChild<QPushButton*>(nombre);
    // qFatal aborts the whole test process.
    if (!boton) qFatal("falta el botón %s", nombre);
    return boton;
}

bool Programa::mostrar()
{
    ventana.show();
    // Waits up to kEspera ms.
    return QTest::qWaitForWindowExposed(&ventana, Contestador::kEspera);
}

Contestador& AbrirExportacion(Contestador& contestador, const Escenario& escenario, const std::string& seneca,
                              const std::string& planificacion)
{
    auto elegir = [&escenario](const QString& titulo, const std::string& nombre) {
        // An empty name cancels that dialog instead of choosing a file.
        return nombre.empty() ? Contestador::cancelarFichero(titulo)
                              : Contestador::elegirFichero(titulo, escenario.fichero(nombre));
    };
    // Order: notice, Séneca prompt, Séneca dialog, planning prompt, planning dialog; the same
    // Contestador is returned so callers can queue more.
    return contestador.luego(Contestador::aceptarMensaje(kAviso))
        .luego(Contestador::aceptarMensaje(kSeneca))
        .luego(elegir(kDialogoSeneca, seneca))
        .luego(Contestador::aceptarMensaje(kPlanificacion))
        .luego(elegir(kDialogoPlanificacion, planificacion));
}

VentanaAyuda* AyudaAbierta()
{
    // The program keeps at most one help window.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (auto* ayuda = qobject_cast<VentanaAyuda*>(ventana)) return ayuda;
    return nullptr;
}

void AislarAjustes()
{
    // Static: one folder for the whole process, shared by every test and kept until exit.
    static QTemporaryDir carpeta;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpeta.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpeta.path());
}

std::string LeerTexto(const fs::path& ruta)
{
    // Binary mode, so the bytes come back without newline translation.
    std::ifstream entrada(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

void EscribirTexto(const fs::path& ruta, const std::string& texto)
{
    std::ofstream salida(ruta, std::ios::binary);
    salida << texto;
}

QStringList Columna(const fs::path& carpeta, const std::string& tabla, const std::string& campo)
{
    QStringList valores;
    Tabla t = Tabla::abrir(carpeta, tabla, Acceso::Compartido);
    // One entry per row in table order, converted from ANSI to UTF-8.
    for (t.primero(); !t.fin(); t.siguiente())
        valores << QString::fromStdString(AnsiAUtf8(t.texto(campo)));
    return valores;
}
