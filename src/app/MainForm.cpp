/*
 * Builds the fixed-size main window and hands its events to ControlPrincipal, which drives it back
 * through the VistaPrincipal hooks. Clicks on the two direction panels' OK buttons go to
 * BExportarClick and BImportarClick. The export and import runs are given to ControlPrincipal as
 * two functions, and those runs talk to the user through interaccion_. The first showing centres
 * the window outside integrated mode and may defer FormShow. Closing calls terminar, and the host
 * window's destruction reaches ControlPrincipal through the Incrustacion signal.
 */
#include "app/MainForm.h"

#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "app/Incrustacion.h"
#include "export/Exportacion.h"
#include "import/Importacion.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <string>
#include <vector>

namespace {

namespace Lugar = LugarPrincipal;

QPushButton* BotonPrincipal(const char* nombre, const QString& texto, QWidget* padre, const Rectangulo& lugar)
{
    auto* boton = Boton(nombre, texto, padre, lugar);
    // Enter presses the button that has the focus, as Space does.
    boton->setAutoDefault(true);
    return boton;
}

// One direction's panel: its title and its "OK" button, which starts the run.
QPushButton* PanelDireccion(QWidget* lienzo, const Rectangulo& lugar, const QString& titulo,
                            const Rectangulo& lugarTitulo, const char* boton)
{
    // The panel carries the direction's gradient; the title and the button are placed inside it,
    // in the panel's own coordinates.
    auto* panel = Panel(Degradados::kDireccion, lienzo, lugar);
    auto* texto = Etiqueta("", titulo, panel, lugarTitulo);
    texto->setFont(Fuente("Arial", 16, true));
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* ok = BotonPrincipal(boton, TextosPrincipal::kOk, panel, Lugar::kBotonDireccion);
    ok->setIcon(IconoVisto());
    return ok;
}

// QString::toStdString yields UTF-8, so ControlPrincipal receives the arguments as UTF-8 strings.
std::vector<std::string> Utf8(const QStringList& textos)
{
    std::vector<std::string> utf8;
    for (const QString& texto : textos)
        utf8.push_back(texto.toStdString());
    return utf8;
}

} // namespace

// Members are built in declaration order (carpetas_, incrustacion_, control_, interaccion_). The
// run functions given to control_ capture this and use interaccion_, which does not exist yet;
// they are only stored here and run later, on a click. interaccion_ is built after control_, so
// control_.sesion() already exists for it.
TMForm::TMForm(const QStringList& parametros, Carpetas carpetas, Incrustacion& incrustacion, QWidget* parent)
    : QWidget(parent), carpetas_(std::move(carpetas)), incrustacion_(incrustacion),
      control_(Utf8(parametros), carpetas_.programa, *this,
               {[this] {
                    return EjecutarExportacion(control_.sesion(), interaccion_, carpetas_.trabajo,
                                               RutaSenematerias(carpetas_.programa));
                },
                [this] { return EjecutarImportacion(control_.sesion(), interaccion_, carpetas_.trabajo); }}),
      interaccion_(this, control_.sesion(), carpetas_.trabajo)
{
    // The widgets exist before FormCreate, so ControlPrincipal can act on them through the view
    // hooks.
    construir();
    connect(&incrustacion_, &Incrustacion::anfitrionCerrado, this, [this] { control_.anfitrionCerrado(); });
    control_.FormCreate();
}

TMForm::~TMForm() = default;

