#include "app/MainForm.h"

#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "app/Incrustacion.h"
#include "base/ErrorSistema.h"
#include "comun/ModoIntegrado.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// Where every part of the fixed-size window lies, in pixels.
namespace Lugar {
constexpr QSize kVentana(632, 266);
constexpr QRect kExportar(0, 0, 315, 169);
constexpr QRect kTituloExportar(24, 24, 265, 57);
constexpr QRect kImportar(316, 0, 317, 169);
constexpr QRect kTituloImportar(8, 24, 305, 57);
constexpr QRect kBotonDireccion(96, 120, 89, 25);
constexpr QRect kBanda(0, 168, 633, 97);
constexpr QRect kSalir(271, 32, 89, 25);
constexpr QRect kAyuda(278, 67, 75, 19);
constexpr QPoint kVersion(8, 72);
} // namespace Lugar

QPushButton* BotonPrincipal(const char* nombre, const QString& texto, QWidget* padre, const QRect& lugar)
{
    auto* boton = Boton(nombre, texto, padre, lugar);
    // Enter presses the button that has the focus, as Space does.
    boton->setAutoDefault(true);
    return boton;
}

// One direction's panel: its title and its "OK" button, which starts the run.
QPushButton* PanelDireccion(QWidget* lienzo, const QRect& lugar, const QString& titulo, const QRect& lugarTitulo,
                            const char* boton)
{
    auto* panel = Panel(Degradados::kDireccion, lienzo, lugar);
    auto* texto = Etiqueta("", titulo, panel, lugarTitulo);
    texto->setFont(Fuente("Arial", 16, true));
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* ok = BotonPrincipal(boton, TextosPrincipal::kOk, panel, Lugar::kBotonDireccion);
    ok->setIcon(IconoVisto());
    return ok;
}

} // namespace

TMForm::TMForm(QStringList parametros, Carpetas carpetas, Incrustacion& incrustacion, QWidget* parent)
    : QWidget(parent), parametros_(std::move(parametros)), carpetas_(std::move(carpetas)),
      incrustacion_(incrustacion), interaccion_(this, sesion_, carpetas_.trabajo)
{
    construir();
    FormCreate();
}

TMForm::~TMForm() = default;

std::filesystem::path TMForm::ficheroIni() const
{
    return FicheroIni(carpetas_.programa);
}

void TMForm::construir()
{
    setObjectName("MForm");
    setWindowTitle(TextosPrincipal::kTitulo);
    setProperty("temaAyuda", TemaAyuda::Principal);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Lugar::kVentana);
    setFont(FuenteVentanas());
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Colores::kAzulGris);
    setPalette(fondo);
    setAutoFillBackground(true);

    lienzo_ = new QWidget(this);
    lienzo_->setGeometry(QRect(QPoint(0, 0), Lugar::kVentana));

    bExportar_ =
        PanelDireccion(lienzo_, Lugar::kExportar, TextosPrincipal::kExportar, Lugar::kTituloExportar, "BExportar");
    connect(bExportar_, &QPushButton::clicked, this, &TMForm::BExportarClick);
    bImportar_ =
        PanelDireccion(lienzo_, Lugar::kImportar, TextosPrincipal::kImportar, Lugar::kTituloImportar, "BImportar");
    connect(bImportar_, &QPushButton::clicked, this, &TMForm::BImportarClick);

    auto* banda = Panel(Degradados::kBanda, lienzo_, Lugar::kBanda);
    auto* salir = BotonPrincipal("BSalir", TextosPrincipal::kSalir, banda, Lugar::kSalir);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    auto* ayuda = BotonPrincipal("Button1", TextosPrincipal::kAyuda, banda, Lugar::kAyuda);
    connect(ayuda, &QPushButton::clicked, this, &TMForm::Button1Click);
    auto* version = new QLabel(TextosPrincipal::kVersion, banda);
    version->setObjectName("LabelVersion");
    version->setFont(Negrita(font()));
    version->setStyleSheet("color: red;");
    version->move(Lugar::kVersion);
    version->adjustSize();
}

void TMForm::FormCreate()
{
    sesion_.resultadoTraspaso = 0;
    connect(&incrustacion_, &Incrustacion::anfitrionCerrado, this, &TMForm::anfitrionCerrado);
    if (!pideModoIntegrado()) return;
    try {
        incrustacion_.incrustar(*this, LeerIdentificadorVentana(parametros_.at(1)));
        sesion_.modoIntegrado = static_cast<int>(parametros_.size());
    } catch (const std::exception& e) {
        // Not attached: the window keeps its border and no result code is written at close.
        mostrarError(QString::fromStdString(MensajeError(e)));
    }
}

