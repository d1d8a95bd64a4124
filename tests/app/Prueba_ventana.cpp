// The main window, the help and the integrated mode: parameters, embedding and the result code.
#include "Contestador.h"
#include "Fixtures.h"
#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "app/InteraccionQt.h"
#include "app/MainForm.h"
#include "comun/ModoIntegrado.h"
#include "comun/Sesion.h"
#include "data/Tabla.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

namespace fs = std::filesystem;

// Qt Test runs each private slot below as a test function; a slot ending in _data supplies the
// rows of the slot with the same name, and initTestCase runs once before all of them.
class PruebaVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ventanaPrincipal();
    void ayuda();
    void ayudaDeCadaTraspaso();
    void intro();
    void textosDeQtEnEspanol();
    void mensajeFinal();
    void mensajeFinalConIncidencias_data();
    void mensajeFinalConIncidencias();
    void carpetasDeLosDialogos();
    void parametros_data();
    void parametros();
    void archivoIniNoEscribible();
    void importacionSinPeriodos();
    void cierreDeLaVentanaAnfitriona();
    void identificadorDeVentana();

private:
    // Installed on the whole application in initTestCase; as a member it lives as long as the test
    // object, so it stays installed for every test function.
    FiltroAyuda filtroAyuda_;
    // Holds the result of TraducirQtAlEspanol. Only textosDeQtEnEspanol checks it, so a missing
    // catalog fails that one test instead of stopping the whole run.
    bool traducido_ = false;
};

void PruebaVentana::initTestCase()
{
    // Qt's own widget dialogs are used instead of the platform's. This lets the tests find their
    // buttons and labels, read QFileDialog::directory() and answer them as ordinary widgets. It
    // must be set before any dialog is created.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qApp->installEventFilter(&filtroAyuda_);
    AislarAjustes();
    // The result is stored rather than verified here, so a failure shows up in one test function
    // only.
    traducido_ = TraducirQtAlEspanol();
}

void PruebaVentana::ventanaPrincipal()
{
    Programa programa;
    QVERIFY(programa.mostrar());

    QCOMPARE(programa.ventana.windowTitle(),
             QString("Exportar e importar datos entre Quintara y Planificación (OTUR)"));
    QCOMPARE(programa.ventana.size(), QSize(632, 266));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(programa.ventana.minimumSize(), programa.ventana.maximumSize());
    for (const char* nombre : {"BExportar", "BImportar"}) {
        QCOMPARE(programa.boton(nombre)->text(), QString("OK"));
        QVERIFY(!programa.boton(nombre)->icon().isNull());
        // Geometry is relative to each button's parent, so both buttons are expected at the same
        // coordinates.
        QCOMPARE(programa.boton(nombre)->geometry(), QRect(96, 120, 89, 25));
        QVERIFY(programa.boton(nombre)->isEnabled());
    }
    QCOMPARE(programa.boton("BSalir")->text(), QString("&Salir"));
    QCOMPARE(programa.boton("Button1")->text(), QString("F1 AYUDA"));
    QCOMPARE(programa.boton("Button1")->geometry(), QRect(278, 67, 75, 19));
    auto* version = programa.ventana.findChild<QLabel*>("LabelVersion");
    QCOMPARE(version->text(), QString("TransQuintaraPlanificación para QN17 V-1.2"));
    QVERIFY(version->font().bold());
    QCOMPARE(programa.boton("BSalir")->geometry(), QRect(271, 32, 89, 25));
    // Keyed by text: if two labels share a text, the last one found wins. value() gives a null
    // QRect for a missing text, so the comparisons below fail without crashing.
    QMap<QString, QRect> textos;
    for (auto* etiqueta : programa.ventana.findChildren<QLabel*>())
        textos[etiqueta->text()] = etiqueta->geometry();
    QCOMPARE(textos.value("Transformar datos desde Planificación hacia Quintara "), QRect(24, 24, 265, 57));
    QCOMPARE(textos.value("Transformar datos desde Quintara hacia (Séneca) Planificación"), QRect(8, 24, 305, 57));

    // Interactive mode: closing writes nothing.
    QVERIFY(programa.ventana.close());
    // The window was started with no parameters, and closing it must not create the ini file.
    QVERIFY(!fs::exists(programa.escenario.ini()));
}

