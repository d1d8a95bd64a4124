#include "app/InteraccionQt.h"

#include "app/Apariencia.h"
#include "app/TControlCursos.h"
#include "app/TPlantillas.h"
#include "base/Error.h"
#include "comun/Sesion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace fs = std::filesystem;

namespace {

QString Texto(const std::string& utf8)
{
    // "\n\r" and "\r\n" both mean one line break in the messages.
    return QString::fromStdString(utf8).remove('\r');
}

QString Carpeta(const fs::path& carpeta)
{
    return QFile::decodeName(QByteArray::fromStdString(carpeta.string()));
}

} // namespace

InteraccionQt::InteraccionQt(QWidget* ventana, const SesionTraspaso& sesion, fs::path carpetaTrabajo)
    : ventana_(ventana), sesion_(sesion), carpetaTrabajo_(std::move(carpetaTrabajo))
{
}

InteraccionQt::~InteraccionQt()
{
    for (; nivelOcupado_ > 0; --nivelOcupado_)
        QApplication::restoreOverrideCursor();
}

void InteraccionQt::mensaje(const std::string& texto, TipoMensaje)
{
    caja(texto, {});
}

void InteraccionQt::mensajeFinal(const std::string& texto, const std::string& detalle)
{
    // The caller of the integrated mode sees the messages exactly as they always were.
    if (sesion_.integrado()) return caja(texto, {});
    std::vector<std::pair<QString, fs::path>> ver;
    if (!sesion_.informe.informe.empty()) ver.emplace_back(TextosCajas::kVerInforme, sesion_.informe.informe);
    if (!sesion_.informe.horarios.empty()) ver.emplace_back(TextosCajas::kVerHorarios, sesion_.informe.horarios);
    // A run with incidents says so first and offers its report as the button Enter presses.
    const std::string& incidencias = sesion_.informe.incidencias;
    if (incidencias.empty()) return caja(texto, detalle, ver);
    caja(texto, incidencias + "\n\n" + detalle, ver, !sesion_.informe.informe.empty());
}

void InteraccionQt::caja(const std::string& texto, const std::string& detalle,
                         const std::vector<std::pair<QString, fs::path>>& ver, bool verPorDefecto)
{
    comprobarAbandono();
    emit mensajeAMostrar();
    QMessageBox caja(QMessageBox::NoIcon, kTituloAplicacion, Texto(texto), QMessageBox::Ok, encima());
    caja.setTextFormat(Qt::PlainText);
    caja.setInformativeText(Texto(detalle));
    std::vector<std::pair<QAbstractButton*, fs::path>> botones;
    botones.reserve(ver.size());
    for (const auto& [rotulo, fichero] : ver)
        botones.emplace_back(caja.addButton(rotulo, QMessageBox::ActionRole), fichero);
    if (verPorDefecto && !botones.empty())
        caja.setDefaultButton(qobject_cast<QPushButton*>(botones.front().first));
    else
        caja.setDefaultButton(QMessageBox::Ok);
    caja.setEscapeButton(QMessageBox::Ok);
    ejecutarModal(caja);
    for (const auto& [boton, fichero] : botones)
        if (caja.clickedButton() == boton) QDesktopServices::openUrl(QUrl::fromLocalFile(Carpeta(fichero)));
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
    return caja.clickedButton() == caja.button(QMessageBox::Ok);
}

std::optional<fs::path> InteraccionQt::elegirFichero(DialogoFichero dialogo)
{
    comprobarAbandono();
    const bool seneca = dialogo == DialogoFichero::Seneca;
    QFileDialog selector(encima(), seneca ? TextosCajas::kDialogoSeneca : TextosCajas::kDialogoPlanificacion);
    selector.setObjectName(seneca ? "OpenDialogXML" : "OpenDialogXML2");
    selector.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is accepted: the run answers it with "No existe archivo".
    selector.setFileMode(QFileDialog::AnyFile);
    selector.setNameFilter(TextosCajas::kFiltroXml);
    selector.setDefaultSuffix("xml");
    QSettings ajustes(kTituloAplicacion, kTituloAplicacion);
    const QString clave = seneca ? "carpetas/seneca" : "carpetas/planificacion";
    // The planning file lies beside the Séneca file; the first time, both start in the working folder's
    // "seneca" subfolder.
    const QStringList candidatas{seneca ? QString() : carpetaSeneca_, ajustes.value(clave).toString(),
                                 Carpeta(CarpetaDialogos(carpetaTrabajo_)), Carpeta(carpetaTrabajo_)};
    for (const QString& carpeta : candidatas)
        if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
            selector.setDirectory(carpeta);
            break;
        }
    if (ejecutarModal(selector) != QDialog::Accepted || selector.selectedFiles().isEmpty()) return std::nullopt;
    const QString elegido = selector.selectedFiles().first();
    const QString carpeta = QFileInfo(elegido).absolutePath();
    ajustes.setValue(clave, carpeta);
    if (seneca) carpetaSeneca_ = carpeta;
    return fs::path(QFile::encodeName(elegido).toStdString());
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
        ++nivelOcupado_;
    } else if (nivelOcupado_ > 0) {
        QApplication::restoreOverrideCursor();
        --nivelOcupado_;
    }
}

void InteraccionQt::abandonar()
{
    abandonado_ = true;
    for (auto it = abiertos_.rbegin(); it != abiertos_.rend(); ++it)
        if (*it) (*it)->reject();
}

int InteraccionQt::ejecutarModal(QDialog& dialogo)
{
    comprobarAbandono();
    // The wait cursor gives way to the normal one while the user is asked something.
    const bool ocupado = nivelOcupado_ > 0;
    if (ocupado) QApplication::setOverrideCursor(Qt::ArrowCursor);
    PrepararDialogo(dialogo, ventana_);
    abiertos_.emplace_back(&dialogo);
    const int resultado = dialogo.exec();
    abiertos_.pop_back();
    if (ocupado) QApplication::restoreOverrideCursor();
    comprobarAbandono();
    return resultado;
}

void InteraccionQt::comprobarAbandono() const
{
    if (abandonado_) throw Error(TextosCajas::kAbandono);
}

QWidget* InteraccionQt::encima() const
{
    if (QWidget* modal = QApplication::activeModalWidget()) return DuenoDeDialogo(modal);
    return DuenoDeDialogo(ventana_);
}
