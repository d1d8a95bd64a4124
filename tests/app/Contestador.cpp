/*
 * Answers a test's modal windows from a 15 ms timer: revisar takes the visible active modal
 * widget, skips it if already handled, records it in atendidos_ and vistos_, and hands it to the
 * front queued action, which then runs from the event loop. With no action left the window is
 * recorded as a failure and rejected. The static actual_ points at the newest instance, so the
 * static fallar and the ready-made actions record into it. Each factory checks a message box or
 * file dialog against the expected caption, text, icon and buttons, and then closes it either way.
 */
#include "Contestador.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// The newest live instance; fallar writes into it, and only that instance's destructor clears it.
Contestador* Contestador::actual_ = nullptr;

namespace {

QString Descripcion(QWidget* w)
{
    // Boxes are described by their text, other windows by their class, e.g. "TransZentarPlanif |
    // Proceso finalizado".
    if (auto* caja = qobject_cast<QMessageBox*>(w)) return caja->windowTitle() + " | " + caja->text();
    return w->windowTitle() + " | " + w->metaObject()->className();
}

} // namespace

Contestador::Contestador()
{
    // Only the newest one answers: an older one of the same test stops watching.
    if (actual_) actual_->reloj_.stop();
    actual_ = this;
    // A new modal window is noticed on the next tick, at most one tick after it becomes active.
    reloj_.setInterval(15);
    connect(&reloj_, &QTimer::timeout, this, &Contestador::revisar);
    reloj_.start();
}

Contestador::~Contestador()
{
    // An older instance is not restarted here; until another Contestador is built, fallar records
    // nothing.
    if (actual_ == this) actual_ = nullptr;
}

Contestador& Contestador::luego(Accion accion)
{
    // Actions are consumed in the order queued; returning *this lets calls be chained.
    acciones_.push_back(std::move(accion));
    return *this;
}

void Contestador::fallar(const QString& texto)
{
    // With no live instance the failure is dropped.
    if (actual_) actual_->fallos_ << texto;
}

void Contestador::revisar()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // QPointer turns null once a window is destroyed, so a new window reusing that address is not
    // taken for one already answered.
    for (const auto& atendido : atendidos_)
        if (atendido.data() == modal) return;
    atendidos_.emplace_back(modal);
    vistos_ << Descripcion(modal);
    if (acciones_.empty()) {
        fallos_ << "ventana inesperada: " + Descripcion(modal);
        // Queued, so the window's own exec loop closes it after revisar returns.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return;
    }
    Accion accion = std::move(acciones_.front());
    // Removing the action before it runs means terminado turns true as soon as the last window is
    // handed over.
    acciones_.pop_front();
    // The action may open further modal windows: it runs from the event loop, not from here.
    QPointer<QWidget> destino(modal);
    QTimer::singleShot(0, this, [accion, destino] {
        // If the window is gone before the timer fires, the action is skipped but stays consumed.
        if (destino) accion(destino);
    });
}

bool Contestador::esperarFin(int milisegundos)
{
    // A modal window left open after the last action keeps this waiting until the time runs out,
    // which returns false.
    return QTest::qWaitFor([this] { return acciones_.empty() && !QApplication::activeModalWidget(); },
                           milisegundos);
}

QString Contestador::informe() const
{
    // E.g. "vistas: A | x / B | y", with a "fallos:" section only when something failed.
    return "vistas: " + vistos_.join(" / ") + (fallos_.isEmpty() ? "" : "\nfallos: " + fallos_.join("\n"));
}