void PruebaVentana::ayuda()
{
    Programa programa;
    QVERIFY(programa.mostrar());

    // F1 pressed while the window is idle opens the export page, not the index that Button1 opens
    // below.
    QTest::keyClick(programa.boton("BSalir"), Qt::Key_F1);
    QVERIFY(AyudaAbierta());
    QCOMPARE(AyudaAbierta()->pagina(), QUrl("qrc:/ayuda/exportar.html"));
    const QString texto = AyudaAbierta()->findChild<QTextBrowser*>()->toPlainText();
    // On failure the whole plain text of the page is printed, so the missing phrase can be seen.
    QVERIFY2(texto.contains("Asignación de niveles y cursos") && texto.contains("ESO1A"), qPrintable(texto));

    programa.boton("Button1")->click();
    QCOMPARE(AyudaAbierta()->pagina(), QUrl("qrc:/ayuda/indice.html"));
    QVERIFY(AyudaAbierta()->findChild<QTextBrowser*>()->toPlainText().contains("códigos de resultado"));
    AyudaAbierta()->close();
}

void PruebaVentana::ayudaDeCadaTraspaso()
{
    // F1 in every window of a run opens that run's help; back in the idle window, the export's.
    struct Caso {
        const char* boton;
        QString pagina;
        // Only the number of titles is used: it sets how many answers are queued and how many
        // pages are expected.
        QStringList ventanas; // titles of the run's windows, in order, up to "No existe archivo"
    };
    const Caso casos[] = {
        {"BImportar", "qrc:/ayuda/importar.html", {kSenecaImportar, kDialogoSeneca, "No existe archivo"}},
        {"BExportar", "qrc:/ayuda/exportar.html", {kAviso, kSeneca, kDialogoSeneca, "No existe archivo"}},
    };
    for (const Caso& caso : casos) {
        Programa programa;
        programa.ventana.show();
        QStringList paginas;
        Contestador contestador;
        // One answer is queued for each window the run is expected to open. Each answer presses
        // F1, records the page, closes the help and rejects the window.
        for (int i = 0; i < caso.ventanas.size(); ++i)
            contestador.luego([&paginas](QWidget* w) {
                QWidget* foco = QApplication::focusWidget();
                // F1 goes to the focused widget when it belongs to the window being answered, and
                // otherwise to the window itself, as a user's key press would.
                QTest::keyClick(foco && foco->window() == w ? foco : w, Qt::Key_F1);
                paginas << (AyudaAbierta() ? AyudaAbierta()->pagina().toString() : "sin ayuda");
                if (AyudaAbierta()) AyudaAbierta()->close();
                // Queued, so reject runs from the event loop after this answer has returned and
                // recorded its page.
                QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            });
        programa.boton(caso.boton)->click();
        QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
        QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
        // The expected list repeats the run's page once per window; the import case, for example,
        // expects importar.html three times.
        QCOMPARE(paginas, QStringList(QList<QString>(caso.ventanas.size(), caso.pagina)));
        // Once the run is over, F1 in the idle window opens the export page again, whichever run
        // was made.
        QTest::keyClick(programa.boton("BSalir"), Qt::Key_F1);
        QCOMPARE(AyudaAbierta()->pagina(), QUrl("qrc:/ayuda/exportar.html"));
        AyudaAbierta()->close();
    }
}

