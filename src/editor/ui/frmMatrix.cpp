/*
 * Shows a product's quantities in an editable table and writes them back to the document's lines.
 * onLoad has MatrixCapture build grid_ from the lines and copies it into the table; the user edits
 * the table alone; validateOk reads the cells back into grid_ and has MatrixCapture merge it.
 * Table indices run one ahead of grid_, because row 0 and column 0 are headings. Baltrum,
 * DocumentItems and ProductID have to be set before onLoad runs.
 */
#include "editor/ui/frmMatrix.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// Quantity cells take digits, "." and "," only.
class MatrixQuantityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Takes the stock editor and adds the filter when that editor is a line edit. The pattern
    // limits characters, not number syntax: "1,5" and "1.2.3" both pass, and so does an empty
    // cell. The validator is a child of the line edit and is destroyed with it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setObjectName(QStringLiteral("txtMatrixCell"));
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), line));
        }
        return editor;
    }
};

QTableWidgetItem* matrixHeaderItem(const std::string& text, Qt::Alignment align) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    // Without the selectable and editable flags a heading can't be typed over.
    item->setFlags(Qt::ItemIsEnabled);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setTextAlignment(align);
    return item;
}

}  // namespace

frmMatrix::frmMatrix(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmMatrix"));
    setWindowTitle(QStringLiteral("Matriz"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSizeTwips(10095, 6540);
    setFont(QFont(QStringLiteral("Segoe UI"), 8));

    grdMatrix = new QTableWidget(2, 2, this);
    grdMatrix->setObjectName(QStringLiteral("grdMatrix"));
    grdMatrix->horizontalHeader()->hide();
    grdMatrix->verticalHeader()->hide();
    grdMatrix->setItemDelegate(new MatrixQuantityDelegate(grdMatrix));
    grdMatrix->installEventFilter(this);
    placeTwips(grdMatrix, 120, 120, 9855, 5355);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(193, 217, 241); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 5595, 10155, 1000);
    Shape1->lower();

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 7650, .cancelLeft = 8850, .top = 5760, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmMatrix::onLoad() {
    // Set before anything can raise, so a load that fails still reads as cancelled.
    Cancelled = true;
    if (!Baltrum || !DocumentItems) rt::raise(rt::err::ObjectVariableNotSet, {}, "frmMatrix");
    std::string failure;
    grid_ = MatrixCapture::build(*Baltrum, ProductID, *DocumentItems, failure);
    grdMatrix->setUpdatesEnabled(false);
    grdMatrix->clear();
    // One extra row and column for the headings: 3 row keys and 4 column keys make a 4 by 5 table.
    grdMatrix->setRowCount(static_cast<int>(grid_.RowKeys.size()) + 1);
    grdMatrix->setColumnCount(static_cast<int>(grid_.ColumnKeys.size()) + 1);
    grdMatrix->setItem(0, 0, matrixHeaderItem(grid_.Corner, Qt::AlignCenter));
    int widest = 0;
    const QFontMetrics metrics(font());
    for (std::size_t r = 0; r < grid_.RowKeys.size(); ++r) {
        grdMatrix->setItem(static_cast<int>(r) + 1, 0,
                           matrixHeaderItem(grid_.RowKeys[r], Qt::AlignLeft | Qt::AlignVCenter));
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(grid_.RowKeys[r])));
    }
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(grid_.Corner)));
    for (std::size_t c = 0; c < grid_.ColumnKeys.size(); ++c)
        grdMatrix->setItem(0, static_cast<int>(c) + 1, matrixHeaderItem(grid_.ColumnKeys[c], Qt::AlignCenter));
    for (std::size_t r = 0; r < grid_.RowKeys.size(); ++r)
        for (std::size_t c = 0; c < grid_.ColumnKeys.size(); ++c) {
            auto* cell = new QTableWidgetItem(QString::fromStdString(grid_.Cells[r][c]));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setBackground(Qt::white);
            grdMatrix->setItem(static_cast<int>(r) + 1, static_cast<int>(c) + 1, cell);
        }
    // Twenty pixels more than the longest text, but at least 40: a widest of 15 gives 40, one of
    // 90 gives 110.
    grdMatrix->setColumnWidth(0, std::max(40, widest + 20));
    grdMatrix->setCurrentCell(1, 1);
    grdMatrix->setUpdatesEnabled(true);
    // Told last, with painting back on, so the message comes up over a filled table.
    if (!failure.empty()) ui::showInfo(failure, "");
}

// A cell without an item counts as empty text. The texts go to merge unparsed, and merge works on
// the caller's own DocumentItems; no input is refused here.
bool frmMatrix::validateOk() {
    for (std::size_t r = 0; r < grid_.RowKeys.size(); ++r)
        for (std::size_t c = 0; c < grid_.ColumnKeys.size(); ++c) {
            const QTableWidgetItem* cell = grdMatrix->item(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
            grid_.Cells[r][c] = cell ? cell->text().toStdString() : std::string();
        }
    // A copy, so that setting the product leaves the caller's NewLine as it was.
    MatrixLineTemplate line = NewLine;
    line.ProductID = ProductID;
    MatrixCapture::merge(*DocumentItems, line, grid_);
    return true;
}

// Handles Delete pressed on the table itself and swallows the key on headings too. setText ignores
// item flags, so the tests for row and column above 0 are what keep the headings from being
// emptied.
bool frmMatrix::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdMatrix && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        QTableWidgetItem* cell = grdMatrix->currentItem();
        if (cell && grdMatrix->currentRow() > 0 && grdMatrix->currentColumn() > 0) cell->setText(QString());
        return true;
    }
    return ui::DialogBase::eventFilter(watched, event);
}

}  // namespace editor
