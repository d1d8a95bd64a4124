// Complete runs through the main window, the user played by the test: file choice, levels typed
// into the grid, frames selected, the recovery question both ways, a refused confirmation and the
// forced exit, a failing run followed by one that works, and an import of a computed timetable.
#include "Contestador.h"
#include "Fixtures.h"
#include "app/Ayuda.h"
#include "app/MainForm.h"
#include "data/Tabla.h"
#include "export/Cursos.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

namespace fs = std::filesystem;

namespace {

const QString kRecuperacion = "Recuperación de Niveles y Cursos importados anteriormente";
const QString kPreguntaRecuperacion = "Existen Niveles y Cursos ya definidos de una Importación anterior.\n"
                                      "¿Quiere recuperar las codificaciones introducidas anteriormente?";
// "¡Atención! Falta algún Dato" naming the sample school's courses still missing a value.
const QString kFaltaDato = "¡Atención! Falta algún Dato\nFalta el NIVEL o el CURSO de:";
const QString kPrimero = "\n1º de Educación Secundaria Obligatoria (6001)";
const QString kSegundo = "\n2º de Educación Secundaria Obligatoria (6002)";
const QString kBachillerato = "\n1º de Bachillerato (Ciencias y Tecnología) (6003)";

template <typename T> T* Hijo(QWidget* w, const char* nombre)
{
    T* hijo = w->findChild<T*>(nombre);
    if (!hijo) qFatal("falta %s", nombre);
    return hijo;
}

void Comprobar(bool condicion, const QString& fallo)
{
    if (!condicion) Contestador::fallar(fallo);
}

// Types into whatever has the keyboard focus, as the user does.
void Teclear(const QString& texto)
{
    for (QChar c : texto) {
        if (!QApplication::focusWidget()) return Contestador::fallar("nada tiene el foco para teclear " + texto);
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
}

void Intro()
{
    if (!QApplication::focusWidget()) return Contestador::fallar("nada tiene el foco para pulsar Intro");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

QString Celda(QTableView* rejilla, int fila, int columna)
{
    return rejilla->model()->index(fila, columna).data().toString();
}

bool Visible(QWidget* dialogo, const char* nombre)
{
    return Hijo<QWidget>(dialogo, nombre)->isVisible();
}

void EsperarActiva(QWidget* w)
{
    Comprobar(QTest::qWaitForWindowActive(w, Contestador::kEspera),
              "la ventana no llegó a activarse: " + w->windowTitle());
}

// "Proceso finalizado" with its detail and its "Ver ..." buttons; clicks pulsar.
Contestador::Accion Final(const QString& detalle, const QStringList& ver, const QStringList& pulsar = {})
{
    return [detalle, ver, pulsar](QWidget* caja) {
        Comprobar(static_cast<QMessageBox*>(caja)->informativeText() == detalle,
                  "detalle del final: " + static_cast<QMessageBox*>(caja)->informativeText());
        Contestador::finalizado(ver, pulsar)(caja);
    };
}

void EscribirCursosT2(const fs::path& carpeta, const std::vector<std::array<const char*, 3>>& filas)
{
    Tabla t = Tabla::crear(carpeta, "CURSOST2", CamposCursosT());
    for (const auto& [clave, nivel, curso] : filas) {
        t.agregar();
        t.fijar("CLAVE", clave);
        t.fijar("NIVEL", nivel);
        t.fijar("CURSO", curso);
        t.grabar();
    }
    t.cerrar();
}

// The levels of the school with two time frames typed into the grid: Enter moves to the next column,
// from CURSO to the level of the next row; the course being typed last is left in its editor.
void TeclearNiveles(QTableView* rejilla)
{
    rejilla->setFocus();
    for (const auto& [nivel, curso] : {std::pair{"ESO", "1"}, {"ESO", "2"}, {"BCT", "1"}}) {
        Teclear(nivel);
        Intro();
        Teclear(curso);
        if (QString(nivel) != "BCT") Intro();
    }
}

// The level dialog answered as a user does by default: the levels typed, then OK.
void AceptarNiveles(QWidget* dialogo)
{
    EsperarActiva(dialogo);
    TeclearNiveles(Hijo<QTableView>(dialogo, "CursosTDBGrid"));
    Hijo<QPushButton>(dialogo, "BitBtn1")->click();
}

void ClicEnMarco(QListWidget* lista, int linea, Qt::KeyboardModifiers teclas = {})
{
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, teclas,
                      lista->visualItemRect(lista->item(linea)).center());
}

// The frame dialog answered with its first frame, then "Continuar".
void ElegirPrimerMarco(QWidget* dialogo)
{
    EsperarActiva(dialogo);
    ClicEnMarco(Hijo<QListWidget>(dialogo, "ListBox2"), 0);
    Hijo<QPushButton>(dialogo, "BitBtnContinuar")->click();
}

// Back in a dialog after its help window: the pending activations are delivered before going on.
void Reactivar(QWidget* dialogo)
{
    dialogo->activateWindow();
    QCoreApplication::processEvents();
    EsperarActiva(dialogo);
}

// Exports the school with two time frames through the main window: the opening answered, the level
// dialog handed to cursos and the frame dialog to marcos, then the final box with the working folder.
// Returns what went wrong, empty when every window came as expected.
QString Exportar(Programa& programa, Contestador::Accion cursos = AceptarNiveles,
                 Contestador::Accion marcos = ElegirPrimerMarco)
{
    Contestador contestador;
    AbrirExportacion(contestador, programa.escenario, "seneca.xml", "planificacion.xml")
        .luego(std::move(cursos))
        .luego(std::move(marcos))
        .luego(Final("Tablas de Quintara escritas en la carpeta de trabajo:\n" +
                         QString::fromStdString(programa.escenario.trabajo.string()),
                     {"Ver informe"}));
    QTest::mouseClick(programa.boton("BExportar"), Qt::LeftButton);
    if (!contestador.esperarFin()) return contestador.informe();
    return contestador.fallos().join("\n");
}

} // namespace

// Takes the files the program would open in the user's browser.
class AbridorFalso : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

class PruebaTraspaso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportacionEscribeLasTablas();
    void ventanaDeCursos();
    void tecladoDeLaVentanaDeCursos();
    void introPulsaElBotonConFoco();
    void ayudaDeLaVentanaDeCursos();
    void ventanaDeMarcos();
    void ayudaDeLaVentanaDeMarcos();
    void tecladoDeLaVentanaDeMarcos();
    void importacionEscribeElHorario();
    void ayudaDeLosRechazos();
    void recuperacionYSalidaForzada();
    void errorYSegundaEjecucion();
    void cajasDeCierre();

private:
    FiltroAyuda filtroAyuda_;
};