void PruebaVentana::intro()
{
    // Enter presses the button that has the focus; the run's first message is centred on the window.
    Programa programa;
    // The spy is created before the window is shown, so no emission can be missed.
    QSignalSpy fin(&programa.ventana, &TMForm::programaTerminado);
    QVERIFY(programa.mostrar());

    programa.boton("Button1")->setFocus();
    QTest::keyClick(programa.boton("Button1"), Qt::Key_Return);
    QVERIFY(AyudaAbierta());
    QCOMPARE(AyudaAbierta()->pagina(), QUrl("qrc:/ayuda/indice.html"));
    AyudaAbierta()->close();

    // The value is far outside the tolerance below, so the final check fails if the first answer
    // never runs.
    QPoint desvio(-1000, -1000);
    Contestador contestador;
    contestador
        .luego([&](QWidget* caja) {
            // Difference between the two frame centres. A result of (2,-2) has a Manhattan length
            // of 4 and still passes.
            desvio = caja->frameGeometry().center() - programa.ventana.frameGeometry().center();
            Contestador::aceptarMensaje(kAviso)(caja);
        })
        .luego(Contestador::aceptarMensaje(kSeneca))
        .luego(Contestador::cancelarFichero(kDialogoSeneca))
        .luego(Contestador::aceptarMensaje("No existe archivo"));
    programa.boton("BExportar")->setFocus();
    // Key_Enter is used here and Key_Return elsewhere, so both keys are covered.
    QTest::keyClick(programa.boton("BExportar"), Qt::Key_Enter);
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
    QVERIFY2(desvio.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(desvio.x()).arg(desvio.y())));

    programa.boton("BSalir")->setFocus();
    QTest::keyClick(programa.boton("BSalir"), Qt::Key_Return);
    QVERIFY(!programa.ventana.isVisible());
    // Pressing Return on Salir hides the window and emits programaTerminado exactly once.
    QCOMPARE(fin.size(), 1);
}

