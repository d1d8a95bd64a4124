/*
 * Carries out the run's requests to the user with Qt: plain-text message boxes, an OK/Cancel
 * question, a file selector, the courses and templates dialogs, and a counted wait cursor. Each
 * request that shows something first checks whether the run was abandoned. Every modal goes
 * through ejecutarModal, which swaps the wait cursor for the arrow, records the dialog in
 * abiertos_ so that abandonar can reject it, and checks again on return. Boxes are created over
 * whatever modal window is active, and message boxes emit mensajeAMostrar just before they appear.
 */
#include "app/InteraccionQt.h"

#include "app/Apariencia.h"
#include "app/TControlCursos.h"
#include "app/TPlantillas.h"
#include "base/Error.h"
#include "comun/ModoIntegrado.h"
#include "comun/Sesion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace fs = std::filesystem;

namespace {

QString Texto(const std::string& utf8)
{
    // "\n\r" and "\r\n" both mean one line break in the messages.
    return QString::fromStdString(utf8).remove('\r');
}

// Paths pass through the local 8-bit file name encoding in both directions, so a name read from
// the dialog or the settings comes back as the same bytes.
QString Carpeta(const fs::path& carpeta)
{
    return QFile::decodeName(QByteArray::fromStdString(carpeta.string()));
}

fs::path Ruta(const QString& carpeta)
{
    return fs::path(QFile::encodeName(carpeta).toStdString());
}

} // namespace

InteraccionQt::InteraccionQt(QWidget* ventana, const SesionTraspaso& sesion, fs::path carpetaTrabajo)
    : ventana_(ventana), sesion_(sesion), carpetas_(std::move(carpetaTrabajo))
{
}

InteraccionQt::~InteraccionQt()
{
    // Qt stacks override cursors, so each wait cursor still pushed by ocupado(true) is popped
    // here.
    for (; nivelOcupado_ > 0; --nivelOcupado_)
        QApplication::restoreOverrideCursor();
}

void InteraccionQt::mensaje(const std::string& texto, TipoMensaje)
{
    // The message type is not used: every message shows as the same plain box with OK.
    caja(texto, {});
}

void InteraccionQt::mensajeFinal(const std::string& texto, const std::string& detalle)
{
    // DecidirCajaFinal chooses the detail text, the file buttons and whether the first of them is
    // the default, from the session's mode.
    const CajaFinal final = DecidirCajaFinal(sesion_, detalle);
    caja(texto, final.detalle, final.ver, final.verPorDefecto);
}

void InteraccionQt::caja(const std::string& texto, const std::string& detalle, const std::vector<BotonVer>& ver,
                         bool verPorDefecto)
{
    comprobarAbandono();
    // Emitted before the box exists, so that a listening dialog can update what it shows beside
    // the message.
    emit mensajeAMostrar();
    QMessageBox caja(QMessageBox::NoIcon, kTituloAplicacion, Texto(texto), QMessageBox::Ok, encima());
    caja.setTextFormat(Qt::PlainText);
    caja.setInformativeText(Texto(detalle));
    caja.setDefaultButton(QMessageBox::Ok);
    for (const BotonVer& boton : ver) {
        QPushButton* abrir = caja.addButton(boton.rotulo, QMessageBox::ActionRole);
        // The file opens and the box stays, with the other file and OK at hand: the button no longer
        // tells the box to close.
        QObject::disconnect(abrir, &QAbstractButton::clicked, nullptr, nullptr);
        const QUrl url = QUrl::fromLocalFile(Carpeta(boton.fichero));
        connect(abrir, &QAbstractButton::clicked, &caja, [url] { QDesktopServices::openUrl(url); });
        // Only the first file button can be the default; the rest are plain action buttons.
        if (verPorDefecto && &boton == &ver.front()) caja.setDefaultButton(abrir);
    }
    // Escape acts as OK and closes the box, even when a file button is the default.
    caja.setEscapeButton(QMessageBox::Ok);
    ejecutarModal(caja);
}

bool InteraccionQt::preguntar(const std::string& titulo, const std::string& texto)
{
    comprobarAbandono();
    QMessageBox caja(QMessageBox::Warning, Texto(titulo), Texto(texto), QMessageBox::Ok | QMessageBox::Cancel,
                     encima());
    caja.setTextFormat(Qt::PlainText);
    caja.setDefaultButton(QMessageBox::Ok);
    caja.setEscapeButton(QMessageBox::Cancel);
    ejecutarModal(caja);
    // Any way of closing other than OK, Escape included, counts as no.
    return caja.clickedButton() == caja.button(QMessageBox::Ok);
}

