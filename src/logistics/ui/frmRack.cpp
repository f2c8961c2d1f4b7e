/*
 * Spreads a document's products over racks in an unbound grid, with a summary of quantities below
 * it. The grid asks for its data through signals: rowRead, rowWritten, rowAdded and rowDeleted
 * carry cells to and from positioning_, which holds the rows and the rules. Product edits also go
 * through positioning_, and applyProduct writes its answer into the other cells of the row. onLoad
 * must hand the caller's fields to positioning_ before it sets up the lists and sizes the grid.
 * Grid columns count from 1, while the key and cell vectors count from 0.
 */
#include "logistics/ui/frmRack.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <exception>

#include "model/EngineAccess.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/GridDropDown.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace logistics {

namespace {

QString rackQs(const std::string& s) { return QString::fromStdString(s); }

// Null and empty cells become empty text here, so rt::CStr only sees real values.
std::string rackCellText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

QString quantityText(double q) { return rackQs(rt::CStr(rt::Variant(q))); }

// Qt measures in pixels while RackLayout and placeTwips work in twips, so sizes read from widgets
// pass through here first.
int twips(int pixels) { return ui::pixelsToTwips(pixels); }
int pixels(int twipsValue) { return ui::twipsToPixels(twipsValue); }

// Hidden columns still matter: they carry the ids that cellsOf sends back with the row. A width of
// 0 leaves the grid's own column width.
struct RackColumn {
    const char* key;
    const char* caption;
    bool shown;
    int widthTwips;
};
// The grid's columns in the order of RackPositioning::columnKeys().
constexpr RackColumn kRackColumns[] = {
    {"DocumentRackID", "", false, 0},
    {"DocumentID", "", false, 0},
    {"DocumentItemID", "", false, 0},
    {"Quantity", "Cantidad", true, 1200},
    {"ProductKey", "Clave", true, 1500},
    {"Description", "Descripción", true, 3000},
    {"ProductID", "", false, 0},
    {"ProductConditionID", "Estado", true, 1500},
    {"Serie", "", false, 0},
    {"Lot", "", false, 0},
    {"ExpirationDate", "", false, 0},
    {"Rack", "Rack", true, 1500},
    {"RackTo", "Rack Entrada", false, 1500},
};

}  // namespace