void PruebaVentana::textosDeQtEnEspanol()
{
    // The program speaks Spanish only: the toolkit's own texts too, whatever the desktop's language.
    QVERIFY2(traducido_, "falta el catálogo qtbase_es de Qt (paquete qt6-translations-l10n)");
    Programa programa;
    programa.ventana.show();
    QStringList textos;
    // Collects the visible texts of each button and label, with '&' mnemonic markers removed
    // ("&Abrir" becomes "Abrir"). It then rejects the window through the event loop.
    auto leer = [&textos](QWidget* w) {
        for (auto* boton : w->findChildren<QAbstractButton*>())
            if (boton->isVisible() && !boton->text().isEmpty()) textos << boton->text().remove('&');
        for (auto* etiqueta : w->findChildren<QLabel*>())
            if (etiqueta->isVisible()) textos << etiqueta->text().remove('&');
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
    Contestador contestador;
    // Two answers: the first for the file dialog, the second for the question box.
    contestador.luego(leer).luego(leer);
    // Both calls must report a cancelled dialog, because leer rejects each window it reads.
    QVERIFY(!programa.ventana.interaccion().elegirFichero(DialogoFichero::Seneca));
    QVERIFY(!programa.ventana.interaccion().preguntar("Recuperación", "¿Quiere recuperar?"));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
    for (const char* espanol :
         {"Abrir", "Cancelar", "Aceptar", "Ver en:", "Nombre de fichero:", "Ficheros de tipo:"})
        QVERIFY2(textos.contains(espanol), qPrintable(espanol + (" no está en: " + textos.join(" | "))));
    // The English check fails a dialog that is only partly translated, even when every Spanish
    // text is also present.
    for (const char* ingles : {"Open", "Cancel", "OK", "Look in:", "File name:", "Files of type:"})
        QVERIFY2(!textos.contains(ingles), qPrintable(ingles + (" en: " + textos.join(" | "))));
}

void PruebaVentana::mensajeFinal()
{
    // After a completed run the box says where the result is; in integrated mode it stays as it was.
    for (const bool integrado : {false, true}) {
        // The parameters "listar 1A2B" give integrated mode without starting a run, as the listar
        // row of parametros shows; no parameters give the interactive mode.
        Programa programa({}, integrado ? QStringList{"listar", "1A2B"} : QStringList{});
        programa.ventana.show();
        QString secundario = "sin caja";
        Contestador contestador;
        contestador.luego([&secundario](QWidget* w) {
            // The first window is assumed to be a message box. In integrated mode its informative
            // text must stay empty.
            secundario = static_cast<QMessageBox*>(w)->informativeText();
            Contestador::aceptarMensaje("Proceso finalizado")(w);
        });
        programa.ventana.interaccion().mensajeFinal("Proceso finalizado", "Guardado en:\n/datos/centro.xml");
        QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
        QCOMPARE(secundario, integrado ? QString() : QString("Guardado en:\n/datos/centro.xml"));
    }
}

void PruebaVentana::mensajeFinalConIncidencias_data()
{
    QTest::addColumn<bool>("integrado");
    QTest::addColumn<QString>("incidencias");
    QTest::addColumn<QString>("secundario");
    QTest::addColumn<QString>("porDefecto");
    // The same sentence is the run's incidents and the start of the expected text. The
    // non-integrated row expects the incidents, a blank line, then the location.
    const QString frase = "3 choques de profesores y 2 clases con horas sin colocar: revise el informe.";
    QTest::newRow("con incidencias") << false << frase << frase + "\n\nGuardado en:\n/datos/centro.xml"
                                     << "Ver informe";
    QTest::newRow("sin incidencias") << false << QString() << "Guardado en:\n/datos/centro.xml"
                                     << "OK";
    // In integrated mode the incidents change nothing: no informative text, and OK stays the
    // default.
    QTest::newRow("integrado, con incidencias") << true << frase << QString() << "OK";
}

void PruebaVentana::mensajeFinalConIncidencias()
{
    // The box names the counts of a run with incidents and offers its report first; the integrated mode's
    // box stays exactly as it always was.
    QFETCH(bool, integrado);
    QFETCH(QString, incidencias);
    QFETCH(QString, secundario);
    QFETCH(QString, porDefecto);
    QWidget ventana;
    ventana.show();
    SesionTraspaso sesion;
    // 2 marks integrated mode and 0 the interactive one, the same values parametros checks through
    // sesion().modoIntegrado.
    sesion.modoIntegrado = integrado ? 2 : 0;
    sesion.informe.informe = "/datos/QTEMP/informe-importacion.html";
    sesion.informe.horarios = "/datos/QTEMP/horarios.html";
    sesion.informe.incidencias = incidencias.toStdString();
    InteraccionQt interaccion(&ventana, sesion, "/datos/QTEMP");
    QString texto, visto, defecto, botones;
    Contestador contestador;
    contestador.luego([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        // Any other window is left unanswered and texto stays empty, so the comparisons below
        // fail.
        if (!caja) return;
        texto = caja->text();
        visto = caja->informativeText();
        QStringList rotulos;
        for (QAbstractButton* boton : caja->buttons())
            rotulos << (boton == caja->button(QMessageBox::Ok) ? QString("OK") : boton->text());
        // Sorted, so the order in which the style lays out the buttons does not matter.
        rotulos.sort();
        botones = rotulos.join(", ");
        QPushButton* pordefecto = caja->defaultButton();
        // Gives "OK" for the Ok button, its own text for any other default button, and "" when the
        // box has no default button.
        defecto = pordefecto == caja->button(QMessageBox::Ok) ? QString("OK")
                  : pordefecto                                ? pordefecto->text()
                                                              : "";
        // Ok closes the box without opening either report.
        caja->button(QMessageBox::Ok)->click();
    });
    interaccion.mensajeFinal("Proceso finalizado", "Guardado en:\n/datos/centro.xml");
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
    QCOMPARE(texto, QString("Proceso finalizado"));
    QCOMPARE(visto, secundario);
    QCOMPARE(defecto, porDefecto);
    QCOMPARE(botones, integrado ? QString("OK") : QString("OK, Ver horarios, Ver informe"));
}

void PruebaVentana::carpetasDeLosDialogos()
{
    // The first time both dialogs start in the working folder's "seneca" subfolder; the planning
    // dialog then starts beside the Séneca file just chosen; each dialog's folder is remembered for the
    // next program in the user's own settings, never in Quintara.ini.
    QSettings(kTituloAplicacion, kTituloAplicacion).clear();
    Escenario escenario;
    const fs::path centro = fs::path(escenario.raiz.path().toStdString()) / "centro";
    const fs::path plan = fs::path(escenario.raiz.path().toStdString()) / "plan";
    fs::create_directories(centro);
    fs::create_directories(plan);
    auto carpeta = [](const fs::path& ruta) { return QString::fromStdString(ruta.string()); };
    QStringList iniciales;
    // Builds an answer that records the dialog's starting folder and then chooses ruta. With an
    // empty ruta it rejects the dialog instead.
    auto elegir = [&](const QString& ruta) {
        // ruta is captured by value because the answer runs after elegir has returned; iniciales
        // is shared by reference.
        return [&iniciales, ruta](QWidget* w) {
            iniciales << static_cast<QFileDialog*>(w)->directory().absolutePath();
            if (ruta.isEmpty())
                QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            else
                Contestador::elegirFichero(w->windowTitle(), ruta)(w);
        };
    };
    {
        IncrustacionFalsa incrustacion;
        // Integrated parameters make the window write Quintara.ini, so the file can be checked for
        // folder entries.
        TMForm primera({"listar", "1A2B"}, escenario.carpetas(), incrustacion);
        Contestador contestador;
        contestador.luego(elegir(carpeta(centro / "seneca.xml")))
            .luego(elegir(carpeta(plan / "planificacion.xml")));
        primera.interaccion().elegirFichero(DialogoFichero::Seneca);
        primera.interaccion().elegirFichero(DialogoFichero::Planificacion);
        QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
        primera.close();
    }
    // Séneca starts in the working folder's seneca subfolder (escenario.seneca). Planning then
    // starts in centro, the folder of the Séneca file just chosen.
    QCOMPARE(iniciales, (QStringList{carpeta(escenario.seneca), carpeta(centro)}));
    // The ini holds only the result code, which shows the folders were not stored there.
    QCOMPARE(LeerTexto(escenario.ini()), std::string("[Transformadores]\nTransformado=0\n"));

    iniciales.clear();
    IncrustacionFalsa incrustacion;
    // A new window with no parameters. Both dialogs are rejected, and only their starting folders
    // are checked: centro and plan, as remembered.
    TMForm segunda({}, escenario.carpetas(), incrustacion);
    Contestador contestador;
    contestador.luego(elegir({})).luego(elegir({}));
    segunda.interaccion().elegirFichero(DialogoFichero::Seneca);
    segunda.interaccion().elegirFichero(DialogoFichero::Planificacion);
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.informe()));
    QCOMPARE(iniciales, (QStringList{carpeta(centro), carpeta(plan)}));
}