void PruebaTraspaso::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qApp->installEventFilter(&filtroAyuda_);
    AislarAjustes();
}

void PruebaTraspaso::exportacionEscribeLasTablas()
{
    // The levels typed and the first frame chosen reach the working tables; the buttons stay disabled
    // after a completed run, and closing the ordinary window writes no result code.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa);
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
    QVERIFY(!programa.boton("BExportar")->isEnabled());
    QVERIFY(!programa.boton("BImportar")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(programa.ventana.sesion().resultadoTraspaso, 1);
    const fs::path& trabajo = programa.escenario.trabajo;
    QCOMPARE(Columna(trabajo, "CURSOST2", "NIVEL"), (QStringList{"ESO", "ESO", "BCT"}));
    QVERIFY2(Columna(trabajo, "GRUPOST", "ABREV").contains("ESO1A"),
             qPrintable(Columna(trabajo, "GRUPOST", "ABREV").join(",")));
    const QStringList marcosTramos = Columna(trabajo, "DIASHORAST", "MARCO");
    QVERIFY(!marcosTramos.isEmpty());
    QCOMPARE(marcosTramos.count("0"), marcosTramos.size());
    programa.ventana.close();
    QVERIFY(!fs::exists(programa.escenario.ini()));
}

void PruebaTraspaso::ventanaDeCursos()
{
    // The level dialog as first shown: its size, grid, places and texts; no forced exit offered yet.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        Comprobar(dialogo->windowTitle() == "Asignación de Niveles y Cursos" && dialogo->size() == QSize(686, 499),
                  "título o tamaño de la ventana de cursos");
        Comprobar(rejilla->model()->rowCount() == 3 &&
                      rejilla->model()->headerData(0, Qt::Horizontal) == "CÓD.SÉNECA",
                  "filas o títulos de la rejilla");
        Comprobar(!Visible(dialogo, "BitBtn2") && !Visible(dialogo, "TextoIncidencia"),
                  "la primera vez no se ofrece la salida forzada");
        Comprobar(!(rejilla->model()->index(0, 0).flags() & Qt::ItemIsEditable), "CÓD.SÉNECA no se edita");
        const std::pair<const char*, QRect> lugares[] = {
            {"Navegador", {105, 29, 275, 24}},       {"CursosTDBGrid", {3, 56, 454, 433}},
            {"TextoIncidencia", {473, 72, 180, 65}}, {"BitBtn1", {519, 397, 101, 25}},
            {"BitBtn2", {463, 424, 218, 24}},        {"AvisoSalida", {479, 450, 182, 39}}};
        for (const auto& [nombre, lugar] : lugares)
            Comprobar(Hijo<QWidget>(dialogo, nombre)->geometry() == lugar, QString("lugar de ") + nombre);
        Comprobar(Hijo<QLabel>(dialogo, "TextoIncidencia")->text() ==
                      "Se ha detectado que falta por indicar algún NIVEL  o CURSO. Complete el/los datos que "
                      "falten, para poder concluir el proceso, antes de Salir.",
                  "texto de la incidencia");
        Comprobar(Hijo<QPushButton>(dialogo, "BitBtn2")->text() == "Forzar Salida Sin Terminar Proceso " &&
                      Hijo<QLabel>(dialogo, "AvisoSalida")->text() ==
                          "¡ Atención ! Si fuerza la Salida, los Datos recogidos serán INCOHERENTES.",
                  "textos de la salida forzada");
        AceptarNiveles(dialogo);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
}

