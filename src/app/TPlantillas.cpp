#include "app/TPlantillas.h"

#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// The current line of a list in focus is framed, so that the keyboard's place shows whatever the style.
class DelegadoFoco : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem propia = opcion;
        propia.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(pintor, propia, indice);
        if (!(opcion.state & QStyle::State_HasFocus)) return;
        pintor->save();
        // Darker than the highlight, so that it shows on a chosen line too.
        pintor->setPen(QPen(opcion.palette.color(QPalette::Highlight).darker(180), 2));
        pintor->setBrush(Qt::NoBrush);
        pintor->drawRect(QRectF(opcion.rect).adjusted(1, 1, -1, -1));
        pintor->restore();
    }
};

// The frame list. The mouse chooses as in any list (a click, Ctrl+click for a second frame); the keyboard
// moves through the frames without choosing, and Space or Enter chooses the frame in view or leaves it.
// The list in focus draws its border in the highlight colour.
class ListaMarcos : public QListWidget {
public:
    explicit ListaMarcos(QWidget* padre) : QListWidget(padre)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setItemDelegate(new DelegadoFoco(this));
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& indice,
                                                         const QEvent* evento) const override
    {
        if (evento && evento->type() == QEvent::KeyPress) {
            switch (static_cast<const QKeyEvent*>(evento)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return QItemSelectionModel::NoUpdate;
            default:
                break;
            }
        }
        return QListWidget::selectionCommand(indice, evento);
    }

    void keyPressEvent(QKeyEvent* evento) override
    {
        const int tecla = evento->key();
        const bool elegir = tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (elegir && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            alternarActual();
            return;
        }
        QListWidget::keyPressEvent(evento);
    }

    bool event(QEvent* evento) override
    {
        const bool tratado = QListWidget::event(evento);
        if (evento->type() == QEvent::Paint && hasFocus()) {
            QPainter pintor(this);
            pintor.setPen(QPen(palette().color(QPalette::Highlight), 2));
            pintor.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        return tratado;
    }

private:
    void alternarActual()
    {
        if (currentIndex().isValid()) selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle);
    }
};

QString Utf8(const std::string& ansi)
{
    return QString::fromStdString(AnsiAUtf8(ansi));
}

namespace Lugar = LugarMarcos;

} // namespace

TPlantillas::TPlantillas(Plantillas& plantillas, EjecutorModal& ejecutor, QWidget* parent)
    : DialogoTraspaso(ejecutor, "Plantillas", TextosPlantillas::kTitulo, TemaAyuda::Marcos, parent),
      plantillas_(plantillas)
{
    construir();
    connect(listaMarcos_, &QListWidget::clicked, this,
            [this](const QModelIndex& indice) { ListBox2Click(indice.row()); });
    connect(listaMarcos_, &QListWidget::currentRowChanged, this, [this](int linea) {
        if (!rellenando_ && linea >= 0) ListBox2Click(linea);
    });
}

void TPlantillas::construir()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TamanoQt(Lugar::kVentana));
    auto* panel = Panel(Degradados::kMarcos, this, Lienzo(Lugar::kVentana));

    construirInstrucciones(panel);
    construirMarcos(panel);
    construirHoras(panel);
    botonContinuar_ = Boton("BitBtnContinuar", TextosVentanaMarcos::kContinuar, panel, Lugar::kContinuar);
    botonContinuar_->setIcon(IconoVisto());
    botonContinuar_->setDefault(true);
    connect(botonContinuar_, &QPushButton::clicked, this, &QDialog::accept);
}

void TPlantillas::construirInstrucciones(QWidget* panel)
{
    const QFont negrita = Negrita(font());
    Etiqueta("LabelPlantillas", TextosPlantillas::kInstruccion, panel, Lugar::kInstruccion)->setFont(negrita);
    auto* comoSeleccionar =
        Etiqueta("LabelSelec",
                 QString(TextosPlantillas::kComoSeleccionar) + "\n" + TextosVentanaMarcos::kComoSeleccionarTeclado,
                 panel, Lugar::kComoSeleccionar);
    QFont negritaCursiva = negrita;
    negritaCursiva.setItalic(true);
    comoSeleccionar->setFont(negritaCursiva);
    comoSeleccionar->setStyleSheet(EstiloTexto(Colores::kRojo));
}