void TMForm::construir()
{
    setObjectName("MForm");
    setWindowTitle(TextosPrincipal::kTitulo);
    setProperty("temaAyuda", TemaAyuda::Principal);
    // Only a title and a close button; with the fixed size below, the user cannot resize or
    // maximise the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TamanoQt(Lugar::kVentana));
    setFont(FuenteVentanas());
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, ColorQt(Colores::kAzulGris));
    setPalette(fondo);
    setAutoFillBackground(true);

    lienzo_ = new QWidget(this);
    // The canvas has the designed size and holds every widget; resizeEvent keeps it centred when
    // the window grows larger, as an attached window can.
    lienzo_->setGeometry(RectQt(Lienzo(Lugar::kVentana)));

    bExportar_ =
        PanelDireccion(lienzo_, Lugar::kExportar, TextosPrincipal::kExportar, Lugar::kTituloExportar, "BExportar");
    connect(bExportar_, &QPushButton::clicked, this, [this] { control_.BExportarClick(); });
    bImportar_ =
        PanelDireccion(lienzo_, Lugar::kImportar, TextosPrincipal::kImportar, Lugar::kTituloImportar, "BImportar");
    connect(bImportar_, &QPushButton::clicked, this, [this] { control_.BImportarClick(); });

    auto* banda = Panel(Degradados::kBanda, lienzo_, Lugar::kBanda);
    auto* salir = BotonPrincipal("BSalir", TextosPrincipal::kSalir, banda, Lugar::kSalir);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    auto* ayuda = BotonPrincipal("Button1", TextosPrincipal::kAyuda, banda, Lugar::kAyuda);
    connect(ayuda, &QPushButton::clicked, this, [this] { control_.Button1Click(); });
    auto* version = new QLabel(TextosPrincipal::kVersion, banda);
    version->setObjectName("LabelVersion");
    version->setFont(Negrita(font()));
    version->setStyleSheet(EstiloTexto(Colores::kRojo));
    version->move(PuntoQt(Lugar::kVersion));
    version->adjustSize();
}

void TMForm::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Later showings, after a hide or a minimise, neither re-centre the window nor call FormShow
    // again.
    if (mostrado_) return;
    mostrado_ = true;
    // An attached window is placed by its host, so only a free window is centred on the available
    // area of its screen.
    if (!control_.sesion().integrado()) {
        if (QScreen* pantalla = screen()) {
            QRect marco = frameGeometry();
            marco.moveCenter(pantalla->availableGeometry().center());
            move(marco.topLeft());
        }
    }
    // A zero-delay timer runs FormShow from the event loop, after the showing has finished.
    if (control_.pideModoIntegrado()) QTimer::singleShot(0, this, [this] { control_.FormShow(); });
}

void TMForm::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    // Centres the canvas and never pushes it past the top left. For example, a window 100 pixels
    // wider than kVentana moves the canvas 50 pixels right; a narrower one leaves it at 0.
    lienzo_->move(std::max(0, (width() - Lugar::kVentana.ancho) / 2),
                  std::max(0, (height() - Lugar::kVentana.alto) / 2));
}

void TMForm::closeEvent(QCloseEvent* evento)
{
    // The close is always accepted; terminar then decides how the program ends.
    evento->accept();
    control_.terminar();
}

void TMForm::incrustar(std::uint32_t anfitrion)
{
    incrustacion_.incrustar(*this, anfitrion);
}

void TMForm::mostrarError(const std::string& texto)
{
    QMessageBox caja(QMessageBox::Critical, kTituloAplicacion, QString::fromStdString(texto), QMessageBox::Ok,
                     isVisible() ? DuenoDeDialogo(this) : nullptr);
    caja.setObjectName("CajaError");
    caja.setTextFormat(Qt::PlainText);
    PrepararDialogo(caja, this);
    caja.exec();
}

void TMForm::abrirAyuda(int tema)
{
    MostrarAyuda(tema);
}

void TMForm::desactivarDirecciones()
{
    bExportar_->setEnabled(false);
    bImportar_->setEnabled(false);
}

bool TMForm::reintentar(const std::string& pregunta, const std::string& error)
{
    QMessageBox caja(QMessageBox::Critical, kTituloAplicacion, QString::fromStdString(pregunta),
                     QMessageBox::Retry, isVisible() ? DuenoDeDialogo(this) : nullptr);
    caja.setObjectName("CajaIni");
    caja.setTextFormat(Qt::PlainText);
    caja.setInformativeText(QString::fromStdString(error));
    QPushButton* salir = caja.addButton(TextosCajas::kTerminarSinDejarlo, QMessageBox::RejectRole);
    caja.setDefaultButton(QMessageBox::Retry);
    caja.setEscapeButton(salir);
    // An abandoned run makes ejecutarModal throw; that counts as not retrying.
    try {
        interaccion_.ejecutarModal(caja);
    } catch (const std::exception&) {
        return false;
    }
    // Closing the box in any other way, Escape included, counts as not retrying.
    return caja.clickedButton() == caja.button(QMessageBox::Retry);
}
