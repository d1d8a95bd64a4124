/*
 * Presents ControlCursos's rows as a four-column Qt table model. A constexpr table ties each
 * column to its header text, its CURSOST field, its visible width, the Fila member it reads and
 * the ControlCursos setter that writes it; a column with no setter is read only. Values read are
 * converted with AnsiAUtf8 and typed values with Utf8AAnsi. A setter's exception is handed to
 * alFallar_ instead of leaving setData.
 */
#include "app/ModeloCursos.h"

#include "comun/TextosVentanas.h"
#include "export/Cursos.h"
#include "text/Texto.h"

#include <iterator>
#include <string_view>

namespace {

// One column of the grid: what it shows and whether the user types into it.
struct DescripcionColumna {
    const char* titulo;
    const char* campo; // field of CURSOST
    int anchoVisible;  // in characters
    // Pointer to the Fila member that data() reads for this column.
    std::string ControlCursos::Fila::*valor;
    // Setter called with the row and the converted text; null makes the column read only in
    // flags().
    void (ControlCursos::*fijar)(std::size_t, std::string_view); // none: read only
};

using Fila = ControlCursos::Fila;
using TextosVentanaCursos::kColumnas;

// In the order of ModeloCursos::Columna.
constexpr DescripcionColumna kDescripciones[] = {
    {kColumnas[ModeloCursos::Clave], "CLAVE", 10, &Fila::clave, nullptr},
    {kColumnas[ModeloCursos::Estudios], "ESTUD", 40, &Fila::estud, nullptr},
    {kColumnas[ModeloCursos::Nivel], "NIVEL", 5, &Fila::nivel, &ControlCursos::fijarNivel},
    {kColumnas[ModeloCursos::Curso], "CURSO", 3, &Fila::curso, &ControlCursos::fijarCurso},
};
// Keeps the table, the titles and the Columna enum the same length, so adding a column without a
// description does not compile.
static_assert(std::size(kDescripciones) == ModeloCursos::NumColumnas &&
              std::size(kColumnas) == ModeloCursos::NumColumnas);

const DescripcionColumna& Descripcion(int columna)
{
    // columna must be between 0 and NumColumnas - 1; the index is not checked here.
    return kDescripciones[columna];
}

} // namespace

ModeloCursos::ModeloCursos(ControlCursos& cursos, std::function<void(std::exception_ptr)> alFallar,
                           QObject* parent)
    : QAbstractTableModel(parent), cursos_(cursos), alFallar_(std::move(alFallar))
{
}

int ModeloCursos::rowCount(const QModelIndex& padre) const
{
    // A flat table: only the invisible root has rows, one per ControlCursos row.
    return padre.isValid() ? 0 : static_cast<int>(cursos_.numFilas());
}

int ModeloCursos::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : NumColumnas;
}

QVariant ModeloCursos::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole)) return {};
    const Fila& fila = cursos_.fila(static_cast<std::size_t>(indice.row()));
    // The same text serves for display and for the editor's starting value.
    return QString::fromStdString(AnsiAUtf8(fila.*Descripcion(indice.column()).valor));
}

QVariant ModeloCursos::headerData(int seccion, Qt::Orientation orientacion, int papel) const
{
    if (orientacion != Qt::Horizontal || papel != Qt::DisplayRole) return {};
    // Sections outside the columns get an empty QVariant.
    return seccion >= 0 && seccion < NumColumnas ? QString(Descripcion(seccion).titulo) : QVariant();
}

Qt::ItemFlags ModeloCursos::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags banderas = QAbstractTableModel::flags(indice);
    if (indice.isValid() && Descripcion(indice.column()).fijar) banderas |= Qt::ItemIsEditable;
    return banderas;
}

bool ModeloCursos::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    // Checked through flags(), so a read-only column refuses edits even if a view asks.
    if (!indice.isValid() || papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable)) return false;
    const std::string texto = Utf8AAnsi(valor.toString().toStdString());
    try {
        (cursos_.*Descripcion(indice.column()).fijar)(static_cast<std::size_t>(indice.row()), texto);
    } catch (...) {
        // The edit is refused and the view keeps the old value; in the courses dialog alFallar_
        // keeps the failure and ends the dialog.
        alFallar_(std::current_exception());
        return false;
    }
    emit dataChanged(indice, indice);
    return true;
}

void ModeloCursos::recargar()
{
    // A reset with nothing in between makes views re-read the row count and every cell from
    // ControlCursos.
    beginResetModel();
    endResetModel();
}

int ModeloCursos::ancho(int columna)
{
    // The maximum length of the column's CURSOST field, which the editors use as their limit.
    return AnchoDe(CamposCursosT(), Descripcion(columna).campo);
}

int ModeloCursos::anchoVisible(int columna)
{
    return Descripcion(columna).anchoVisible;
}