frmRack::frmRack(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmRack"));
    setWindowTitle(QStringLiteral("Rack"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    useWhiteBackground();
    // The dialog is not visible yet, so Qt holds back the resize event until it is shown. That
    // matters because resizeEvent calls arrange(), which uses the child widgets created below.
    resize(pixels(11445), pixels(7230));

    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    const auto& keys = RackPositioning::columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Table and keys are paired by position alone, so a column added or moved in columnKeys()
        // needs the same change in kRackColumns.
        const RackColumn& c = kRackColumns[i];
        auto& col = jgdItems->addColumn(QString::fromUtf8(c.caption), rackQs(keys[i]));
        col.setVisible(c.shown);
        if (c.widthTwips) col.setWidthTwips(c.widthTwips);
    }
    jgdItems->column(column("Quantity")).DataType = ui::GridDataType::Number;
    jgdItems->setRowHeaders(true);
    jgdItems->setMultiSelect(true);
    jgdItems->setAllowAddNew(true);
    jgdItems->setAllowDelete(true);

    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    Shape = new QFrame(this);
    Shape->setObjectName(QStringLiteral("Shape"));
    Shape->setStyleSheet(
        QStringLiteral("QFrame#Shape { background: rgb(193, 217, 241); border: 1px solid rgb(153, 153, 153); }"));
    cmdOk = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The buttons lie within the area of the band, so the band must stay beneath them.
    Shape->lower();
    // Starting places only: arrange() moves these widgets to suit the window. It keeps the grid's
    // left and top, the heights of the summary and the band, and the button sizes, so those values
    // are the ones that last.
    placeTwips(jgdItems, 120, 120, 8805, 4125);
    placeTwips(lv, 120, 4320, 7215, 1005);
    placeTwips(Shape, -30, 5610, 9225, 735);
    placeTwips(cmdOk, 6390, 5760, 1245, 345);
    placeTwips(cmdCancel, 7710, 5760, 1245, 345);

    jgdProducts = new ui::GridDropDown(this);
    jgdProducts->setObjectName(QStringLiteral("jgdProducts"));
    jgdProductKeys = new ui::GridDropDown(this);
    jgdProductKeys->setObjectName(QStringLiteral("jgdProductKeys"));
    // Both lists have the same three columns in the same order, so productCells can fill either;
    // they differ in which column is shown, the name or the key.
    for (ui::GridDropDown* list : {jgdProducts, jgdProductKeys}) {
        list->addColumn(QStringLiteral("ProductID"), false);
        list->addColumn(QStringLiteral("ProductName"), list == jgdProducts);
        list->addColumn(QStringLiteral("ProductKey"), list == jgdProductKeys);
    }
    jgdProducts->BoundColumn = jgdProducts->ListField = jgdProducts->SortColumn = QStringLiteral("ProductName");
    jgdProductKeys->BoundColumn = jgdProductKeys->ListField = jgdProductKeys->SortColumn = QStringLiteral("ProductKey");
    jgdRack = new ui::GridDropDown(this);
    jgdRack->setObjectName(QStringLiteral("jgdRack"));
    jgdRack->addColumn(QStringLiteral("RackName"));
    jgdRack->BoundColumn = jgdRack->ListField = QStringLiteral("RackName");

    connect(cmdOk, &QPushButton::clicked, this, &frmRack::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRack::cancel);
    connect(jgdItems, &ui::UnboundGrid::UnboundRead, this, &frmRack::rowRead);
    connect(jgdItems, &ui::UnboundGrid::UnboundWrite, this, &frmRack::rowWritten);
    connect(jgdItems, &ui::UnboundGrid::UnboundAdd, this, &frmRack::rowAdded);
    connect(jgdItems, &ui::UnboundGrid::UnboundDelete, this, &frmRack::rowDeleted);
    connect(jgdItems, &ui::UnboundGrid::ColumnUpdated, this, &frmRack::cellUpdated);
    connect(jgdItems, &ui::UnboundGrid::ListValueChosen, this, &frmRack::listChosen);
    connect(jgdItems, &ui::UnboundGrid::CurrentCellChanged, this, [this](int, int) { refreshSummary(); });
    // Each list reads its rows from its own source; a failure leaves the cells as they are.
    auto productCells = [](const model::clsProducts* source, int row, ui::GridRowValues& values) {
        try {
            // A row past the end, or no source at all, leaves the values unset.
            if (!source || row > source->Count()) return;
            const auto p = source->Item(rt::Variant(row));
            values.setValue(1, p->Value(rt::Variant("ProductID")));
            values.setValue(2, p->Value(rt::Variant("ProductName")));
            values.setValue(3, p->Value(rt::Variant("ProductKey")));
        } catch (const std::exception&) {
        }
    };
    // Products is looked up when the signal fires, not when it is connected, so the list the
    // caller assigns after construction is the one read.
    connect(jgdProducts, &ui::GridDropDown::UnboundRead, this,
            [this, productCells](int row, ui::GridRowValues& v) { productCells(Products.get(), row, v); });
    connect(jgdProductKeys, &ui::GridDropDown::UnboundRead, this,
            [this, productCells](int row, ui::GridRowValues& v) { productCells(&positioning_.ProductKeys, row, v); });
    connect(jgdRack, &ui::GridDropDown::UnboundRead, this, [this](int row, ui::GridRowValues& v) {
        try {
            if (row > positioning_.DepotRacks.Count()) return;
            v.setValue(1, positioning_.DepotRacks.Item(rt::Variant(row))->Value(rt::Variant("RackName")));
        } catch (const std::exception&) {
        }
    });
}

// Translates a key to the grid's column number. Going through the key keeps the callers right when
// the column order changes.
int frmRack::column(const std::string& key) const { return RackPositioning::columnOf(key); }

void frmRack::onLoad() {
    // Qt stacks override cursors, so this one needs exactly one restore on each way out, the
    // failing one included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    Cancelled = true;
    try {
        lv->addColumn(QStringLiteral("Cant. Documento"), 1600);
        lv->addColumn(QStringLiteral("Cant. Rack"), 1500);
        lv->addColumn(QStringLiteral("Cant. Asignado"), 1600);
        lv->addColumn(QStringLiteral("Clave"), 1500);
        lv->addColumn(QString::fromUtf8("Descripción"), 3500);
        positioning_.DocumentID = DocumentID;
        positioning_.Products = Products;
        positioning_.DocumentRacks = DocumentRacks;
        setUpLists();
        // When the caller brings no racks, the first rows are built from what positioning_ was
        // given above. The result is then assigned back, so dialog and positioning_ refer to the
        // same list.
        if (!positioning_.DocumentRacks) positioning_.buildFirstRows();
        DocumentRacks = positioning_.DocumentRacks;
        // The row count is set before the refresh, so the grid rereads against the current number
        // of rows.
        jgdItems->setItemCount(DocumentRacks->Count());
        ui::RefreshGrid(jgdItems);
        refreshSummary();
    } catch (const std::exception& e) {
        // Restored before the message, so the user does not face it with a wait cursor.
        QApplication::restoreOverrideCursor();
        ui::tellFailure(rt::describe(e), QCoreApplication::applicationName().toStdString());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmRack::setUpLists() {
    const int outer = twips(frameGeometry().width());
    const int inner = twips(width());
    // Fills the list behind jgdProductKeys, so it has to run before that list's count is taken
    // below.
    positioning_.fillProductKeys();
    // Each list gets its count, its column and its width before fetch() is called. Missing
    // Products count as 0 rows, which agrees with the null test in productCells.
    jgdProducts->setItemCount(Products ? Products->Count() : 0);
    jgdItems->setColumnDropDown(column("Description"), jgdProducts);
    jgdProducts->WidthTwips =
        RackLayout::listWidth(twips(jgdItems->column(column("Description")).Width()), outer, inner, 3500);
    jgdProducts->fetch();

    jgdProductKeys->setItemCount(positioning_.ProductKeys.Count());
    jgdItems->setColumnDropDown(column("ProductKey"), jgdProductKeys);
    jgdProductKeys->WidthTwips =
        RackLayout::listWidth(twips(jgdItems->column(column("ProductKey")).Width()), outer, inner, 0);
    jgdProductKeys->fetch();

    // Emptied first, so running this method again starts the rack list afresh.
    positioning_.DepotRacks.Clear();
    positioning_.DepotRacks.Load();
    jgdRack->setItemCount(positioning_.DepotRacks.Count());
    // One list serves both rack columns; its width is worked out from "Rack" alone, as "RackTo"
    // starts hidden.
    jgdItems->setColumnDropDown(column("Rack"), jgdRack);
    jgdItems->setColumnDropDown(column("RackTo"), jgdRack);
    jgdRack->WidthTwips = RackLayout::listWidth(twips(jgdItems->column(column("Rack")).Width()), outer, inner, 3500);
    jgdRack->fetch();

    auto& condition = jgdItems->column(column("ProductConditionID"));
    condition.setEditType(ui::GridEditType::ValueList);
    // Cleared first, so a repeated setup does not list a condition twice. Each item pairs the id
    // with the text that stands for it.
    condition.clearValueList();
    for (const auto& [id, text] : RackPositioning::conditions())
        condition.addValueListItem(rt::Variant(id), rackQs(text));

    // The column is hidden and the user cannot fill it, so a new row takes the document's id from
    // this default.
    jgdItems->column(column("DocumentID")).DefaultValue = rt::Variant(DocumentID);
}

void frmRack::okClicked() {
    // The rows need no copying back afterwards: DocumentRacks is the list that positioning_ has
    // been working on, and rowDeleted keeps DocumentRacksDelete up to date.
    ui::RefreshGrid(jgdItems);
    confirm();
}

// Collects a row in the order of columnKeys(), the order in which rowWritten and rowAdded hand it
// to positioning_. Entry i comes from grid column i + 1, so the quantity is entry 3 and column 4.
std::vector<rt::Variant> frmRack::cellsOf(const ui::GridRowValues& values) const {
    std::vector<rt::Variant> cells;
    for (std::size_t i = 0; i < RackPositioning::columnKeys().size(); ++i)
        cells.push_back(values.value(static_cast<int>(i) + 1));
    return cells;
}

void frmRack::rowRead(int row, ui::GridRowValues& values) {
    try {
        const auto cells = positioning_.rowCells(row);
        for (std::size_t i = 0; i < cells.size(); ++i) values.setValue(static_cast<int>(i) + 1, cells[i]);
    } catch (const std::exception&) {
        // the remaining cells stay as they are
    }
}

void frmRack::rowWritten(int row, const ui::GridRowValues& values) {
    positioning_.writeRow(row, cellsOf(values));
    // Waiting events are handled here, so other slots may run before the summary is recomputed;
    // nothing after this call should count on the grid being as it was.
    QApplication::processEvents();
    refreshSummary();
}

// The summary is not refreshed here; it catches up at the next row write, list choice or move to
// another cell.
void frmRack::rowAdded(ui::GridRowValues& values) { positioning_.addRow(cellsOf(values)); }

void frmRack::rowDeleted(int row) {
    positioning_.deleteRow(row);
    // Copied out after each delete, so the caller finds the current list of removed rows in the
    // public field.
    DocumentRacksDelete = positioning_.DocumentRacksDelete;
}

void frmRack::applyProduct(const RackPositioning::ProductCells& cells) {
    // The id is written each time, while key and description are written only when given, so
    // typed() and chosen() can leave a cell as the user entered it.
    jgdItems->setValue(column("ProductID"), cells.ProductID);
    if (cells.ProductKey) jgdItems->setValue(column("ProductKey"), *cells.ProductKey);
    if (cells.Description) jgdItems->setValue(column("Description"), *cells.Description);
}

void frmRack::cellUpdated(int colIndex) {
    const std::string key = jgdItems->column(colIndex).Key().toStdString();
    // When typed() returns nothing, the rest of the row is left alone.
    if (const auto cells = positioning_.typed(key, rackCellText(jgdItems->Value(colIndex)))) applyProduct(*cells);
}

void frmRack::listChosen(int colIndex, const rt::Variant& value) {
    const std::string key = jgdItems->column(colIndex).Key().toStdString();
    std::string productKey;
    // chosen() works with a product key, so a choice by name is first turned into one: the name is
    // looked up in jgdProducts and the key read from the row found. A choice in the key column
    // already is the key. For other columns, such as "Rack", the key stays empty and chosen()
    // decides from the column alone.
    if (key == "Description") {
        const int row = jgdProducts->findBound(value);
        productKey = rackCellText(jgdProducts->value(row, QStringLiteral("ProductKey")));
    } else if (key == "ProductKey") {
        productKey = rackCellText(value);
    }
    if (const auto cells = positioning_.chosen(key, productKey)) applyProduct(*cells);
    refreshSummary();
}

void frmRack::refreshSummary() {
    lv->clearItems();
    try {
        for (const auto& row : positioning_.summary()) {
            // The product key is used twice: here as the key of the list item and below as the
            // text of its fourth column.
            auto* item = lv->addItem(rackQs(row.ProductKey), quantityText(row.DocumentQuantity));
            ui::ReportListView::setSubItem(item, 1, quantityText(row.RackQuantity));
            ui::ReportListView::setSubItem(item, 2, quantityText(row.AssignedQuantity));
            ui::ReportListView::setSubItem(item, 3, rackQs(row.ProductKey));
            ui::ReportListView::setSubItem(item, 4, rackQs(row.Description));
        }
    } catch (const std::exception&) {
        // the rows listed so far stay
    }
}

// Measures the window and widgets in twips, lets RackLayout work out the places, and then applies
// them. The measuring comes first as a whole, because moving a widget early would change what is
// read later.
void frmRack::arrange() {
    RackLayout::In in;
    in.width = twips(frameGeometry().width());
    in.height = twips(frameGeometry().height());
    in.innerWidth = twips(width());
    in.gridLeft = twips(jgdItems->x());
    in.gridTop = twips(jgdItems->y());
    in.summaryHeight = twips(lv->height());
    // Adds up the visible columns except "Description", whose width is worked out from the result.
    // With the starting widths this is 1200 + 1500 + 1500 + 1500 = 5700; "RackTo" is hidden and
    // does not count.
    for (int c = 1; c <= jgdItems->columnCount(); ++c)
        if (c != column("Description") && jgdItems->column(c).Visible())
            in.otherColumnsWidth += twips(jgdItems->column(c).Width());
    in.okWidth = twips(cmdOk->width());
    in.cancelWidth = twips(cmdCancel->width());
    const RackLayout out = RackLayout::of(in);
    placeTwips(Shape, out.bandLeft, out.bandTop, out.bandWidth, twips(Shape->height()));
    // In a very low window the height worked out can fall below 0, so it stops at 0.
    placeTwips(jgdItems, in.gridLeft, in.gridTop, out.gridWidth, std::max(out.gridHeight, 0));
    placeTwips(lv, in.gridLeft, out.summaryTop, out.summaryWidth, in.summaryHeight);
    // When no room is left for it, the column keeps the width it has.
    if (out.descriptionWidth > 0) jgdItems->column(column("Description")).setWidthTwips(out.descriptionWidth);
    // Replaces the width given in setUpLists, so the name list follows the window as it is
    // resized.
    jgdProducts->WidthTwips = out.nameListWidth;
    placeTwips(cmdCancel, out.cancelLeft, out.buttonsTop, in.cancelWidth, twips(cmdCancel->height()));
    placeTwips(cmdOk, out.okLeft, out.buttonsTop, in.okWidth, twips(cmdOk->height()));
}

void frmRack::resizeEvent(QResizeEvent* e) {
    ui::DialogBase::resizeEvent(e);
    // arrange() moves only child widgets and never resizes the dialog itself, so it does not set
    // off another resize event here.
    arrange();
}

}  // namespace logistics
