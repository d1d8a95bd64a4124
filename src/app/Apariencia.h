#pragma once
#include "comun/TextosVentanas.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPushButton;

// The three colours of a panel's gradient, top to bottom.
struct Degradado {
    QColor inicio, medio, fin;
};

// The house colours, which the windows share.
namespace Colores {
inline constexpr QColor kBlanco(0xFF, 0xFF, 0xFF);
inline constexpr QColor kLavanda(0xC2, 0xCD, 0xFE);
// Also the main window's background, where it is larger than its panels inside the caller's window.
inline constexpr QColor kAzulGris(0xCC, 0xD8, 0xE6);
} // namespace Colores

// The gradients on which the windows are drawn.
namespace Degradados {
// The main window's two direction panels.
inline constexpr Degradado kDireccion{QColor(0xF9, 0xD3, 0x7D), Colores::kBlanco, QColor(0xFF, 0xEE, 0xDD)};
// The main window's bottom band.
inline constexpr Degradado kBanda{Colores::kLavanda, QColor(0xCF, 0xF2, 0xFE), Colores::kAzulGris};
// The level and course dialog.
inline constexpr Degradado kCursos{QColor(0x00, 0x80, 0x00), Colores::kBlanco, QColor(0x00, 0x80, 0x00)};
// The time-frame dialog.
inline constexpr Degradado kMarcos{Colores::kLavanda, Colores::kBlanco, Colores::kAzulGris};
} // namespace Degradados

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
// lies at the place its window's table of places (namespace Lugar) gives, in pixels within its parent,
// so that the sizes and places stay those the users know. A name, where given, is the one the help and
// the tests know the control by.
PanelDegradado* Panel(const Degradado& colores, QWidget* padre, const QRect& lugar);
// A text at its place, wrapped to its width.
QLabel* Etiqueta(const char* nombre, const QString& texto, QWidget* padre, const QRect& lugar);
QPushButton* Boton(const char* nombre, const QString& texto, QWidget* padre, const QRect& lugar);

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
