/*
 * Builds and runs the courses dialog over a ControlCursos: a grid of its rows whose level and
 * course columns the user types, navigator buttons, incident texts, an explanation, and the OK and
 * forced-exit buttons. ejecutar prepares ControlCursos, loads the model, places the cursor in the
 * cell ControlCursos chooses and shows the dialog modally. OK, forced exit and closing store any
 * open editor's value and run their step through terminarCon; reject does the same with
 * cerrarVentana. The incident and forced-exit widgets are shown or hidden from ControlCursos after
 * each column change, each button step and before each message.
 */
#include "app/TControlCursos.h"

#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "app/EjecutorModal.h"
#include "app/ModeloCursos.h"
#include "export/Cursos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <iterator>
#include <utility>

namespace {

// The grid: the Enter key moves to the next column, from the last column to the next row's level.
class RejillaCursos : public QTableView {
public:
    using QTableView::QTableView;

    // Moves right along the row, skipping nothing; past the last column it goes to the next row's
    // level. For example, from Curso in row 2 it goes to Nivel in row 3. From the last column of
    // the last row it stays put. Editing opens only when the new cell is editable.
    void avanzarColumna()
    {
        const QModelIndex actual = currentIndex();
        if (!actual.isValid()) return;
        QModelIndex siguiente = actual.siblingAtColumn(actual.column() + 1);
        if (actual.column() + 1 >= ModeloCursos::NumColumnas)
            siguiente = actual.row() + 1 < model()->rowCount()
                            ? model()->index(actual.row() + 1, ModeloCursos::Nivel)
                            : QModelIndex();
        if (!siguiente.isValid()) return;
        setCurrentIndex(siguiente);
        if (siguiente.flags() & Qt::ItemIsEditable) edit(siguiente);
    }

protected:
    void keyPressEvent(QKeyEvent* evento) override
    {
        // Taken before QTableView sees it, so Enter on a cell never opens an editor in place; it
        // only moves on.
        if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
            avanzarColumna();
            return;
        }
        QTableView::keyPressEvent(evento);
    }
};

// Editors as wide as the fields; Enter stores the value and moves on; Tab and Shift+Tab store it and
// leave the grid.
class DelegadoCursos : public QStyledItemDelegate {
public:
    // The delegate is a child of the grid and is deleted with it.
    explicit DelegadoCursos(RejillaCursos* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {}

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(padre, opcion, indice);
        // The text cannot get longer than the CURSOST field it is written to.
        if (auto* linea = qobject_cast<QLineEdit*>(editor))
            linea->setMaxLength(ModeloCursos::ancho(indice.column()));
        return editor;
    }

protected:
    // The base delegate installs itself on each editor it creates, so the editors' keys pass
    // through here first.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* editor = qobject_cast<QWidget*>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // The value is committed before the editor closes and before the move, so setData
                // has run, and may have failed, by the time the next cell is current.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                rejilla_->avanzarColumna();
                return true;
            }
            if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // A copy of the key goes to the grid, whose Tab navigation is off, so it turns
                // into a focus move out of the grid: Tab goes to OK, Shift+Tab goes back.
                QKeyEvent salida(QEvent::KeyPress, tecla, static_cast<QKeyEvent*>(evento)->modifiers());
                QApplication::sendEvent(rejilla_, &salida);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    RejillaCursos* rejilla_;
};

namespace Lugar = LugarCursos;

// Red on white, or on yellow.
QString Estilo(const Color& fondo)
{
    return EstiloTexto(Colores::kRojo) + " background-color: " + ColorCss(fondo) + ";";
}

// Bold red on yellow, shared by the incident text and the forced-exit notice.
const QString kEstiloAviso = Estilo(Colores::kAmarillo) + " font-weight: bold;";

} // namespace