void TMForm::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (mostrado_) return;
    mostrado_ = true;
    if (!sesion_.integrado()) {
        if (QScreen* pantalla = screen()) {
            QRect marco = frameGeometry();
            marco.moveCenter(pantalla->availableGeometry().center());
            move(marco.topLeft());
        }
    }
    // The direction runs once the window is on screen; the count of parameters alone decides it.
    if (pideModoIntegrado()) QTimer::singleShot(0, this, &TMForm::FormShow);
}

void TMForm::FormShow()
{
    switch (DireccionPedida(parametros_.at(0).toStdString())) {
    case Direccion::Importar:
        BImportarClick();
        break;
    case Direccion::Exportar:
        BExportarClick();
        break;
    case Direccion::Ninguna:
        break;
    }
}

void TMForm::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    lienzo_->move(std::max(0, (width() - Lugar::kVentana.width()) / 2),
                  std::max(0, (height() - Lugar::kVentana.height()) / 2));
}

void TMForm::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    terminar();
}

void TMForm::BExportarClick()
{
    ejecutar(TemaAyuda::Principal, [this] {
        return EjecutarExportacion(sesion_, interaccion_, carpetas_.trabajo, RutaSenematerias(carpetas_.programa));
    });
}

void TMForm::BImportarClick()
{
    ejecutar(TemaAyuda::Importar,
             [this] { return EjecutarImportacion(sesion_, interaccion_, carpetas_.trabajo); });
}

void TMForm::Button1Click()
{
    MostrarAyuda(TemaAyuda::Contenido);
}

void TMForm::ejecutar(int temaAyuda, const std::function<FinTraspaso()>& traspaso)
{
    // F1 in the run's windows, and in this one while it runs, opens the run's own help.
    setProperty("temaAyuda", temaAyuda);
    std::optional<FinTraspaso> resultado;
    try {
        resultado = traspaso();
    } catch (const std::exception& e) {
        if (!terminado_) mostrarError(QString::fromStdString(MensajeError(e)));
    }
    setProperty("temaAyuda", TemaAyuda::Principal);
    if (!resultado) return;
    const TrasTraspaso despues = DecidirTrasTraspaso(*resultado, sesion_.integrado());
    if (despues.desactivarBotones) {
        bExportar_->setEnabled(false);
        bImportar_->setEnabled(false);
    }
    if (despues.cerrar) close();
}

void TMForm::terminar()
{
    if (terminado_) return;
    terminado_ = true;
    // Started with two parameters, the program is someone's integrated run: whatever happened, the
    // caller reads the code of this process, never one left by an earlier run.
    const int estado = pideModoIntegrado() ? dejarResultado() : 0;
    emit programaTerminado(estado);
}

int TMForm::dejarResultado()
{
    for (;;) {
        try {
            DejarResultado(carpetas_.programa, sesion_.resultadoTraspaso);
            return 0;
        } catch (const std::exception& e) {
            if (!reintentarEscritura(QString::fromStdString(MensajeError(e)))) {
                std::fprintf(stderr, "%s\n", MensajeError(e).c_str());
                return 1;
            }
        }
    }
}

bool TMForm::reintentarEscritura(const QString& error)
{
    // The caller waits for this process to end: every answer, and the loss of its window, ends it.
    if (sinAnfitrion_) return false;
    const QString ini = QFile::decodeName(QByteArray::fromStdString(ficheroIni().string()));
    QMessageBox caja(QMessageBox::Critical, kTituloAplicacion,
                     QString::fromStdString(TextosCajas::ResultadoNoDejado(ini.toStdString())), QMessageBox::Retry,
                     isVisible() ? DuenoDeDialogo(this) : nullptr);
    caja.setObjectName("CajaIni");
    caja.setTextFormat(Qt::PlainText);
    caja.setInformativeText(error);
    QPushButton* salir = caja.addButton(TextosCajas::kTerminarSinDejarlo, QMessageBox::RejectRole);
    caja.setDefaultButton(QMessageBox::Retry);
    caja.setEscapeButton(salir);
    try {
        interaccion_.ejecutarModal(caja);
    } catch (const std::exception&) {
        return false;
    }
    return caja.clickedButton() == caja.button(QMessageBox::Retry);
}

void TMForm::anfitrionCerrado()
{
    sinAnfitrion_ = true;
    // Closes the dialogs of a run, or the question about Quintara.ini, which then ends the program.
    interaccion_.abandonar();
    terminar();
}

void TMForm::mostrarError(const QString& texto)
{
    QMessageBox caja(QMessageBox::Critical, kTituloAplicacion, texto, QMessageBox::Ok,
                     isVisible() ? DuenoDeDialogo(this) : nullptr);
    caja.setObjectName("CajaError");
    caja.setTextFormat(Qt::PlainText);
    PrepararDialogo(caja, this);
    caja.exec();
}