Contestador::Accion Contestador::aceptarMensaje(const QString& texto)
{
    return [texto](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        if (!caja) {
            fallar("se esperaba el mensaje «" + texto + "» y llegó " + Descripcion(w));
        } else if (caja->windowTitle() != "TransZentarPlanif" || caja->text() != texto ||
                   caja->icon() != QMessageBox::NoIcon || caja->buttons().size() != 1) {
            fallar("mensaje distinto: «" + Descripcion(w) + "», se esperaba «" + texto + "»");
        }
        // Even a mismatched window is closed: its first button is clicked if it has one, otherwise
        // it is rejected.
        if (caja && !caja->buttons().isEmpty())
            caja->buttons().first()->click();
        else
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
}

Contestador::Accion Contestador::finalizado(const QStringList& ver, const QStringList& pulsar)
{
    return [ver, pulsar](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        QStringList rotulos;
        for (QAbstractButton* b : caja ? caja->buttons() : QList<QAbstractButton*>{})
            if (b != caja->button(QMessageBox::Ok)) rotulos << b->text();
        rotulos.sort();
        QStringList esperados = ver;
        esperados.sort();
        // A run with incidents says so and makes its report the default button.
        const bool conIncidencias = caja && caja->informativeText().contains(": revise el informe.");
        const bool defectoBien =
            caja && (conIncidencias ? caja->defaultButton() && caja->defaultButton()->text() == "Ver informe"
                                    : caja->defaultButton() == caja->button(QMessageBox::Ok));
        if (!caja || caja->windowTitle() != "TransZentarPlanif" || caja->text() != "Proceso finalizado" ||
            caja->icon() != QMessageBox::NoIcon || !caja->button(QMessageBox::Ok) || !defectoBien ||
            rotulos != esperados) {
            fallar("se esperaba «Proceso finalizado» con " + ver.join(", ") + " y llegó " + Descripcion(w) +
                   " con " + rotulos.join(", "));
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        // Each "Ver ..." opens its file and leaves the box open, with the others and OK at hand.
        for (const QString& rotulo : pulsar) {
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == rotulo) b->click();
            // Lets the click's effects run before checking that the box is still visible.
            QCoreApplication::processEvents();
            if (!caja->isVisible()) fallar("«" + rotulo + "» cerró la caja final");
        }
        // OK is clicked last, after every button in pulsar.
        caja->button(QMessageBox::Ok)->click();
    };
}

Contestador::Accion Contestador::responder(const QString& titulo, const QString& texto, bool aceptar)
{
    return [titulo, texto, aceptar](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        // The question must show the warning icon and have exactly two buttons, OK and Cancel.
        if (!caja || caja->windowTitle() != titulo || caja->text() != texto ||
            caja->icon() != QMessageBox::Warning || caja->buttons().size() != 2 ||
            !caja->button(QMessageBox::Ok) || !caja->button(QMessageBox::Cancel)) {
            fallar("se esperaba la pregunta «" + titulo + "» y llegó " + Descripcion(w));
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        caja->button(aceptar ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    };
}

Contestador::Accion Contestador::aceptarError()
{
    return [](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        if (!caja || caja->icon() != QMessageBox::Critical || caja->windowTitle() != "TransZentarPlanif")
            fallar("se esperaba la caja de error y llegó " + Descripcion(w));
        // The box is rejected whether or not it matched.
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
}

Contestador::Accion Contestador::elegirFichero(const QString& titulo, const QString& ruta)
{
    return [titulo, ruta](QWidget* w) {
        auto* dialogo = qobject_cast<QFileDialog*>(w);
        // "fileNameEdit" is a child of Qt's non-native dialog; with native dialogs it is absent
        // and the action fails.
        auto* nombre = w->findChild<QLineEdit*>("fileNameEdit");
        if (!dialogo || dialogo->windowTitle() != titulo || !nombre) {
            fallar("se esperaba el diálogo «" + titulo + "» y llegó " + Descripcion(w));
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        if (dialogo->nameFilters() != QStringList{"*.xml"} || dialogo->defaultSuffix() != "xml")
            fallar("filtro o extensión del diálogo «" + titulo + "»");
        nombre->setText(ruta);
        // Invoked directly, after the typed name is in place.
        QMetaObject::invokeMethod(dialogo, "accept");
    };
}

Contestador::Accion Contestador::cancelarFichero(const QString& titulo)
{
    return [titulo](QWidget* w) {
        if (!qobject_cast<QFileDialog*>(w) || w->windowTitle() != titulo)
            fallar("se esperaba el diálogo «" + titulo + "» y llegó " + Descripcion(w));
        // Rejected even when the dialog did not match.
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
}
