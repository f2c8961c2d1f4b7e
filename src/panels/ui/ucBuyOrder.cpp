/*
 * Presents the list in BuyOrderProducts through a grid that asks for its rows by callback and
 * hands edits back the same way. Column keys double as record field names, which lets one loop
 * copy a whole row in either direction. LoadData fills the supplier choices and the list, then
 * shows the rows; GenerateBuyOrders passes that same list, with the user's edits, to the generator
 * and reloads it once documents were made. The list and the grid's item count must change
 * together, because the callbacks find records by row number.
 */
#include "panels/ui/ucBuyOrder.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "host/PanelProtocol.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

namespace {

constexpr const char* kBuyOrderPanelName = "ucBuyOrder";
constexpr const char* kBuyOrderButton = "Generar ordenes de compra";

// One grid column. The key serves both as the column key and as the record field, so it has to
// match a field that the records of clsBuyOrderProducts know. In the table below, selectable is
// true for exactly the columns that have an editor.
struct BuyOrderColumn {
    const char* key;
    const char* caption;
    ui::GridEditType edit;
    bool selectable;
    bool number;
};
// Index order: the grid's columns 1 to 7, each keyed by its row field.
constexpr BuyOrderColumn kBuyOrderColumns[] = {
    {"ProductID", "ProductID", ui::GridEditType::None, false, true},
    {"Description", "Description", ui::GridEditType::Text, true, false},
    {"Required", "Solicitado", ui::GridEditType::None, false, true},
    {"Existence", "Existencia", ui::GridEditType::None, false, true},
    {"Requested", "Pedido", ui::GridEditType::None, false, true},
    {"BusinessEntityID", "Proveedor", ui::GridEditType::ValueList, true, false},
    {"Balance", "Solicitar", ui::GridEditType::Text, true, true},
};
// One-based place of BusinessEntityID in the table above. Reordering the table means changing this
// number, and also the literal columns 1 and 2 used for hiding and for widths.
constexpr int kBuyOrderSupplierColumn = 6;

}  // namespace

