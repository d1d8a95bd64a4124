/*
 * Qt helpers for the shared look. They convert the plain colour, rectangle and size types, and
 * build gradient panels, labels and buttons at fixed places. They also draw the tick icon and set
 * fonts and Qt's Spanish catalogue. For windows embedded in another program's window,
 * DuenoDeDialogo and PrepararDialogo pick a dialog's owner. PrepararDialogo installs
 * CentradoAlMostrar, which moves the dialog over that window as it is first shown.
 */
#include "app/Apariencia.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

#include <algorithm>

namespace {

// Centres a dialog on a window once the dialog has taken its size, which a message box does only as
// it is shown, and before it reaches the screen.
class CentradoAlMostrar : public QObject {
public:
    // The filter is a child of the dialog, so it is deleted with it. QPointer turns null if the
    // window goes first, and the filter then lets every event pass.
    CentradoAlMostrar(QWidget& dialogo, QWidget* ventana) : QObject(&dialogo), ventana_(ventana) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Only a Show event is handled, and not while the resent copy below is being delivered.
        if (evento->type() != QEvent::Show || enCurso_ || !ventana_) return QObject::eventFilter(objeto, evento);
        auto* dialogo = static_cast<QWidget*>(objeto);
        enCurso_ = true;
        // The Show is delivered to the dialog first, with the guard set so this filter passes it,
        // so the dialog has its final size before being measured. Returning true afterwards keeps
        // the original event from reaching it a second time.
        QCoreApplication::sendEvent(dialogo, evento);
        enCurso_ = false;
        QRect marco = dialogo->frameGeometry();
        // The native window knows where the caller's window puts it; the widget alone does not.
        const QWindow* nativa = ventana_->windowHandle();
        marco.moveCenter(nativa ? nativa->mapToGlobal(ventana_->rect().center())
                                : ventana_->mapToGlobal(ventana_->rect().center()));
        if (const QScreen* pantalla = ventana_->screen()) {
            const QRect zona = pantalla->availableGeometry();
            // The clamp keeps the frame inside the screen's free area. The std::max keeps the
            // upper bound from falling below the lower one. For example, with a zone from 0 to
            // 1919 and a frame 2000 wide, the bound is max(0, -81) = 0, so the left edge is pinned
            // at 0.
            marco.moveLeft(
                std::clamp(marco.left(), zona.left(), std::max(zona.left(), zona.right() - marco.width())));
            marco.moveTop(
                std::clamp(marco.top(), zona.top(), std::max(zona.top(), zona.bottom() - marco.height())));
        }
        dialogo->move(marco.topLeft());
        return true;
    }

private:
    QPointer<QWidget> ventana_;
    bool enCurso_ = false;
};

} // namespace

PanelDegradado::PanelDegradado(const Degradado& colores, QWidget* parent) : QWidget(parent), colores_(colores) {}

void PanelDegradado::paintEvent(QPaintEvent*)
{
    // The gradient runs from the top edge to the bottom over the widget's current height, so it is
    // the same across the whole width.
    QLinearGradient degradado(0, 0, 0, height());
    degradado.setColorAt(0.0, ColorQt(colores_.inicio));
    degradado.setColorAt(0.5, ColorQt(colores_.medio));
    degradado.setColorAt(1.0, ColorQt(colores_.fin));
    QPainter pintor(this);
    pintor.fillRect(rect(), degradado);
}

QString ColorCss(const Color& color)
{
    // The colour becomes an uppercase hex name, such as "#1A2B3C".
    return ColorQt(color).name(QColor::HexRgb).toUpper();
}

QString EstiloTexto(const Color& color)
{
    return "color: " + ColorCss(color) + ";";
}

PanelDegradado* Panel(const Degradado& colores, QWidget* padre, const Rectangulo& lugar)
{
    auto* panel = new PanelDegradado(colores, padre);
    panel->setGeometry(RectQt(lugar));
    return panel;
}

QLabel* Etiqueta(const char* nombre, const QString& texto, QWidget* padre, const Rectangulo& lugar)
{
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setWordWrap(true);
    etiqueta->setGeometry(RectQt(lugar));
    return etiqueta;
}

QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre, const Rectangulo& lugar)
{
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setGeometry(RectQt(lugar));
    return boton;
}

QIcon IconoVisto()
{
    QIcon icono;
    // The tick is drawn at 16 and 32 pixels so the icon has a sharp pixmap for each size. The path
    // is in 16-unit coordinates, and a side of 32 scales it by 2.
    for (int lado : {16, 32}) {
        QPixmap dibujo(lado, lado);
        dibujo.fill(Qt::transparent);
        QPainter pintor(&dibujo);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.scale(lado / 16.0, lado / 16.0);
        QPainterPath trazo;
        trazo.moveTo(2.5, 8.5);
        trazo.lineTo(6.5, 12.5);
        trazo.lineTo(13.5, 3.5);
        pintor.setPen(QPen(ColorQt(Colores::kVerde), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPath(trazo);
        icono.addPixmap(dibujo);
    }
    return icono;
}

QWidget* DuenoDeDialogo(QWidget* ventana)
{
    if (!ventana) return nullptr;
    QWidget* propia = ventana->window();
    const QWindow* nativa = propia->windowHandle();
    // The owner is withheld only when the top-level widget has a native window that is not top
    // level.
    return nativa && !nativa->isTopLevel() ? nullptr : ventana;
}

void PrepararDialogo(QWidget& dialogo, QWidget* ventana)
{
    if (!ventana) return;
    QWidget* propia = ventana->window();
    // Only a window embedded in a host has a parent QWindow. Without one, the dialog is left as
    // the toolkit places it.
    QWindow* anfitriona = propia->windowHandle() ? propia->windowHandle()->parent() : nullptr;
    if (!anfitriona) return;
    dialogo.installEventFilter(new CentradoAlMostrar(dialogo, propia));
    // A dialog with a parent widget gets only the centring. Its placement above the host comes
    // through that parent.
    if (dialogo.parentWidget()) return;
    // winId forces the native window to exist, so windowHandle() is not null on the next line.
    dialogo.winId();
    dialogo.windowHandle()->setTransientParent(anfitriona);
    // The window's help topic is copied only when the dialog has set none of its own.
    if (!dialogo.property("temaAyuda").isValid()) dialogo.setProperty("temaAyuda", propia->property("temaAyuda"));
}

bool TraducirQtAlEspanol()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    auto* traduccion = new QTranslator(QCoreApplication::instance());
    // On failure the translator is deleted, but the default locale set above stays Spanish.
    if (!traduccion->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduccion;
        return false;
    }
    QCoreApplication::installTranslator(traduccion);
    return true;
}

QFont Fuente(const QString& familia, int pixeles, bool negrita)
{
    // Arial's metrics (Liberation Sans elsewhere) keep the texts within the places given for them.
    QFont fuente;
    // The requested family comes first, with the two others as fallbacks where it is not
    // installed.
    fuente.setFamilies({familia, "Arial", "Liberation Sans"});
    fuente.setPixelSize(pixeles);
    fuente.setBold(negrita);
    return fuente;
}

QFont FuenteVentanas()
{
    return Fuente("MS Sans Serif", 11);
}

QFont Negrita(QFont fuente)
{
    fuente.setBold(true);
    return fuente;
}

QFont Subrayada(QFont fuente)
{
    fuente.setUnderline(true);
    return fuente;
}