void PruebaTraspaso::tecladoDeLaVentanaDeCursos()
{
    // Tab stores the value being typed and leaves the grid for OK; Shift+Tab comes back; Alt+O is OK.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        TeclearNiveles(rejilla);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Comprobar(QApplication::focusWidget() == Hijo<QPushButton>(dialogo, "BitBtn1"), "Tab lleva a OK");
        Comprobar(Celda(rejilla, 0, 2) == "ESO" && Celda(rejilla, 1, 3) == "2" && Celda(rejilla, 2, 2) == "BCT" &&
                      Celda(rejilla, 2, 3) == "1",
                  "lo tecleado no llegó a la rejilla: " + Celda(rejilla, 2, 2) + "/" + Celda(rejilla, 2, 3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        Comprobar(QApplication::focusWidget() == rejilla, "Mayúsculas+Tab vuelve a la rejilla");
        QTest::keyClick(rejilla, Qt::Key_O, Qt::AltModifier);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
}

void PruebaTraspaso::introPulsaElBotonConFoco()
{
    // Enter on the focused OK confirms as Space does: refused while a course lacks its level, accepted
    // once every course has one. Enter on the forced exit ends the program.
    auto pulsarOkConIntro = [](bool teclear) {
        return [teclear](QWidget* dialogo) {
            EsperarActiva(dialogo);
            auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
            if (teclear) TeclearNiveles(rejilla);
            rejilla->setFocus();
            QTest::keyClick(rejilla, Qt::Key_Tab);
            Comprobar(QApplication::focusWidget() == Hijo<QPushButton>(dialogo, "BitBtn1"), "Tab lleva a OK");
            Intro();
        };
    };
    const QString fallos = [&] {
        Programa programa("centro-dos-marcos");
        programa.ventana.show();
        Contestador contestador;
        AbrirExportacion(contestador, programa.escenario, "seneca.xml", "planificacion.xml")
            .luego(pulsarOkConIntro(false))
            .luego(Contestador::aceptarMensaje(kFaltaDato + kPrimero + kSegundo + kBachillerato))
            .luego(pulsarOkConIntro(true))
            .luego(ElegirPrimerMarco)
            .luego(Contestador::finalizado({"Ver informe"}));
        programa.boton("BExportar")->click();
        if (!contestador.esperarFin()) return contestador.informe();
        if (Columna(programa.escenario.trabajo, "CURSOST2", "NIVEL") != QStringList{"ESO", "ESO", "BCT"})
            return QString("CURSOST2 no guarda los niveles confirmados con Intro");
        return contestador.fallos().join("\n");
    }();
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));

    Programa programa("centro-dos-marcos");
    programa.ventana.show();
    Contestador contestador;
    AbrirExportacion(contestador, programa.escenario, "seneca.xml", "planificacion.xml")
        .luego(pulsarOkConIntro(false))
        .luego(Contestador::aceptarMensaje(kFaltaDato + kPrimero + kSegundo + kBachillerato))
        .luego([](QWidget* dialogo) {
            EsperarActiva(dialogo);
            auto* salida = Hijo<QPushButton>(dialogo, "BitBtn2");
            salida->setFocus();
            Comprobar(QApplication::focusWidget() == salida, "la salida forzada no tomó el foco");
            Intro();
        });
    programa.boton("BExportar")->click();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    QVERIFY(!programa.ventana.isVisible());
    QVERIFY(!Tabla::existe(programa.escenario.trabajo, "GRUPOST"));
}

void PruebaTraspaso::ayudaDeLaVentanaDeCursos()
{
    // F1 in the level dialog opens the help at this window's own section; back in the dialog, the
    // keyboard goes on working there.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        QTest::keyClick(rejilla, Qt::Key_F1);
        Comprobar(AyudaAbierta() && AyudaAbierta()->pagina() == QUrl("qrc:/ayuda/exportar.html#cursos"),
                  "ayuda de cursos");
        if (AyudaAbierta()) {
            auto* texto = AyudaAbierta()->findChild<QTextBrowser*>();
            Comprobar(QTest::qWaitForWindowExposed(AyudaAbierta()), "la ayuda no se mostró");
            const QTextBlock seccion =
                texto->document()
                    ->find("Asignación de niveles y cursos", 0, QTextDocument::FindCaseSensitively)
                    .block();
            const int alto = qRound(texto->document()->documentLayout()->blockBoundingRect(seccion).top()) -
                             texto->verticalScrollBar()->value();
            Comprobar(texto->verticalScrollBar()->value() > 0 && alto >= 0 && alto < texto->viewport()->height(),
                      "la ayuda no muestra la sección de cursos");
            AyudaAbierta()->close();
        }
        Reactivar(dialogo);
        TeclearNiveles(rejilla);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
}

