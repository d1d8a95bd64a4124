#pragma once
#include "Contestador.h"
#include "app/Ayuda.h"
#include "app/Incrustacion.h"
#include "app/MainForm.h"
#include "comun/Sesion.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A fresh program folder (SENEMATERIAS.DBF, Quintara.ini) and working folder with its "seneca"
// subfolder, removed at the end.
class Escenario {
public:
    Escenario();
    Carpetas carpetas() const { return {trabajo, programa}; }
    // Copies seneca.xml and planificacion.xml of a sample school into the "seneca" subfolder.
    void copiarCentro(const std::string& centro);
    QString fichero(const std::string& nombre) const; // a file of the "seneca" subfolder
    std::filesystem::path ini() const { return programa / "Quintara.ini"; }

    QTemporaryDir raiz;
    std::filesystem::path programa, trabajo, seneca;
};

// Stands in for the caller's X window: the ids given exist; the test can destroy "the" window.
class IncrustacionFalsa : public Incrustacion {
    Q_OBJECT
public:
    std::vector<quint32> existentes{0x1A2B};
    std::optional<quint32> incrustadaEn;

    void incrustar(QWidget& ventana, quint32 id) override;
    void cerrarAnfitrion() { emit anfitrionCerrado(); }
};

// The desktop program over a fresh Escenario (with a sample school's files when centro is given),
// started with the given parameters (the command line without the program's name); the window is not
// shown yet.
class Programa {
public:
    explicit Programa(const std::string& centro = {}, QStringList parametros = {});
    // The main window's button of that name; the test ends when there is none.
    QPushButton* boton(const char* nombre);
    // Shows the window and waits until it is on screen.
    bool mostrar();

    Escenario escenario;
    IncrustacionFalsa incrustacion;
    TMForm ventana;
};

// The texts of a run's windows that the scenarios answer.
inline const QString kAviso =
    "Debe disponer de 2 ficheros XML. Uno procedente de SÉNECA, y otro de PLANIFICACIÓN.\n"
    "Ambos ficheros deberán estar ubicados en una misma carpeta.";
inline const QString kSeneca = "Seleccione ahora el fichero XML procedente de SÉNECA";
inline const QString kPlanificacion = "Seleccione ahora el fichero XML procedente de PLANIFICACIÓN";
inline const QString kSenecaImportar = "Seleccione ahora el fichero XML procedente de SÉNECA\n"
                                       "que utilizó en su momento para la recogida de datos. ";
inline const QString kDialogoSeneca = "Archivo XML de SÉNECA";
inline const QString kDialogoPlanificacion = "Archivo XML de PLANIFICACIÓN";

// The opening of an export: the notice, then each file asked for and chosen in its dialog (given as a
// file of the "seneca" subfolder; an empty name cancels that dialog).
Contestador& AbrirExportacion(Contestador& contestador, const Escenario& escenario, const std::string& seneca,
                              const std::string& planificacion);

// The help window now open (or closed and not yet destroyed), if any.
VentanaAyuda* AyudaAbierta();

// The user's own settings (the file dialogs' folders) go to a folder of the test, empty at first.
void AislarAjustes();

std::string LeerTexto(const std::filesystem::path& ruta);
void EscribirTexto(const std::filesystem::path& ruta, const std::string& texto);
// One field of every row of a working table, as text (UTF-8).
QStringList Columna(const std::filesystem::path& carpeta, const std::string& tabla, const std::string& campo);