void TPlantillas::construirMarcos(QWidget* panel)
{
    Etiqueta("LabelMarcos", TextosVentanaMarcos::kMarcos, panel, Lugar::kTituloMarcos);
    listaMarcos_ = new ListaMarcos(panel);
    listaMarcos_->setObjectName("ListBox2");
    listaMarcos_->setGeometry(RectQt(Lugar::kMarcos));
    const QFont negrita = Negrita(font());
    nombreMarco_ = Etiqueta("LabelNombre", "-", panel, Lugar::kNombre);
    nombreMarco_->setFont(Subrayada(negrita));
    // One line: a long name is cut short, whole in its tooltip.
    nombreMarco_->setWordWrap(false);
    primeraFecha_ = Etiqueta("LabelPlanFec1", "-", panel, Lugar::kPrimeraFecha);
    primeraFecha_->setFont(negrita);
    segundaFecha_ = Etiqueta("LabelPlanFec2", "-", panel, Lugar::kSegundaFecha);
    segundaFecha_->setFont(negrita);
}

void TPlantillas::construirHoras(QWidget* panel)
{
    Etiqueta("Label1", TextosVentanaMarcos::kHoras, panel, Lugar::kTituloHoras);
    listaHoras_ = new QListWidget(panel);
    listaHoras_->setObjectName("ListBox1");
    listaHoras_->setGeometry(RectQt(Lugar::kHoras));
    listaHoras_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The hours only show the frame in view: Tab goes between the frames and "Continuar".
    listaHoras_->setFocusPolicy(Qt::NoFocus);
}

TPlantillas::~TPlantillas() = default;

void TPlantillas::ejecutar()
{
    FormActivate();
    mostrarModal();
}

bool TPlantillas::event(QEvent* evento)
{
    // Every activation reloads the frames, which clears the selection made so far.
    if (evento->type() == QEvent::WindowActivate && !cerrado_) FormActivate();
    return QDialog::event(evento);
}

void TPlantillas::done(int resultado)
{
    if (!cerrado_) {
        cerrado_ = true;
        std::vector<std::size_t> seleccionadas;
        for (const QModelIndex& indice : listaMarcos_->selectionModel()->selectedIndexes())
            seleccionadas.push_back(static_cast<std::size_t>(indice.row()));
        protegido([&] { plantillas_.FormClose(seleccionadas); });
    }
    QDialog::done(resultado);
}

void TPlantillas::FormActivate()
{
    protegido([this] { plantillas_.FormActivate(); });
    rellenando_ = true;
    listaMarcos_->clear();
    for (const std::string& codigo : plantillas_.marcos())
        listaMarcos_->addItem(Utf8(codigo));
    // The frame in view is the current line, so that the first arrow moves from it; no line is selected,
    // so none may look it (the current line is only framed).
    if (listaMarcos_->count() > 0)
        listaMarcos_->selectionModel()->setCurrentIndex(
            listaMarcos_->model()->index(static_cast<int>(plantillas_.lineaEnVista()), 0),
            QItemSelectionModel::NoUpdate);
    rellenando_ = false;
    mostrarVista();
}

void TPlantillas::ListBox2Click(int linea)
{
    protegido([&] { plantillas_.ListBox2Click(static_cast<std::size_t>(linea)); });
    mostrarVista();
}

void TPlantillas::mostrarVista()
{
    const QString nombre = Utf8(plantillas_.nombre());
    const QString visible = nombreMarco_->fontMetrics().elidedText(nombre, Qt::ElideRight, nombreMarco_->width());
    nombreMarco_->setText(visible);
    nombreMarco_->setToolTip(visible == nombre ? QString() : nombre);
    primeraFecha_->setText(Utf8(plantillas_.fecha1()));
    segundaFecha_->setText(Utf8(plantillas_.fecha2()));
    listaHoras_->clear();
    for (const std::string& hora : plantillas_.horas())
        listaHoras_->addItem(Utf8(hora));
}

void TPlantillas::terminarPorFallo()
{
    // Once closing has begun (the failure came from done()), done() ends the dialog itself.
    if (cerrado_) return;
    cerrado_ = true;
    QDialog::done(QDialog::Rejected);
}