void PruebaTraspaso::ventanaDeMarcos()
{
    // The frame dialog with the normal cursor over it: the frames listed, the first one in view, the one
    // clicked in view with its hours.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, AceptarNiveles, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        Comprobar(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::ArrowCursor,
                  "cursor normal sobre el diálogo");
        auto* lista = Hijo<QListWidget>(dialogo, "ListBox2");
        Comprobar(lista->count() == 2 && lista->item(0)->text() == "J1", "lista de marcos");
        Comprobar(dialogo->size() == QSize(560, 430) && dialogo->minimumSize() == dialogo->maximumSize(),
                  "tamaño fijo de la ventana de marcos");
        const std::pair<const char*, QRect> lugares[] = {
            {"LabelSelec", {12, 31, 536, 52}},   {"ListBox2", {12, 108, 265, 223}},
            {"LabelNombre", {12, 337, 265, 13}}, {"LabelPlanFec2", {12, 375, 265, 13}},
            {"ListBox1", {283, 108, 265, 280}},  {"BitBtnContinuar", {447, 394, 101, 24}}};
        for (const auto& [nombre, lugar] : lugares)
            Comprobar(Hijo<QWidget>(dialogo, nombre)->geometry() == lugar, QString("lugar de ") + nombre);
        Comprobar(Hijo<QPushButton>(dialogo, "BitBtnContinuar")->isDefault(), "Continuar es el botón por defecto");
        Comprobar(
            Hijo<QLabel>(dialogo, "LabelSelec")->text().startsWith("Para seleccionar más de un Marco Horario"),
            "texto de cómo seleccionar");
        Comprobar(Hijo<QLabel>(dialogo, "LabelNombre")->text() == "Jornada ordinaria de mañana",
                  "el primer marco a la vista: " + Hijo<QLabel>(dialogo, "LabelNombre")->text());
        ClicEnMarco(lista, 1);
        auto* horas = Hijo<QListWidget>(dialogo, "ListBox1");
        Comprobar(Hijo<QLabel>(dialogo, "LabelNombre")->text() == "Jornada de tarde (adultos)" &&
                      horas->count() == 4 && horas->item(0)->text() == "1ª hora tarde",
                  "el marco pulsado a la vista");
        ElegirPrimerMarco(dialogo);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
}

void PruebaTraspaso::ayudaDeLaVentanaDeMarcos()
{
    // F1 in the frame dialog opens the frames topic, in a window that can be used beside the modal
    // dialog; the frame chosen once back in the dialog is the one written.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, AceptarNiveles, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* lista = Hijo<QListWidget>(dialogo, "ListBox2");
        ClicEnMarco(lista, 1);
        QTest::keyClick(lista, Qt::Key_F1);
        Comprobar(AyudaAbierta() && AyudaAbierta()->pagina() == QUrl("qrc:/ayuda/marcos.html"), "ayuda de marcos");
        if (AyudaAbierta()) AyudaAbierta()->close();
        // Coming back to the dialog reloads the frames, clearing any selection.
        Reactivar(dialogo);
        ElegirPrimerMarco(dialogo);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
    const QStringList marcosTramos = Columna(programa.escenario.trabajo, "DIASHORAST", "MARCO");
    QVERIFY(!marcosTramos.isEmpty());
    QCOMPARE(marcosTramos.count("0"), marcosTramos.size());
}