ucBuyOrder::ucBuyOrder(QWidget* parent)
    : SidePanel(QString::fromLatin1(kBuyOrderPanelName), QStringLiteral("17"), QStringLiteral("Orden de compra"),
                parent) {
    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    for (const BuyOrderColumn& c : kBuyOrderColumns) {
        ui::GridColumn& col = jgdItems->addColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.key), c.edit);
        col.DataField = QString::fromLatin1(c.key);
        col.Selectable = c.selectable;
        if (c.number) col.DataType = ui::GridDataType::Number;
    }
    // ProductID is hidden but remains a column, so the loops from 1 to columnCount still carry it
    // between record and grid.
    jgdItems->column(1).setVisible(false);
    jgdItems->setRowHeaders(true);
    jgdItems->setMultiSelect(true);
    jgdItems->setRowHeightTwips(17 * 15);
    jgdItems->setAllowAddNew(false);
    jgdItems->setAllowDelete(false);

    // Fills a row from the record with the same number, column by column. The test against Count
    // matters while the list is already shorter than the grid's item count, as in ClearData, which
    // empties the list first; such a row returns with its values untouched.
    connect(jgdItems, &ui::UnboundGrid::UnboundRead, this, [this](int row, ui::GridRowValues& values) {
        try {
            if (jgdItems->ItemCount() <= 0 || row > BuyOrderProducts->Count()) return;
            const auto r = BuyOrderProducts->Item(rt::Variant(row));
            if (!r) return;
            for (int i = 1; i <= jgdItems->columnCount(); ++i)
                values.setValue(i, r->Value(rt::Variant(jgdItems->column(i).keyText())));
        } catch (...) {  // NOLINT(bugprone-empty-catch): a row that cannot be read shows empty
        }
    });
    // Copies the whole row back, including the columns without an editor, so that the list is up
    // to date when GenerateBuyOrders reads it. Failures are reported here because an exception
    // must not leave a slot and run into Qt's event loop.
    connect(jgdItems, &ui::UnboundGrid::UnboundWrite, this, [this](int row, const ui::GridRowValues& values) {
        try {
            if (jgdItems->ItemCount() <= 0) return;
            const auto r = BuyOrderProducts->Item(rt::Variant(row));
            if (!r) return;
            for (int i = 1; i <= jgdItems->columnCount(); ++i)
                r->setValue(rt::Variant(jgdItems->column(i).keyText()), values.value(i));
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "jgdItems");
        }
    });
    connect(jgdItems, &ui::UnboundGrid::UnboundAdd, this, [this](ui::GridRowValues& values) {
        try {
            std::string key = "IDNew";
            const auto r = BuyOrderProducts->Add(key);
            for (int i = 1; i <= jgdItems->columnCount(); ++i)
                r->setValue(rt::Variant(jgdItems->column(i).keyText()), values.value(i));
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "jgdItems");
        }
    });

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette band = Shape1->palette();
    band.setColor(QPalette::Window, QColor(0xB0, 0xD7, 0xF0));
    Shape1->setPalette(band);
    Shape1->setFrameShape(QFrame::Box);
    cmdGenerateOrders = new QPushButton(QString::fromLatin1(kBuyOrderButton), this);
    cmdGenerateOrders->setObjectName(QStringLiteral("cmdGenerateOrders"));
    connect(cmdGenerateOrders, &QPushButton::clicked, this, [this] { GenerateBuyOrders(); });

    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width),
                       ui::twipsToPixels(height));
    };
    place(picTitle, 0, 0, 11505, 375);
    place(jgdItems, 60, 450, 7515, 2955);
    place(Shape1, -30, 3570, 10545, 735);
    place(cmdGenerateOrders, 60, 3750, 2730, 360);
    // The button lies on the band (3750 to 4110 within 3570 to 4305 twips). Raising it keeps it
    // visible and clickable whatever the creation order of the two widgets.
    cmdGenerateOrders->raise();
    resize(ui::twipsToPixels(9480), ui::twipsToPixels(4275));
}

// The count is set before the refresh because the read callback returns nothing while ItemCount is
// 0.
void ucBuyOrder::showRows() {
    jgdItems->setItemCount(BuyOrderProducts->Count());
    ui::RefreshGrid(jgdItems);
}

void ucBuyOrder::setLocked(bool locked) {
    jgdItems->setAllowEdit(!locked);
    cmdGenerateOrders->setEnabled(!locked);
}

void ucBuyOrder::LoadSupplierList() {
    ui::GridColumn& suppliers = jgdItems->column(kBuyOrderSupplierColumn);
    suppliers.clearValueList();
    // The qualifier is needed: an unqualified call would find this method itself and recurse. Each
    // item pairs the supplier's id, as the value, with the name as its text.
    for (const auto& [id, name] : BuyOrderGenerator::LoadSupplierList())
        suppliers.addValueListItem(rt::Variant(id), QString::fromStdString(name));
}

void ucBuyOrder::ClearData() {
    BuyOrderProducts->Clear();
    jgdItems->setItemCount(0);
    ui::RefreshGrid(jgdItems);
    PanelBase::ClearData();
}

// Clears the old rows before the new supplier list and records arrive, and applies the lock before
// the rows are shown. An exception from any step leaves the method before DataLoaded is set here.
void ucBuyOrder::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    LoadSupplierList();
    const PanelWindow w = window();
    // lockWhenReadOnly comes from the base; setLocked adds the grid's editing and the generate
    // button. UnlockFields reverses both parts in the same order.
    if (lockOnLoad(w)) {
        lockWhenReadOnly();
        setLocked(true);
    }
    BuyOrderProducts->Load(w.ID);
    showRows();
    setSnapshot(cadena());
    // Has to precede the layout call, which returns at once while DataLoaded is false.
    DataLoaded = true;
    buyOrderLayout();
}

