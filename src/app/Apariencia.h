#pragma once
#include "comun/TextosVentanas.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

// A panel filled with a three-colour gradient, top to bottom, on which the windows are drawn.
class PanelDegradado : public QWidget {
    Q_OBJECT
public:
    PanelDegradado(QColor inicio, QColor medio, QColor fin, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QColor inicio_, medio_, fin_;
};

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