void PruebaVentana::parametros_data()
{
    QTest::addColumn<QStringList>("parametros");
    QTest::addColumn<bool>("error");        // the conversion error is shown at start
    QTest::addColumn<bool>("integrado");    // attached to window 1A2B
    QTest::addColumn<QString>("direccion"); // what runs by itself
    QTest::addColumn<QString>("codigo");    // "Transformado" after the run (or after Salir), "" = untouched

    struct Caso {
        const char* nombre;
        QStringList parametros;
        bool error, integrado;
        QString direccion, codigo;
    };
    // Any count of parameters other than two runs nothing, leaves the code untouched and raises no
    // error. The direction word and the identifier are both matched without regard to case.
    const Caso casos[] = {
        {"sin parámetros", {}, false, false, "", ""},
        {"un parámetro", {"exportar"}, false, false, "", ""},
        {"tres parámetros", {"exportar", "1A2B", "x"}, false, false, "", ""},
        {"EXPORTAR 1A2B", {"EXPORTAR", "1A2B"}, false, true, "exportar", "-1"},
        {"importar 1a2b", {"importar", "1a2b"}, false, true, "importar", "-1"},
        {"listar 1A2B", {"listar", "1A2B"}, false, true, "", "0"},
        // Not attached, yet started as a caller starts it: the caller must not read an earlier success.
        {"prefijo 0x", {"exportar", "0x1A2B"}, true, false, "exportar", "0"},
        {"prefijo $", {"exportar", "$1A2B"}, true, false, "exportar", "0"},
        {"más de 32 bits", {"exportar", "11A2B0000"}, true, false, "exportar", "0"},
        {"vacío", {"importar", ""}, true, false, "importar", "0"},
        {"ventana inexistente", {"exportar", "BEEF"}, true, false, "exportar", "0"},
        {"IMPORTAR ventana inexistente", {"IMPORTAR", "ZZZ"}, true, false, "importar", "0"},
    };
    for (const Caso& caso : casos)
        QTest::newRow(caso.nombre) << caso.parametros << caso.error << caso.integrado << caso.direccion
                                   << caso.codigo;
}