void ucBuyOrder::UnlockFields() {
    SidePanel::UnlockFields();
    setLocked(false);
}

// Asks the panel named ucGeneral through a late-bound call and converts its answer to bool. If the
// window is not a PanelHost, or has no such panel, there is nothing to ask and the result is true.
bool ucBuyOrder::ValidData() {
    // The editor's checks of the document, as the window's editor panel answers them.
    auto* host = dynamic_cast<document::PanelHost*>(Frm.get());
    const rt::ObjectRef editor = host ? host->panelNamed("ucGeneral") : rt::ObjectRef{};
    if (!editor) return true;
    return rt::CBool(rt::callMethod(rt::Variant(editor), "ValidData"));
}

void ucBuyOrder::GenerateBuyOrders() {
    try {
        ui::RefreshGrid(jgdItems);
        BuyOrderGenerator generator(window().ID);
        // Taken before the run so that the panel already holds the generator's list if the run
        // throws, and again afterwards in case the run put another list in its place.
        GeneratedOrders = generator.GeneratedOrders;
        const BuyOrderGenerator::Result result = generator.GenerateBuyOrders(*BuyOrderProducts);
        GeneratedOrders = generator.GeneratedOrders;
        if (!result.message.empty()) ui::showInfo(result.message, "Documento");
        // With no document made, the rows stay as they are, so the suppliers and quantities the
        // user chose are still there for another try.
        if (result.documents < 1) return;
        BuyOrderProducts->Clear();
        BuyOrderProducts->Load(window().ID);
        showRows();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kBuyOrderButton);
    }
}

// Works in twips and converts at the end. For a panel of 9480 by 4275 with the grid at 450, the
// band starts at 3375, the grid becomes 9180 by 2865, and the 2730 wide button goes to 6450, 3515.
void ucBuyOrder::buyOrderLayout() {
    if (!DataLoaded) return;
    const int W = ui::pixelsToTwips(width());
    const int H = ui::pixelsToTwips(height());
    auto px = [](double twips) { return ui::twipsToPixels(twips); };
    picTitle->setFixedWidth(px(W + 100));
    const int shapeTop = H - 900;
    Shape1->setGeometry(Shape1->x(), px(shapeTop), px(W + 100), Shape1->height());
    const int gridTop = ui::pixelsToTwips(jgdItems->y());
    const int gridWidth = W - 300;
    jgdItems->resize(px(gridWidth), std::max(0, px(shapeTop - gridTop - 60)));
    // Description and supplier share equally what is left after 4250 twips: a 9180 wide grid gives
    // (9180 - 4250) / 2 = 2465 each. nearbyint rounds halves to even by default, so 2472.5 gives
    // 2472. Grids narrower than 4250 give 0 rather than a negative width.
    const int c = std::max(0, static_cast<int>(std::nearbyint((gridWidth - 4250) / 2.0)));
    jgdItems->column(2).setWidthTwips(c);
    jgdItems->column(kBuyOrderSupplierColumn).setWidthTwips(c);
    const int buttonWidth = ui::pixelsToTwips(cmdGenerateOrders->width());
    cmdGenerateOrders->move(px(W - buttonWidth - 300), px(shapeTop + 140));
    update();
}

// Can run before any data is loaded, for instance after the resize in the constructor; the
// DataLoaded test in buyOrderLayout then leaves the initial positions alone.
void ucBuyOrder::resizeEvent(QResizeEvent* e) {
    SidePanel::resizeEvent(e);
    try {
        buyOrderLayout();
    } catch (...) {  // NOLINT(bugprone-empty-catch): resizing never fails for the window's sake
    }
}

void registerBuyOrderPanel() {
    document::registerWindowPanel(kBuyOrderPanelName, [](QWidget* parent) { return new ucBuyOrder(parent); });
}

}  // namespace panels