TControlCursos::TControlCursos(ControlCursos& cursos, EjecutorModal& ejecutor, QWidget* parent)
    : DialogoTraspaso(ejecutor, "ControlCursos", TextosCursos::kTitulo, TemaAyuda::Cursos, parent), cursos_(cursos)
{
    construir();
    // The incident texts belong beside "¡Atención! Falta algún Dato", while that message is up.
    connect(&ejecutor, &EjecutorModal::mensajeAMostrar, this, &TControlCursos::actualizarElementos);
}

TControlCursos::~TControlCursos() = default;

void TControlCursos::construir()
{
    // A plain fixed-size dialog frame, with no resize grip and no maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TamanoQt(Lugar::kVentana));
    // Everything below is placed on one panel the size of the canvas.
    auto* panel = Panel(Degradados::kCursos, this, Lienzo(Lugar::kVentana));

    construirTitulo(panel);
    construirNavegador(panel);
    construirRejilla(panel);
    construirIncidencias(panel);
    construirExplicacion(panel);
    construirBotones(panel);
    // Tab runs from the grid to OK and then to the forced exit.
    setTabOrder(rejilla_, botonOk_);
    setTabOrder(botonOk_, botonSalidaForzada_);
    // The incident and forced-exit widgets start with the visibility ControlCursos gives before
    // the dialog runs; ejecutar sets it again.
    actualizarElementos();
}

void TControlCursos::construirTitulo(QWidget* panel)
{
    auto* titulo = new QLabel(TextosVentanaCursos::kCabecera, panel);
    titulo->setFont(Subrayada(Fuente("Arial", 16, true)));
    titulo->setStyleSheet(EstiloTexto(Colores::kBlanco));
    titulo->move(PuntoQt(Lugar::kTitulo));
    titulo->adjustSize();
}

void TControlCursos::construirNavegador(QWidget* panel)
{
    auto* navegador = new QWidget(panel);
    navegador->setObjectName("Navegador");
    navegador->setGeometry(RectQt(Lugar::kNavegador));
    // The buttons side by side from the left, in the order of their texts.
    int orden = 0;
    auto boton = [&](const char* nombre, auto accion) {
        // The texts are taken by call order, so the boton calls below must stay in the order of
        // kNavegador.
        const TextosVentanaCursos::BotonNavegador& texto = TextosVentanaCursos::kNavegador[orden];
        auto* b = new QToolButton(navegador);
        b->setObjectName(nombre);
        b->setText(texto.glifo);
        b->setToolTip(texto.indicacion);
        // Each button is one button-width to the right of the last; the fourth, with orden 3,
        // starts at 3 × kBotonNavegador.ancho.
        b->setGeometry(QRect(QPoint(orden * Lugar::kBotonNavegador.ancho, 0), TamanoQt(Lugar::kBotonNavegador)));
        connect(b, &QToolButton::clicked, this, accion);
        ++orden;
    };
    // -1 or 1 with hastaElExtremo only gives the direction: first or last row.
    boton("NavPrimero", [this] { navegar(-1, true); });
    // The page size is measured at each click, so it follows the grid's current height.
    boton("NavPaginaAnterior", [this] { navegar(-filasPorPagina(), false); });
    boton("NavAnterior", [this] { navegar(-1, false); });
    boton("NavSiguiente", [this] { navegar(1, false); });
    boton("NavPaginaSiguiente", [this] { navegar(filasPorPagina(), false); });
    boton("NavUltimo", [this] { navegar(1, true); });
    boton("NavEditar", [this] {
        QModelIndex actual = rejilla_->currentIndex();
        if (!actual.isValid()) return;
        // From a read-only cell, editing goes to the level of the same row.
        if (!(actual.flags() & Qt::ItemIsEditable)) actual = actual.siblingAtColumn(ModeloCursos::Nivel);
        rejilla_->setCurrentIndex(actual);
        rejilla_->edit(actual);
    });
    boton("NavGrabar", [this] { terminarEdicion(); });
    boton("NavCancelar", [this] {
        // Escape in the open editor drops what was typed there.
        QWidget* foco = QApplication::focusWidget();
        if (foco && rejilla_->isAncestorOf(foco) && foco != rejilla_) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(foco, &escape);
        }
    });
    boton("NavRefrescar", [this] {
        terminarEdicion();
        const QModelIndex actual = rejilla_->currentIndex();
        // The reset loses the current index, so it is put back. An invalid index (row and column
        // -1) becomes the first cell; with no rows the index stays invalid.
        modelo_->recargar();
        rejilla_->setCurrentIndex(modelo_->index(std::max(actual.row(), 0), std::max(actual.column(), 0)));
    });
}