void PruebaVentana::parametros()
{
    QFETCH(QStringList, parametros);
    QFETCH(bool, error);
    QFETCH(bool, integrado);
    QFETCH(QString, direccion);
    QFETCH(QString, codigo);

    // The conversion error is shown while the window is made: the answers are ready before it.
    Contestador contestador;
    // Answers are queued in the order the windows appear: the conversion error first, then the
    // run's notices, the cancelled file dialog and the missing-file message.
    if (error) contestador.luego(Contestador::aceptarError());
    if (direccion == "exportar")
        contestador.luego(Contestador::aceptarMensaje(kAviso)).luego(Contestador::aceptarMensaje(kSeneca));
    if (direccion == "importar") contestador.luego(Contestador::aceptarMensaje(kSenecaImportar));
    if (!direccion.isEmpty())
        contestador.luego(Contestador::cancelarFichero(kDialogoSeneca))
            .luego(Contestador::aceptarMensaje("No existe archivo"));

    Programa programa({}, parametros);
    // An earlier run left a success.
    EscribirTexto(programa.escenario.ini(), "[Transformadores]\nTransformado=1\n");
    QSignalSpy fin(&programa.ventana, &TMForm::programaTerminado);
    programa.ventana.show();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    // A window that shows up late would reach the answerer with nothing queued, and the check
    // below would catch it.
    QTest::qWait(50); // nothing more may show up
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    QCOMPARE(programa.ventana.sesion().modoIntegrado, integrado ? 2 : 0);
    QCOMPARE(programa.incrustacion.incrustadaEn.has_value(), integrado);
    // The first window seen must either quote the bad parameter or mention the identifier. This
    // covers the empty parameter as well.
    if (error)
        QVERIFY(contestador.vistos().first().contains("'" + parametros.at(1) + "'") ||
                contestador.vistos().first().contains("identificador"));

    // A run that found no file closes the window in integrated mode only; otherwise Salir closes it.
    // No run completed: the buttons stay enabled.
    const bool cerradaSola = integrado && !direccion.isEmpty();
    QCOMPARE(programa.ventana.isVisible(), !cerradaSola);
    QVERIFY(programa.boton("BExportar")->isEnabled() && programa.boton("BImportar")->isEnabled());
    if (!cerradaSola) programa.boton("BSalir")->click();
    QVERIFY(!programa.ventana.isVisible());
    // However the window closed, the program ends.
    QCOMPARE(fin.size(), 1);
    // Every row ends with status 0, whichever way the window closed.
    QCOMPARE(fin.first().first().toInt(), 0);
    // An empty codigo expects the earlier "1" to remain; "importar 1a2b", for example, expects
    // Transformado=-1.
    QCOMPARE(QString::fromStdString(LeerTexto(programa.escenario.ini())),
             "[Transformadores]\nTransformado=" + (codigo.isEmpty() ? "1" : codigo) + "\n");
}

