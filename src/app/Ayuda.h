#pragma once
#include "comun/TextosVentanas.h"

#include <QDialog>
#include <QObject>
#include <QUrl>

class QTextBrowser;

// The program's own help, bundled as resources and shown in a browser window.
class VentanaAyuda : public QDialog {
    Q_OBJECT
public:
    explicit VentanaAyuda(QWidget* parent = nullptr);
    void mostrarTema(int tema);
    QUrl pagina() const;

private:
    QTextBrowser* navegador_;
};

// Opens the help at a topic, above the window the user is working in (a modal one included).
void MostrarAyuda(int tema);

// F1 anywhere in the program opens the topic of the window in focus (the "temaAyuda" property
// of the window or of its owners; topic 1 when none has one).
class FiltroAyuda : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