void TControlCursos::construirRejilla(QWidget* panel)
{
    auto* rejilla = new RejillaCursos(panel);
    rejilla_ = rejilla;
    rejilla_->setObjectName("CursosTDBGrid");
    rejilla_->setGeometry(RectQt(Lugar::kRejilla));
    modelo_ = new ModeloCursos(
        cursos_, [this](std::exception_ptr error) { fallo(std::move(error)); }, this);
    rejilla_->setModel(modelo_);
    rejilla_->setItemDelegate(new DelegadoCursos(rejilla));
    rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing, double-clicking, the platform's edit key or clicking a selected cell opens an
    // editor; Enter is handled by the grid itself.
    rejilla_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Enter moves from cell to cell; Tab is the keyboard's way out of the grid, to OK.
    rejilla_->setTabKeyNavigation(false);
    formatearRejilla();
    connect(rejilla_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                // Only column changes count: moving between rows, or the first current cell
                // (anterior invalid), leaves ControlCursos alone.
                if (anterior.isValid() && actual.column() != anterior.column()) {
                    cursos_.CursosTDBGridColEnter();
                    actualizarElementos();
                }
            });
}

void TControlCursos::formatearRejilla()
{
    rejilla_->setAlternatingRowColors(true);
    QPalette colores = rejilla_->palette();
    colores.setColor(QPalette::Base, ColorQt(Colores::kCelda));
    colores.setColor(QPalette::AlternateBase, ColorQt(Colores::kCeldaAlterna));
    rejilla_->setPalette(colores);
    // Rows are the font's height plus 6 pixels.
    rejilla_->verticalHeader()->setDefaultSectionSize(rejilla_->fontMetrics().height() + 6);
    rejilla_->verticalHeader()->setFixedWidth(14);
    QHeaderView* cabecera = rejilla_->horizontalHeader();
    const QFont negrita = Negrita(font());
    cabecera->setFont(negrita);
    cabecera->setStyleSheet("QHeaderView::section { background-color: " + ColorCss(Colores::kTituloRejilla) +
                            "; font-weight: bold; border: 1px solid " + ColorCss(Colores::kBordeTituloRejilla) +
                            "; padding: 2px; }");
    // High enough for two lines of bold header text plus 8 pixels.
    cabecera->setFixedHeight(2 * QFontMetrics(negrita).height() + 8);
    const int letra = rejilla_->fontMetrics().averageCharWidth();
    for (int columna = 0; columna < ModeloCursos::NumColumnas; ++columna) {
        const int cabeceraColumna =
            QFontMetrics(negrita).horizontalAdvance(modelo_->headerData(columna, Qt::Horizontal).toString());
        // A column is as wide as its visible characters or its header, whichever is wider, plus 14
        // pixels. For example, with characters averaging 7 pixels, Nivel's 5 characters give 35
        // pixels; a header 40 pixels wide wins, making the column 54.
        rejilla_->setColumnWidth(columna,
                                 std::max(ModeloCursos::anchoVisible(columna) * letra, cabeceraColumna) + 14);
    }
    // The studies take what the other columns leave, so the grid never scrolls sideways.
    cabecera->setSectionResizeMode(ModeloCursos::Estudios, QHeaderView::Stretch);
}