void PruebaVentana::archivoIniNoEscribible()
{
    // The caller waits for the process: when Quintara.ini cannot be written the user is told why and
    // may try again, and every answer, as well as the loss of the caller's window, ends the program.
    enum class Respuesta { Reintentar, Terminar, CerrarAnfitrion };
    struct Caso {
        const char* nombre;
        std::vector<Respuesta> respuestas; // before the last one, the folder is mended
        int estado;
        bool escrito;
    };
    const Caso casos[] = {
        {"reintentar dos veces", {Respuesta::Reintentar, Respuesta::Reintentar}, 0, true},
        {"terminar", {Respuesta::Terminar}, 1, false},
        {"ventana del llamador cerrada", {Respuesta::CerrarAnfitrion}, 1, false},
    };
    for (const Caso& caso : casos) {
        Programa programa({}, {"listar", "1A2B"});
        QSignalSpy fin(&programa.ventana, &TMForm::programaTerminado);
        programa.ventana.show();
        // A directory at the ini's path makes the file impossible to write until the directory is
        // removed.
        fs::create_directory(programa.escenario.ini());

        Contestador contestador;
        for (std::size_t i = 0; i < caso.respuestas.size(); ++i) {
            // Marks the last answer, the one before which the folder is mended in a case that ends
            // written.
            const bool ultima = i + 1 == caso.respuestas.size();
            // respuesta and ultima are captured by value because the loop moves on; programa and
            // caso are shared by reference.
            contestador.luego([&, respuesta = caso.respuestas[i], ultima](QWidget* w) {
                auto* caja = qobject_cast<QMessageBox*>(w);
                // Checks that the window is the critical ini box with the path, the explanation
                // and exactly two buttons, one of them Reintentar. A mismatch is recorded as a
                // failure, but a box is still answered.
                if (!caja || caja->objectName() != "CajaIni" || caja->icon() != QMessageBox::Critical ||
                    !caja->text().contains(QString::fromStdString(programa.escenario.ini().string())) ||
                    !caja->text().contains(
                        "El modo integrado necesita poder escribir en la carpeta del programa") ||
                    caja->buttons().size() != 2 ||
                    caja->button(QMessageBox::Retry)->text().remove('&') != "Reintentar")
                    Contestador::fallar("caja de Quintara.ini: " + (caja ? caja->text() : w->windowTitle()));
                if (!caja) return;
                // The directory is replaced by a file with other sections and keys. The expected
                // result keeps them all and changes only Transformado to 0.
                if (ultima && caso.escrito) {
                    fs::remove(programa.escenario.ini());
                    EscribirTexto(programa.escenario.ini(),
                                  "[Quintara]\nIdioma=ES\n[Transformadores]\nTransformado=1\nOtro=2\n");
                }
                if (respuesta == Respuesta::Reintentar)
                    caja->button(QMessageBox::Retry)->click();
                else if (respuesta == Respuesta::Terminar)
                    caja->escapeButton()->click();
                else
                    programa.incrustacion.cerrarAnfitrion();
            });
        }
        // In integrated mode Salir writes the result code, which is what brings up the box here.
        programa.boton("BSalir")->click();
        QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
        QVERIFY2(contestador.fallos().isEmpty(), qPrintable(caso.nombre + (": " + contestador.informe())));
        // The signal may come after the last answer returns, so the test waits up to kEspera
        // unless it has already arrived.
        QVERIFY2(fin.size() == 1 || fin.wait(Contestador::kEspera), caso.nombre);
        QCOMPARE(fin.size(), 1);
        // 0 after a successful retry, 1 when the user gives up or the caller's window is lost.
        QCOMPARE(fin.first().first().toInt(), caso.estado);
        QVERIFY(!programa.ventana.isVisible());
        if (caso.escrito)
            QCOMPARE(LeerTexto(programa.escenario.ini()),
                     std::string("[Quintara]\nIdioma=ES\n[Transformadores]\nTransformado=0\nOtro=2\n"));
        else
            QVERIFY(fs::is_directory(programa.escenario.ini()));
    }
}