std::optional<fs::path> InteraccionQt::elegirFichero(DialogoFichero dialogo)
{
    comprobarAbandono();
    const bool seneca = dialogo == DialogoFichero::Seneca;
    QFileDialog selector(encima(), seneca ? TextosCajas::kDialogoSeneca : TextosCajas::kDialogoPlanificacion);
    // The object names tell the two selectors apart for anything that looks them up by name.
    selector.setObjectName(seneca ? "OpenDialogXML" : "OpenDialogXML2");
    selector.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is accepted: the run answers it with "No existe archivo".
    selector.setFileMode(QFileDialog::AnyFile);
    selector.setNameFilter(TextosCajas::kFiltroXml);
    selector.setDefaultSuffix("xml");
    QSettings ajustes(kTituloAplicacion, kTituloAplicacion);
    const QString clave = seneca ? "carpetas/seneca" : "carpetas/planificacion";
    // carpetas_ picks the starting folder from the last saved one and the Documents folder; the
    // comment in InteraccionQt.h gives the planning file's rule.
    const fs::path inicial =
        carpetas_.inicial(dialogo, Ruta(ajustes.value(clave).toString()),
                          Ruta(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    selector.setDirectory(Carpeta(inicial));
    // A cancelled dialog, or one with no selection, returns nullopt and leaves the settings
    // unchanged.
    if (ejecutarModal(selector) != QDialog::Accepted || selector.selectedFiles().isEmpty()) return std::nullopt;
    const fs::path elegido = Ruta(selector.selectedFiles().first());
    // What is stored is the folder that carpetas_.elegido derives from the chosen file, not the
    // file itself.
    ajustes.setValue(clave, Carpeta(carpetas_.elegido(dialogo, elegido)));
    return elegido;
}

void InteraccionQt::mostrarCursos(ControlCursos& cursos)
{
    comprobarAbandono();
    TControlCursos dialogo(cursos, *this, encima());
    dialogo.ejecutar();
}

void InteraccionQt::mostrarMarcos(Plantillas& plantillas)
{
    comprobarAbandono();
    TPlantillas dialogo(plantillas, *this, encima());
    dialogo.ejecutar();
}

void InteraccionQt::ocupado(bool activo)
{
    if (activo) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Nested calls are counted, so the cursor returns only after as many ocupado(false) as
        // ocupado(true).
        ++nivelOcupado_;
    } else if (nivelOcupado_ > 0) {
        QApplication::restoreOverrideCursor();
        --nivelOcupado_;
    }
}

void InteraccionQt::abandonar()
{
    abandonado_ = true;
    // Innermost dialogs are rejected first; a QPointer whose dialog has already been deleted is
    // null and is skipped.
    for (auto it = abiertos_.rbegin(); it != abiertos_.rend(); ++it)
        if (*it) (*it)->reject();
}

int InteraccionQt::ejecutarModal(QDialog& dialogo)
{
    comprobarAbandono();
    // The wait cursor gives way to the normal one while the user is asked something.
    const bool ocupado = nivelOcupado_ > 0;
    // The arrow is pushed over the wait cursor and popped below, so the wait cursor's count is
    // untouched.
    if (ocupado) QApplication::setOverrideCursor(Qt::ArrowCursor);
    PrepararDialogo(dialogo, ventana_);
    abiertos_.emplace_back(&dialogo);
    // Blocks in a nested event loop; abandonar can run during it and reject this dialog.
    const int resultado = dialogo.exec();
    abiertos_.pop_back();
    if (ocupado) QApplication::restoreOverrideCursor();
    // If the run was abandoned while the dialog was up, this throws instead of returning the
    // dialog's result.
    comprobarAbandono();
    return resultado;
}

void InteraccionQt::comprobarAbandono() const
{
    if (abandonado_) throw Error(TextosCajas::kAbandono);
}

QWidget* InteraccionQt::encima() const
{
    // A new box goes above the active modal window when there is one, otherwise above the main
    // window; DuenoDeDialogo decides the owner in each case.
    if (QWidget* modal = QApplication::activeModalWidget()) return DuenoDeDialogo(modal);
    return DuenoDeDialogo(ventana_);
}