void TControlCursos::construirIncidencias(QWidget* panel)
{
    tituloIncidencia_ = new QLabel(TextosVentanaCursos::kTituloIncidencia, panel);
    tituloIncidencia_->setObjectName("TituloIncidencia");
    tituloIncidencia_->setFont(Subrayada(Negrita(font())));
    tituloIncidencia_->setStyleSheet(Estilo(Colores::kBlanco));
    tituloIncidencia_->setAlignment(Qt::AlignCenter);
    tituloIncidencia_->setGeometry(RectQt(Lugar::kTituloIncidencia));

    textoIncidencia_ =
        Etiqueta("TextoIncidencia", TextosVentanaCursos::kTextoIncidencia, panel, Lugar::kTextoIncidencia);
    textoIncidencia_->setStyleSheet(kEstiloAviso);
}

void TControlCursos::construirExplicacion(QWidget* panel)
{
    // One place for the "Importante" label and one for each paragraph after it.
    static_assert(std::size(Lugar::kExplicacion) == 1 + std::size(TextosVentanaCursos::kExplicacion));
    Etiqueta("", TextosVentanaCursos::kImportante, panel, Lugar::kExplicacion[0])->setFont(Negrita(font()));
    for (std::size_t parrafo = 0; parrafo < std::size(TextosVentanaCursos::kExplicacion); ++parrafo)
        Etiqueta("", TextosVentanaCursos::kExplicacion[parrafo], panel, Lugar::kExplicacion[parrafo + 1]);
}

void TControlCursos::construirBotones(QWidget* panel)
{
    botonOk_ = Boton("BitBtn1", TextosVentanaCursos::kOk, panel, Lugar::kOk);
    botonOk_->setIcon(IconoVisto());
    botonOk_->setFont(Negrita(font()));
    // Neither button may be a default button; Enter on a focused button goes through keyPressEvent
    // instead.
    botonOk_->setAutoDefault(false);
    connect(botonOk_, &QPushButton::clicked, this, [this] { terminarPorBoton(&ControlCursos::BitBtn1Click); });

    botonSalidaForzada_ = Boton("BitBtn2", TextosVentanaCursos::kSalidaForzada, panel, Lugar::kSalidaForzada);
    botonSalidaForzada_->setFont(Negrita(font()));
    botonSalidaForzada_->setStyleSheet(EstiloTexto(Colores::kRojo));
    botonSalidaForzada_->setAutoDefault(false);
    connect(botonSalidaForzada_, &QPushButton::clicked, this,
            [this] { terminarPorBoton(&ControlCursos::BitBtn2Click); });

    avisoSalida_ = Etiqueta("AvisoSalida", TextosVentanaCursos::kAvisoSalida, panel, Lugar::kAvisoSalida);
    avisoSalida_->setStyleSheet(kEstiloAviso);
    avisoSalida_->setAlignment(Qt::AlignCenter);
}

void TControlCursos::ejecutar()
{
    // ControlCursos is prepared before the reset, so the model reads the rows as these steps leave
    // them.
    cursos_.FormShow();
    cursos_.CursosTDBGridEnter();
    modelo_->recargar();
    if (modelo_->rowCount() > 0) {
        // celdaInicial picks the row and whether the cursor starts on the level or on the course.
        const ControlCursos::Celda celda = cursos_.celdaInicial();
        rejilla_->setCurrentIndex(modelo_->index(
            static_cast<int>(celda.fila),
            celda.dato == ControlCursos::Dato::Nivel ? ModeloCursos::Nivel : ModeloCursos::Curso));
    }
    actualizarElementos();
    rejilla_->setFocus();
    // Blocks until the dialog ends; a failure kept meanwhile is thrown from here.
    mostrarModal();
}