void PruebaTraspaso::tecladoDeLaVentanaDeMarcos()
{
    // The whole choice by keyboard: the list in focus and its current line framed, the arrows show each
    // frame without choosing it, Space and Enter choose the frame in view or leave it, Tab goes between the
    // list and "Continuar" only, Alt+C continues. Both frames chosen make frames 0 and 1.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa, AceptarNiveles, [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* lista = Hijo<QListWidget>(dialogo, "ListBox2");
        auto* continuar = Hijo<QPushButton>(dialogo, "BitBtnContinuar");
        auto elegidas = [lista] {
            QList<int> lineas;
            for (int linea = 0; linea < lista->count(); ++linea)
                if (lista->item(linea)->isSelected()) lineas << linea;
            return lineas;
        };
        Comprobar(lista->hasFocus(), "la lista de marcos tiene el foco al abrirse");
        const QColor bordeConFoco = lista->grab().toImage().pixelColor(0, lista->height() / 2);
        Comprobar(Hijo<QLabel>(dialogo, "LabelSelec")
                      ->text()
                      .contains("Con el teclado: las flechas ↑ ↓ muestran cada marco"),
                  "el texto de cómo seleccionar no explica el teclado");

        // The frame in view is the current line from the start: the first arrow goes to the second frame.
        Comprobar(lista->currentRow() == 0, "el primer marco no es la línea actual al abrirse");
        QTest::keyClick(lista, Qt::Key_Down);
        Comprobar(lista->currentRow() == 1 && elegidas().isEmpty(), "las flechas no eligen");
        Comprobar(Hijo<QLabel>(dialogo, "LabelNombre")->text() == "Jornada de tarde (adultos)",
                  "las flechas muestran el marco: " + Hijo<QLabel>(dialogo, "LabelNombre")->text());
        // The current line is framed, chosen or not.
        const auto borde = [lista](int linea) {
            const QRect lugar = lista->visualItemRect(lista->item(linea));
            return lista->viewport()->grab().toImage().pixelColor(lugar.left() + 1, lugar.center().y());
        };
        Comprobar(borde(1) != borde(0), "la línea actual no se distingue");

        QTest::keyClick(lista, Qt::Key_Space);
        Comprobar(elegidas() == QList<int>({1}), "Espacio elige el marco a la vista");
        QTest::keyClick(lista, Qt::Key_Up);
        QTest::keyClick(lista, Qt::Key_Return);
        Comprobar(elegidas() == QList<int>({0, 1}) && dialogo->isVisible(),
                  "Intro en la lista elige el marco a la vista, sin continuar");
        QTest::keyClick(lista, Qt::Key_Return);
        Comprobar(elegidas() == QList<int>({1}), "otra pulsación deja el marco");
        QTest::keyClick(lista, Qt::Key_Space);

        Comprobar(borde(1) != borde(0), "la línea actual elegida no se distingue");

        QTest::keyClick(lista, Qt::Key_Tab);
        Comprobar(QApplication::focusWidget() == continuar, "Tab lleva a Continuar");
        Comprobar(lista->grab().toImage().pixelColor(0, lista->height() / 2) != bordeConFoco,
                  "el borde de la lista no muestra el foco");
        QTest::keyClick(continuar, Qt::Key_Tab);
        Comprobar(QApplication::focusWidget() == lista, "Tab desde Continuar vuelve a los marcos");
        QTest::keyClick(lista, Qt::Key_C, Qt::AltModifier);
    });
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
    const QStringList marcosTramos = Columna(programa.escenario.trabajo, "DIASHORAST", "MARCO");
    QVERIFY(marcosTramos.contains("0") && marcosTramos.contains("1"));
}

void PruebaTraspaso::importacionEscribeElHorario()
{
    // The timetable product computes a timetable from an export; a new program imports it, writes the
    // result beside the Séneca file and opens the timetable pictures when asked.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString fallos = Exportar(programa);
    QVERIFY2(fallos.isEmpty(), qPrintable(fallos));
    programa.ventana.close();
    const Escenario& escenario = programa.escenario;
    QCOMPARE(QProcess::execute(DIR_HERRAMIENTAS "/colocar", {QString::fromStdString(escenario.trabajo.string())}),
             0);
    TMForm importacion({}, escenario.carpetas(), programa.incrustacion);
    importacion.show();
    Contestador contestador;
    contestador.luego(Contestador::aceptarMensaje(kSenecaImportar))
        .luego(Contestador::elegirFichero(kDialogoSeneca, escenario.fichero("seneca.xml")))
        .luego(Final("Horario para Séneca guardado en:\n" + escenario.fichero("ResultadoZentarseneca.xml"),
                     {"Ver informe", "Ver horarios"}, {"Ver informe", "Ver horarios"}));
    AbridorFalso abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abrir");
    QTest::mouseClick(importacion.findChild<QPushButton*>("BImportar"), Qt::LeftButton);
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    QVERIFY(!importacion.findChild<QPushButton*>("BImportar")->isEnabled());
    QDesktopServices::unsetUrlHandler("file");
    // The box stayed open after "Ver informe": both files were opened, one after the other.
    const auto url = [&](const char* nombre) {
        return QUrl::fromLocalFile(QString::fromStdString((escenario.trabajo / nombre).string()));
    };
    QCOMPARE(abridor.abiertas, (QList<QUrl>{url("informe-importacion.html"), url("horarios.html")}));
    QVERIFY(fs::exists(escenario.trabajo / "informe-importacion.html"));
    const std::string resultado = LeerTexto(escenario.seneca / "ResultadoZentarseneca.xml");
    QVERIFY(resultado.find("HORARIOS_REGULARES") != std::string::npos);
    QVERIFY(resultado.find("HORARIO_REGULAR_PROFESOR_") != std::string::npos);
}

