/*
 * A single non-modal help window shows pages from the qrc:/ayuda/ resources. The window is shared
 * through ventanaAbierta. MostrarAyuda reuses that window, or recreates it when the dialog that
 * should own it has changed. FiltroAyuda turns F1 into a topic looked up from the focused window
 * and its parents.
 */
#include "app/Ayuda.h"

#include "app/Apariencia.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// With WA_DeleteOnClose, closing the window deletes it and this pointer turns null, so the next
// request builds a new one.
QPointer<VentanaAyuda> ventanaAbierta;

QUrl PaginaDeTema(int tema)
{
    const std::string_view pagina = PaginaAyuda(tema);
    return QUrl("qrc:/ayuda/" + QString::fromUtf8(pagina.data(), static_cast<qsizetype>(pagina.size())));
}

int TemaDeVentana(QWidget* ventana)
{
    // The nearest widget with a "temaAyuda" property wins. If no ancestor has one, the main topic
    // is used.
    for (QWidget* w = ventana; w; w = w->parentWidget()) {
        const QVariant tema = w->property("temaAyuda");
        if (tema.isValid()) return tema.toInt();
    }
    return TemaAyuda::Principal;
}

} // namespace

VentanaAyuda::VentanaAyuda(QWidget* parent) : QDialog(parent), navegador_(new QTextBrowser(this))
{
    // The pages live in a static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(ayuda);
    setObjectName("VentanaAyuda");
    setWindowTitle("Ayuda de TransZentarPlanif");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(640, 520);

    auto* contenido = new QPushButton("&Contenido", this);
    auto* atras = new QPushButton("&Atrás", this);
    auto* cerrar = new QPushButton("C&errar", this);
    connect(contenido, &QPushButton::clicked, this, [this] { mostrarTema(TemaAyuda::Contenido); });
    connect(atras, &QPushButton::clicked, navegador_, &QTextBrowser::backward);
    // Atrás is enabled only while the browser has a page to go back to.
    connect(navegador_, &QTextBrowser::backwardAvailable, atras, &QPushButton::setEnabled);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    atras->setEnabled(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(contenido);
    botones->addWidget(atras);
    botones->addStretch();
    botones->addWidget(cerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(navegador_);
    capa->addLayout(botones);
}

void VentanaAyuda::mostrarTema(int tema)
{
    navegador_->setSource(PaginaDeTema(tema));
}

QUrl VentanaAyuda::pagina() const
{
    return navegador_->source();
}

void MostrarAyuda(int tema)
{
    // A window opened while a modal dialog runs must belong to that dialog, or it could not be used.
    QWidget* encima = QApplication::activeModalWidget();
    if (!encima) encima = QApplication::activeWindow();
    // When the help window itself is active, its own parent becomes the owner, so the window is
    // never asked to own itself.
    if (encima && encima == ventanaAbierta) encima = encima->parentWidget();
    encima = DuenoDeDialogo(encima);
    // A window under a different owner is deleted and rebuilt. For example, help opened from the
    // main window and then asked for inside a modal dialog is recreated under that dialog, so it
    // can be used there.
    if (ventanaAbierta && ventanaAbierta->parentWidget() != encima) delete ventanaAbierta.data();
    if (!ventanaAbierta) ventanaAbierta = new VentanaAyuda(encima);
    ventanaAbierta->setWindowFlag(Qt::Window);
    ventanaAbierta->mostrarTema(tema);
    ventanaAbierta->show();
    ventanaAbierta->raise();
    ventanaAbierta->activateWindow();
}

bool FiltroAyuda::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F1 &&
        objeto->isWidgetType()) {
        QWidget* ventana = static_cast<QWidget*>(objeto)->window();
        // F1 inside the help window is left to the help window's normal handling.
        if (ventana == ventanaAbierta) return false;
        MostrarAyuda(TemaDeVentana(ventana));
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}