void PruebaVentana::importacionSinPeriodos()
{
    // The working tables are there but PERIODOS is not: nothing is written, the window stays inside the
    // caller's and the code is 0.
    Programa programa("centro-ejemplo", {"importar", "1A2B"});
    // Nine working tables are created, each with a single ten-character CLAVE field and closed at
    // once; PERIODOS is not among them.
    for (const char* tabla :
         {"SOLUC", "GRUPOST", "CURSOST", "PROFT", "AULAT", "ASIGNOMT", "ASIGNOMT2", "DIASHORAST", "ASIGT"})
        Tabla::crear(programa.escenario.trabajo, tabla, {CampoCaracter("CLAVE", 10)}).cerrar();
    Contestador contestador;
    // The run asks for the Séneca file, which is chosen, and then reports the missing PERIODOS
    // table.
    contestador.luego(Contestador::aceptarMensaje(kSenecaImportar))
        .luego(Contestador::elegirFichero(kDialogoSeneca, programa.escenario.fichero("seneca.xml")))
        .luego(Contestador::aceptarMensaje(
            "ATENCIÓN - PERIODOS.DBF No encontrado - Importe de nuevo XML de SÉNECA."));
    programa.ventana.show();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY(programa.ventana.isVisible());
    QVERIFY(programa.boton("BExportar")->isEnabled() && programa.boton("BImportar")->isEnabled());
    // No override cursor is left set after the run stops early.
    QVERIFY(!QApplication::overrideCursor());
    // No result file was produced in the Séneca folder.
    QVERIFY(!fs::exists(programa.escenario.seneca / "ResultadoZentarseneca.xml"));
    programa.boton("BSalir")->click();
    QVERIFY(!programa.ventana.isVisible());
    // Salir still writes code 0 for the integrated mode.
    QCOMPARE(LeerTexto(programa.escenario.ini()), std::string("[Transformadores]\nTransformado=0\n"));
}

void PruebaVentana::cierreDeLaVentanaAnfitriona()
{
    // While a run waits for the user, the caller's window goes away: the run ends without an error
    // box, the code is written and the program is told to end.
    Programa programa({}, {"exportar", "1A2B"});
    Contestador contestador;
    // The first window to appear is not answered. Instead the caller's window is closed while the
    // run waits on it.
    contestador.luego([&](QWidget*) { programa.incrustacion.cerrarAnfitrion(); });
    QSignalSpy fin(&programa.ventana, &TMForm::programaTerminado);
    programa.ventana.show();
    // The program must signal its end on its own, without any click, within kEspera.
    QVERIFY(fin.wait(Contestador::kEspera));
    QCOMPARE(fin.first().first().toInt(), 0);
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QTest::qWait(50);
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    // Exactly one window was seen, the export notice; no error box followed the loss of the
    // caller's window.
    QCOMPARE(contestador.vistos(), QStringList{"TransZentarPlanif | " + kAviso});
    QCOMPARE(LeerTexto(programa.escenario.ini()), std::string("[Transformadores]\nTransformado=0\n"));
}

void PruebaVentana::identificadorDeVentana()
{
    // As the program reads its second parameter: the command line's text in UTF-8.
    auto leer = [](const char* texto) { return IdentificadorDeVentana(QString::fromUtf8(texto).toStdString()); };
    QCOMPARE(leer("1A2B"), quint32(0x1A2B));
    QCOMPARE(leer("ffFFffFF"), quint32(0xFFFFFFFF));
    // Hexadecimal without a prefix is accepted in either case, and leading zeros are allowed: ten
    // digits still give 1.
    QCOMPARE(leer("0000000001"), quint32(1));
    // Rejected inputs: empty text, 0x or $ prefixes, a non-hex digit, a leading space, a sign, a
    // value above 32 bits and non-ASCII digits.
    for (const char* malo : {"", "0x1A2B", "$1A2B", "1A2G", " 1A2B", "-1", "100000000", "１２"})
        QVERIFY_THROWS_EXCEPTION(std::exception, leer(malo));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(PruebaVentana)
#include "Prueba_ventana.moc"