void PruebaTraspaso::ayudaDeLosRechazos()
{
    // Every refusal of a mistaken file or table is described, with what to do, in the help that F1 opens
    // over its error box; the message seen and the help quote the same words.
    Programa programa("centro-dos-marcos");
    QVERIFY(programa.mostrar());
    const QString exportada = Exportar(programa);
    QVERIFY2(exportada.isEmpty(), qPrintable(exportada));
    programa.ventana.close();
    const Escenario& escenario = programa.escenario;
    const std::string seneca = LeerTexto(escenario.seneca / "seneca.xml");
    EscribirTexto(escenario.seneca / "utf8.xml", QString::fromLatin1(seneca).toUtf8().toStdString());
    const std::string anno = "<dato nombre_dato=\"C_ANNO\">2026</dato>";
    QVERIFY(seneca.find(anno) != std::string::npos);
    std::string otroAnno = seneca;
    otroAnno.replace(otroAnno.find(anno), anno.size(), "<dato nombre_dato=\"C_ANNO\">2025</dato>");
    EscribirTexto(escenario.seneca / "otro-anno.xml", otroAnno);
    const auto colocar = [&] {
        return QProcess::execute(DIR_HERRAMIENTAS "/colocar",
                                 {QString::fromStdString(escenario.trabajo.string())});
    };
    // A timetable of other teachers: not one cell of the teachers of the working tables.
    const auto solucAjena = [&] {
        Tabla soluc = Tabla::abrir(escenario.trabajo, "SOLUC");
        for (soluc.primero(); !soluc.fin(); soluc.siguiente()) {
            soluc.editar();
            soluc.fijar("PROF", "ZZZ");
            soluc.grabar();
        }
        soluc.cerrar();
        return 0;
    };

    struct Caso {
        const char* etiqueta;
        std::function<int()> preparar; // the tables as the case needs them; 0 when done
        bool exportar;
        std::string seneca, planificacion;
        QString mensaje; // words of the error box that the help quotes
    };
    const Caso casos[] = {
        {"intercambiados", {}, true, "planificacion.xml", "seneca.xml", "se han intercambiado los ficheros"},
        {"UTF-8 bajo 8 bits", {}, true, "utf8.xml", "planificacion.xml", "está dañado: declara la codificación"},
        {"sin SOLUC", {}, false, "seneca.xml", {}, "No existe la tabla SOLUC en la carpeta"},
        {"otro curso", colocar, false, "otro-anno.xml", {}, "El fichero de SÉNECA no es el de la exportación"},
        {"SOLUC ajena", solucAjena, false, "seneca.xml", {}, "SOLUC no contiene ninguna sesión de los profesores"},
    };
    for (const Caso& caso : casos) {
        if (caso.preparar) QCOMPARE(caso.preparar(), 0);
        TMForm ventana({}, escenario.carpetas(), programa.incrustacion);
        ventana.show();
        QString visto, ayuda;
        auto error = [&](QWidget* caja) {
            visto = static_cast<QMessageBox*>(caja)->text();
            QTest::keyClick(caja, Qt::Key_F1);
            if (AyudaAbierta()) {
                ayuda = AyudaAbierta()->findChild<QTextBrowser*>()->toPlainText();
                AyudaAbierta()->close();
            }
            Contestador::aceptarError()(caja);
        };
        Contestador contestador;
        if (caso.exportar) {
            AbrirExportacion(contestador, escenario, caso.seneca, caso.planificacion).luego(error);
        } else {
            contestador.luego(Contestador::aceptarMensaje(kSenecaImportar))
                .luego(Contestador::elegirFichero(kDialogoSeneca, escenario.fichero(caso.seneca)))
                .luego(error);
        }
        ventana.findChild<QPushButton*>(caso.exportar ? "BExportar" : "BImportar")->click();
        QVERIFY2(contestador.esperarFin(), qPrintable(caso.etiqueta + (": " + contestador.informe())));
        QVERIFY2(contestador.fallos().isEmpty(), qPrintable(caso.etiqueta + (": " + contestador.informe())));
        QVERIFY2(visto.contains(caso.mensaje), qPrintable(caso.etiqueta + (": " + visto)));
        QVERIFY2(ayuda.contains(caso.mensaje), qPrintable(caso.etiqueta + QString(": la ayuda no lo explica")));
        ventana.close();
    }
    QVERIFY(!fs::exists(escenario.seneca / "ResultadoZentarseneca.xml"));
}