void TControlCursos::reject()
{
    // The typed value is stored while CURSOST is still open, as leaving the grid stores it.
    terminarEdicion();
    // QDialog::reject runs whether or not cerrarVentana succeeded; a failure is kept and thrown
    // when the showing ends. abandonar reaches this override, so an abandoned run also closes
    // CURSOST.
    terminarCon([this] { cursos_.cerrarVentana(); });
    QDialog::reject();
}

void TControlCursos::closeEvent(QCloseEvent* evento)
{
    // Closing must not carry the export on with courses lacking a level: the same check as OK, and a
    // refusal brings the window back.
    terminarPorBoton(&ControlCursos::BitBtn1Click);
    // The close is accepted only when the step has hidden the dialog, by accept or by a failure's
    // reject; while it is still visible the event is ignored and the window stays.
    evento->setAccepted(!isVisible());
}

void TControlCursos::keyPressEvent(QKeyEvent* evento)
{
    // Escape drops what is being typed in a cell; one press too many must not end the dialog and
    // skip the check for missing levels.
    if (evento->key() == Qt::Key_Escape) return;
    // Enter presses the button that has the focus, as Space does; none of them is a default button,
    // so that Enter in the grid only moves to the next column.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Only a button inside this dialog is clicked; with any other focus, Enter goes on to
        // QDialog.
        if (auto* boton = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            boton && isAncestorOf(boton)) {
            boton->click();
            return;
        }
    }
    QDialog::keyPressEvent(evento);
}

void TControlCursos::terminarPorBoton(void (ControlCursos::*paso)())
{
    // The open editor's value is stored first, so the step sees what was typed.
    terminarEdicion();
    // The visibility update runs only if the step returned normally, as part of the guarded step.
    const bool terminada = terminarCon([&] {
        (cursos_.*paso)();
        actualizarElementos();
    });
    // false means the dialog had already ended or the step failed, and in both cases there is
    // nothing left to accept.
    if (terminada) accept();
}

void TControlCursos::actualizarElementos()
{
    tituloIncidencia_->setVisible(cursos_.incidenciaVisible());
    textoIncidencia_->setVisible(cursos_.incidenciaVisible());
    botonSalidaForzada_->setVisible(cursos_.salidaForzadaVisible());
    avisoSalida_->setVisible(cursos_.salidaForzadaVisible());
}

void TControlCursos::terminarEdicion()
{
    // Moving the focus off the open editor stores its value, as leaving the grid does.
    QWidget* foco = QApplication::focusWidget();
    // The grid itself has no editor, so focus already on it is left alone.
    if (foco && rejilla_->isAncestorOf(foco) && foco != rejilla_) rejilla_->setFocus();
}

void TControlCursos::navegar(int filas, bool hastaElExtremo)
{
    terminarEdicion();
    const int total = modelo_->rowCount();
    if (total == 0) return;
    const QModelIndex actual = rejilla_->currentIndex();
    // Without a current cell, navigation starts from row 0 in the level column.
    const int fila = actual.isValid() ? actual.row() : 0;
    const int columna = actual.isValid() ? actual.column() : ModeloCursos::Nivel;
    // For example, with 10 rows at row 8, a page of 5 gives 13, which the clamp makes 9; -5 from
    // row 2 gives -3, made 0.
    int destino = hastaElExtremo ? (filas < 0 ? 0 : total - 1) : fila + filas;
    destino = std::clamp(destino, 0, total - 1);
    rejilla_->setCurrentIndex(modelo_->index(destino, columna));
    rejilla_->setFocus();
}

int TControlCursos::filasPorPagina() const
{
    // The visible height divided by the row height, and never less than 1; 200 pixels of rows 20
    // high make a page of 10.
    return std::max(1, rejilla_->viewport()->height() /
                           std::max(1, rejilla_->verticalHeader()->defaultSectionSize()));
}

void TControlCursos::terminarPorFallo()
{
    // Calls QDialog::reject directly, bypassing this class's reject, so after a failure no editor
    // value is stored and cerrarVentana is not run.
    QDialog::reject();
}
