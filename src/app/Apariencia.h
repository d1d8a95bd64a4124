#pragma once
#include "comun/AspectoVentanas.h"
#include "comun/TextosVentanas.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPushButton;

// The shared look in the toolkit's types.
constexpr QColor ColorQt(const Color& color)
{
    return QColor(color.rojo, color.verde, color.azul);
}
// "#RRGGBB", for style sheets.
QString ColorCss(const Color& color);
// The style sheet of a text in that colour.
QString EstiloTexto(const Color& color);
constexpr QRect RectQt(const Rectangulo& lugar)
{
    return QRect(lugar.x, lugar.y, lugar.ancho, lugar.alto);
}
constexpr QSize TamanoQt(const Tamano& tamano)
{
    return QSize(tamano.ancho, tamano.alto);
}
constexpr QPoint PuntoQt(const Punto& punto)
{
    return QPoint(punto.x, punto.y);
}

// A panel filled with a gradient, on which the windows are drawn.
class PanelDegradado : public QWidget {
    Q_OBJECT
public:
    explicit PanelDegradado(const Degradado& colores, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Degradado colores_;
};

// The windows are built one way: each is a fixed size, drawn on gradient panels, and every control
// lies at the place its window's table of places (comun/AspectoVentanas.h) gives, in pixels within its
// parent, so that the sizes and places stay those the users know. A name, where given, is the one the
// help and the tests know the control by.
PanelDegradado* Panel(const Degradado& colores, QWidget* padre, const Rectangulo& lugar);
// A text at its place, wrapped to its width.
QLabel* Etiqueta(const char* nombre, const QString& texto, QWidget* padre, const Rectangulo& lugar);
QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre, const Rectangulo& lugar);

// The confirmation glyph of the "OK" buttons: a green tick.
QIcon IconoVisto();
// The owner for a dialog over the window: none when the window lives inside another program's
// window, since only a top-level window can own a dialog there.
QWidget* DuenoDeDialogo(QWidget* ventana);
// Prepares a dialog shown for the window. Where the window lives inside the caller's window, every
// dialog is centred on it (the toolkit would centre one without owner on the screen, and one over
// another dialog on that dialog); one without owner is also kept above the caller's window and opens
// the window's help topic.
void PrepararDialogo(QWidget& dialogo, QWidget* ventana);
// The toolkit's own texts (file dialogs, message-box buttons) in Spanish whatever the desktop's
// language, since the program speaks only Spanish. False when Qt's Spanish catalogue is missing:
// those texts then stay in English.
bool TraducirQtAlEspanol();
// A font by family and pixel size, as the windows' texts are given.
QFont Fuente(const QString& familia, int pixeles, bool negrita = false);
// The font of the windows' ordinary texts.
QFont FuenteVentanas();
// The font given, in bold.
QFont Negrita(QFont fuente);
// The font given, underlined.
QFont Subrayada(QFont fuente);