void PruebaTraspaso::recuperacionYSalidaForzada()
{
    Programa programa("centro-ejemplo");
    EscribirCursosT2(programa.escenario.trabajo,
                     {{"6001", "ESO", "1"}, {"6002", "ESO", "2"}, {"9999", "OTR", "9"}});
    programa.ventana.show();

    // First showing, levels recovered: the course missing from CURSOST2 stays empty, so OK is refused.
    auto primera = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        Comprobar(Celda(rejilla, 0, 2) == "ESO" && Celda(rejilla, 1, 3) == "2" && Celda(rejilla, 2, 2).isEmpty(),
                  "niveles recuperados");
        Hijo<QPushButton>(dialogo, "BitBtn1")->click();
    };
    auto faltaDato = [](const QString& cursos) {
        return [cursos](QWidget* caja) {
            QWidget* ventana = caja->parentWidget();
            Comprobar(ventana && Visible(ventana, "TituloIncidencia") && Visible(ventana, "TextoIncidencia"),
                      "las incidencias se ven junto al mensaje");
            Contestador::aceptarMensaje(kFaltaDato + cursos)(caja);
        };
    };
    // Second showing: recovery declined (CURSOST2 stays, blank levels), forced exit offered until another
    // column is entered; OK refused again.
    auto segunda = [&programa](QWidget* dialogo) {
        EsperarActiva(dialogo);
        Comprobar(Tabla::existe(programa.escenario.trabajo, "CURSOST2"), "CURSOST2 se conserva al cancelar");
        Comprobar(Visible(dialogo, "BitBtn2") && Visible(dialogo, "AvisoSalida") &&
                      !Visible(dialogo, "TextoIncidencia"),
                  "segunda vez: salida forzada a la vista, incidencias ocultas");
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        rejilla->setFocus();
        QTest::keyClick(rejilla, Qt::Key_Right);
        Comprobar(!Visible(dialogo, "BitBtn2") && !Visible(dialogo, "AvisoSalida"),
                  "otra columna oculta la salida");
        Hijo<QPushButton>(dialogo, "BitBtn1")->click();
    };
    auto tercera = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        Hijo<QPushButton>(dialogo, "BitBtn2")->click();
    };

    Contestador contestador;
    AbrirExportacion(contestador, programa.escenario, "seneca.xml", "planificacion.xml")
        .luego(Contestador::responder(kRecuperacion, kPreguntaRecuperacion, true))
        .luego(primera)
        .luego(faltaDato(kBachillerato))
        .luego(Contestador::responder(kRecuperacion, kPreguntaRecuperacion, false))
        .luego(segunda)
        .luego(faltaDato(kBachillerato))
        .luego(Contestador::responder(kRecuperacion, kPreguntaRecuperacion, false))
        .luego(tercera);
    programa.boton("BExportar")->click();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QTest::qWait(50);
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    // The forced exit ends the program: the window closed.
    QVERIFY(!programa.ventana.isVisible());
    QCOMPARE(programa.ventana.sesion().resultadoTraspaso, 0);
    // A run that does not complete puts no table in place and keeps the saved levels.
    QVERIFY(!Tabla::existe(programa.escenario.trabajo, "CURSOST"));
    QVERIFY(!Tabla::existe(programa.escenario.trabajo, "GRUPOST"));
    QCOMPARE(Columna(programa.escenario.trabajo, "CURSOST2", "NIVEL"), (QStringList{"ESO", "ESO", "OTR"}));
}

