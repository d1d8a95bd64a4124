#include "app/TPlantillas.h"

#include "app/Apariencia.h"
#include "app/Ayuda.h"
#include "export/Plantihoras.h"
#include "text/Texto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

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
    // Before any line is current, the frame in view is the first one.
    void alternarActual()
    {
        if (count() == 0) return;
        if (!currentIndex().isValid())
            selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
        selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle);
    }
};

QString Utf8(const std::string& ansi)
{
    return QString::fromStdString(AnsiAUtf8(ansi));
}

QLabel* Etiqueta(const char* nombre, const QString& texto, QWidget* padre)
{
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

} // namespace

TPlantillas::TPlantillas(Plantillas& plantillas, EjecutorModal& ejecutor, QWidget* parent)
    : DialogoTraspaso(ejecutor, "Plantillas", TextosPlantillas::kTitulo, TemaAyuda::Marcos, parent),
      plantillas_(plantillas)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(560, 430);

    auto* panel = new PanelDegradado(Degradados::kMarcos, this);
    auto* capaDialogo = new QVBoxLayout(this);
    capaDialogo->setContentsMargins(0, 0, 0, 0);
    capaDialogo->addWidget(panel);

    const QFont negrita = Negrita(font());
    auto* instruccion = Etiqueta("LabelPlantillas", TextosPlantillas::kInstruccion, panel);
    instruccion->setFont(negrita);
    auto* comoSeleccionar = Etiqueta(
        "LabelSelec",
        QString(TextosPlantillas::kComoSeleccionar) + "\n" + TextosVentanaMarcos::kComoSeleccionarTeclado, panel);
    QFont negritaCursiva = negrita;
    negritaCursiva.setItalic(true);
    comoSeleccionar->setFont(negritaCursiva);
    comoSeleccionar->setStyleSheet("color: red;");

    listBox2_ = new ListaMarcos(panel);
    listBox2_->setObjectName("ListBox2");
    labelNombre_ = Etiqueta("LabelNombre", "-", panel);
    labelNombre_->setFont(Subrayada(negrita));
    labelPlanFec1_ = Etiqueta("LabelPlanFec1", "-", panel);
    labelPlanFec1_->setFont(negrita);
    labelPlanFec2_ = Etiqueta("LabelPlanFec2", "-", panel);
    labelPlanFec2_->setFont(negrita);
    listBox1_ = new QListWidget(panel);
    listBox1_->setObjectName("ListBox1");
    listBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The hours only show the frame in view: Tab goes between the frames and "Continuar".
    listBox1_->setFocusPolicy(Qt::NoFocus);

    bitBtnContinuar_ = new QPushButton(IconoVisto(), TextosVentanaMarcos::kContinuar, panel);
    bitBtnContinuar_->setObjectName("BitBtnContinuar");
    bitBtnContinuar_->setDefault(true);
    bitBtnContinuar_->setMinimumWidth(101);
    connect(bitBtnContinuar_, &QPushButton::clicked, this, &QDialog::accept);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Etiqueta("LabelMarcos", TextosVentanaMarcos::kMarcos, panel));
    izquierda->addWidget(listBox2_, 1);
    izquierda->addWidget(labelNombre_);
    izquierda->addWidget(labelPlanFec1_);
    izquierda->addWidget(labelPlanFec2_);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Etiqueta("Label1", TextosVentanaMarcos::kHoras, panel));
    derecha->addWidget(listBox1_, 1);
    auto* listas = new QHBoxLayout;
    listas->addLayout(izquierda, 1);
    listas->addLayout(derecha, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(bitBtnContinuar_);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(12, 12, 12, 12);
    capa->addWidget(instruccion);
    capa->addWidget(comoSeleccionar);
    capa->addLayout(listas, 1);
    capa->addLayout(abajo);

    connect(listBox2_, &QListWidget::clicked, this,
            [this](const QModelIndex& indice) { ListBox2Click(indice.row()); });
    connect(listBox2_, &QListWidget::currentRowChanged, this, [this](int linea) {
        if (!rellenando_ && linea >= 0) ListBox2Click(linea);
    });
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
        for (const QModelIndex& indice : listBox2_->selectionModel()->selectedIndexes())
            seleccionadas.push_back(static_cast<std::size_t>(indice.row()));
        protegido([&] { plantillas_.FormClose(seleccionadas); });
    }
    QDialog::done(resultado);
}

void TPlantillas::FormActivate()
{
    protegido([this] { plantillas_.FormActivate(); });
    rellenando_ = true;
    listBox2_->clear();
    for (const std::string& codigo : plantillas_.marcos())
        listBox2_->addItem(Utf8(codigo));
    // No line is selected, so none may look it: the list must not make its first line the current
    // one, drawn highlighted, when it gets the focus.
    listBox2_->setCurrentIndex(QModelIndex());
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
    labelNombre_->setText(Utf8(plantillas_.nombre()));
    labelPlanFec1_->setText(Utf8(plantillas_.fecha1()));
    labelPlanFec2_->setText(Utf8(plantillas_.fecha2()));
    listBox1_->clear();
    for (const std::string& hora : plantillas_.horas())
        listBox1_->addItem(Utf8(hora));
}

void TPlantillas::terminarPorFallo()
{
    // Once closing has begun (the failure came from done()), done() ends the dialog itself.
    if (cerrado_) return;
    cerrado_ = true;
    QDialog::done(QDialog::Rejected);
}