void PruebaTraspaso::errorYSegundaEjecucion()
{
    Programa programa("centro-ejemplo");
    EscribirTexto(programa.escenario.seneca / "roto.xml", "<SERVICIO><BLOQUE_DATOS>");
    EscribirCursosT2(programa.escenario.trabajo,
                     {{"6001", "ESO", "1"}, {"6002", "ESO", "2"}, {"6003", "BCT", "1"}});
    programa.ventana.show();
    auto* exportar = programa.boton("BExportar");
    auto* importar = programa.boton("BImportar");

    Contestador contestador;
    AbrirExportacion(contestador, programa.escenario, "roto.xml", "planificacion.xml").luego([](QWidget* caja) {
        auto* error = qobject_cast<QMessageBox*>(caja);
        Comprobar(error && error->text().contains("roto.xml"), "el error nombra el fichero");
        Contestador::aceptarError()(caja);
    });
    exportar->click();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    QVERIFY(exportar->isEnabled() && importar->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    // The second run works; the planning file cancelled keeps the one chosen before.
    Contestador segunda;
    AbrirExportacion(segunda, programa.escenario, "seneca.xml", "")
        .luego(Contestador::responder(kRecuperacion, kPreguntaRecuperacion, true))
        .luego([](QWidget* dialogo) {
            EsperarActiva(dialogo);
            Hijo<QPushButton>(dialogo, "BitBtn1")->click();
        })
        .luego(Contestador::finalizado({"Ver informe"}));
    exportar->click();
    QVERIFY2(segunda.esperarFin(), qPrintable(segunda.informe()));
    QVERIFY2(segunda.fallos().isEmpty(), qPrintable(segunda.fallos().join("\n")));
    QVERIFY(!exportar->isEnabled() && !importar->isEnabled());
    QCOMPARE(Columna(programa.escenario.trabajo, "GRUPOST", "ABREV").first().left(3), QString("ESO"));
}

void PruebaTraspaso::cajasDeCierre()
{
    // The close box of the level dialog confirms as OK does, keeping the value being typed: a course
    // without level brings the window back. That of the frame dialog is "Continuar".
    Programa programa("centro-dos-marcos");
    programa.ventana.show();

    auto cursos = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        Hijo<QTableView>(dialogo, "CursosTDBGrid")->setFocus();
        // Escape drops what is being typed in the cell; pressed once more it does not end the dialog.
        Teclear("BCT");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Comprobar(dialogo->isVisible(), "Escape no cierra la ventana de cursos");
        Teclear("ESO");
        dialogo->close();
    };
    auto cursosOtraVez = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        auto* rejilla = Hijo<QTableView>(dialogo, "CursosTDBGrid");
        Comprobar(Celda(rejilla, 0, 2) == "ESO", "lo tecleado antes de cerrar se guardó: " + Celda(rejilla, 0, 2));
        // The cursor waits on the first value missing, the first course's number, not on its level.
        Comprobar(rejilla->currentIndex() == rejilla->model()->index(0, 3),
                  QString("el cursor no está en el primer dato que falta: %1,%2")
                      .arg(rejilla->currentIndex().row())
                      .arg(rejilla->currentIndex().column()));
        rejilla->setFocus();
        Teclear("1");
        Intro();
        Comprobar(Celda(rejilla, 0, 2) == "ESO" && Celda(rejilla, 0, 3) == "1",
                  "lo tecleado no fue al primer dato que falta");
        Teclear("ESO");
        Intro();
        Teclear("2");
        Intro();
        Teclear("BCT");
        Intro();
        Teclear("1");
        dialogo->close();
    };
    auto marcosSinElegir = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        // No line is selected, and none looks it: every line is drawn on the list's own background.
        auto* lista = Hijo<QListWidget>(dialogo, "ListBox2");
        Comprobar(lista->hasFocus() && lista->selectedItems().isEmpty(), "ningún marco elegido");
        const QImage imagen = lista->viewport()->grab().toImage();
        for (int linea = 0; linea < lista->count(); ++linea) {
            const QRect lugar = lista->visualItemRect(lista->item(linea));
            const QColor color = imagen.pixelColor(lugar.right() - 4, lugar.center().y());
            Comprobar(color == lista->palette().color(QPalette::Base),
                      QString("la línea %1 parece elegida (%2)").arg(linea).arg(color.name()));
        }
        dialogo->close();
    };
    auto marcos = [](QWidget* dialogo) {
        EsperarActiva(dialogo);
        ClicEnMarco(Hijo<QListWidget>(dialogo, "ListBox2"), 1);
        dialogo->close();
    };
    Contestador contestador;
    AbrirExportacion(contestador, programa.escenario, "seneca.xml", "planificacion.xml")
        .luego(cursos)
        .luego(Contestador::aceptarMensaje(kFaltaDato + kPrimero + kSegundo + kBachillerato))
        .luego(cursosOtraVez)
        .luego(marcosSinElegir)
        .luego(Contestador::aceptarMensaje("Debe al menos seleccionar 1 Marco Horario."))
        .luego(marcos)
        .luego(Contestador::finalizado({"Ver informe"}));
    programa.boton("BExportar")->click();
    QVERIFY2(contestador.esperarFin(), qPrintable(contestador.informe()));
    QVERIFY2(contestador.fallos().isEmpty(), qPrintable(contestador.fallos().join("\n")));
    QCOMPARE(programa.ventana.sesion().resultadoTraspaso, 1);
    const fs::path& trabajo = programa.escenario.trabajo;
    QCOMPARE(Columna(trabajo, "CURSOST", "NIVEL"), (QStringList{"ESO", "ESO", "BCT"}));
    QCOMPARE(Columna(trabajo, "CURSOST2", "CURSO"), (QStringList{"1", "2", "1"}));
    for (const QString& grupo : Columna(trabajo, "GRUPOST", "ABREV"))
        QVERIFY2(grupo.startsWith("ESO") || grupo.startsWith("BCT"), qPrintable(grupo));
    QCOMPARE(Columna(trabajo, "DIASHORAST", "CODDIHO").size() > 0, true);
}

QTEST_MAIN(PruebaTraspaso)
#include "Prueba_traspaso.moc"
