/*
 * Answers the editor's questions about the lines of the item grid and starts the dialogs that work
 * on them. Its methods share the panel's grid: the current row picks the product, which is read
 * from the ProductID cell, and a product of 0 means there is none. Products come in through
 * FindProduct, which writes rows through the grid and then asks for new totals, while the matrix
 * dialog works straight on the line collection and the grid is refreshed afterwards. The tax
 * methods gather ids from the state, the window and the lists and leave the rule to free functions
 * of the same name. The footer labels get their click through an event filter.
 */
#include "editor/ui/LineLookupsController.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QString>

#include "editor/ExtraFieldsCoefficient.h"
#include "editor/LineTax.h"
#include "editor/MatrixCapture.h"
#include "editor/ProductIdList.h"
#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/frmMatrix.h"
#include "host/ModuleState.h"
#include "model/DocumentItemExtraFields.h"
#include "model/TaxDetailView.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/ui/frmTaxDetail.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace editor {

LineLookupsController::LineLookupsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

// A column the grid does not have counts as hidden, so the menu questions below need no test of
// their own.
bool lookupColumnVisible(ui::UnboundGrid& g, const char* key) {
    const ui::GridColumn* c = g.columnByKey(QString::fromLatin1(key));
    return c && c->Visible();
}

// Reads the current row, so a caller that wants another row has to move the grid there first, as
// ShowRowProductStock does. A missing ProductID column gives 0, the same answer as a row without a
// product.
std::int32_t lookupCurrentProduct(ui::UnboundGrid& g) {
    const int c = g.columnIndex(QStringLiteral("ProductID"));
    return c > 0 ? engine::toId(engine::getValue(g.Value(c))) : 0;
}

// The grid's current row holds one of the bound lines (not the new-row line).
bool lookupOnDataRow(ui::UnboundGrid& g) { return g.Row() >= 1 && g.Row() <= g.ItemCount(); }

// A list with text but no chosen entry has a ListIndex below 0 and does not count as chosen.
bool lookupComboChosen(const EditorPanel& p, const char* name) {
    auto* combo = &p.ctl<ui::ItemDataCombo>(QString::fromLatin1(name));
    return combo->ListIndex() >= 0;
}

}  // namespace

// Opens the product of the current line in the product module. The new-row line is left silently,
// a line without a product gets a message, and a panel without an engine raises an error.
void LineLookupsController::OpenProduct() {
    ui::UnboundGrid& g = p_.grid();
    if (!lookupOnDataRow(g)) return;
    const std::int32_t productID = lookupCurrentProduct(g);
    if (productID == 0) {
        ui::MsgBox("Seleccione un producto", 0, "Documento");
        return;
    }
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "OpenProduct");
    rt::Variant main(rt::CreateObject("Product.clsMain"));
    // The owner window is handed on only when the member really holds an object; otherwise the
    // product module is opened without it.
    const rt::Variant corvane = windowMember(p_.form(), "frmCorvane");
    if (corvane.isObject() && !corvane.isNothing()) rt::setProperty(main, "frmCorvane", corvane);
    rt::setProperty(main, "BaltrumLib", document::engineObject());
    rt::letProperty(main, "ModuleID", rt::Variant(eng->GetModuleID("Product")));
    rt::letProperty(main, "OpenFromExternalModule", rt::Variant(true));
    rt::callMethod(main, "OpenForm", {rt::Variant(productID), rt::Variant(std::int32_t{1}), rt::Variant(true)});
}

// Lets the user pick products in the product module and adds one line for each id returned. The
// answer is parsed in full before the grid is touched, so one refused entry means that no line is
// added, and an empty choice ends quietly.
void LineLookupsController::FindProduct() {
    ui::UnboundGrid& g = p_.grid();
    try {
        rt::Variant main(rt::CreateObject("Product.clsMain"));
        rt::setProperty(main, "BaltrumLib", document::engineObject());
        const ProductIdList chosen = parseProductIds(rt::CStr(rt::callMethod(main, "FindProducts", {})));
        if (!chosen.refused.empty()) {
            ui::showInfo("El producto elegido no es válido: '" + chosen.refused + "'. No se agregó ninguna línea.",
                         "Documento");
            return;
        }
        if (chosen.ids.empty()) return;
        // Redraw stays off while the rows are filled. The normal end and the catch block both turn
        // it on again, so a new exit between them has to do the same.
        g.setRedraw(false);
        for (const std::int32_t id : chosen.ids) {
            // The new-row line is the one after the last line: with 4 lines it is row 5. Update
            // turns it into a line, ItemCount becomes 5, and the next product goes to row 6.
            g.setRow(g.ItemCount() + 1);
            c_.FillItemFromProduct(id);
            g.Update();  // the filled new row becomes a line
        }
        // The totals are recomputed once after the last product instead of once for each line.
        c_.UpdateTotal(true);
        g.setRedraw(true);
    } catch (const std::exception& e) {
        g.setRedraw(true);
        ui::tellFailure(rt::describe(e), "Documento");
    }
}

bool LineLookupsController::ShowProductMenuItem() const { return lookupColumnVisible(p_.grid(), "Description"); }

bool LineLookupsController::ShowLotMenuItem() const { return lookupColumnVisible(p_.grid(), "Lot"); }

bool LineLookupsController::ShowSerialMenuItem() const { return lookupColumnVisible(p_.grid(), "SerialNumber"); }

// The grid position is tested first because the product is read from the current row.
bool LineLookupsController::CanOpenProduct() const {
    return lookupOnDataRow(p_.grid()) && lookupCurrentProduct(p_.grid()) != 0;
}

// Products can be looked for once the header names a party or a source depot; either one is
// enough.
bool LineLookupsController::CanFindProduct() const {
    if (!p_.grid().AllowAddNew()) return false;  // a locked document takes no new line
    return lookupComboChosen(p_, "cboBusinessEntity") || lookupComboChosen(p_, "cboDepotFrom");
}

bool LineLookupsController::GridHasRows() const { return p_.grid().ItemCount() > 0; }

// Asks RowCount where GridHasRows asks ItemCount, so the two answers come from different counts
// and are not interchangeable.
bool LineLookupsController::DocumentHasItems() const { return p_.grid().RowCount() > 0; }

// An exception while the grid is read counts as no product, so the question itself raises no error
// to its caller.
bool LineLookupsController::ProductHasID() const {
    try {
        return p_.grid().Row() > 0 && lookupCurrentProduct(p_.grid()) > 0;
    } catch (...) {
        return false;
    }
}

// The cache gets the current product and a function that reads the flag from the database.
// RefreshValue is passed on to the cache, and an exception counts as no serial numbers.
bool LineLookupsController::ProductUseSerialNumber(bool RefreshValue) {
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        return serialAnswer_.answer(lookupCurrentProduct(p_.grid()), RefreshValue, [&](std::int32_t id) {
            return engine::toNumber(
                       eng->Dlookupvalue("UseSerialNumber", "orgProduct", "ProductID=?", {rt::Variant(id)})) != 0;
        });
    } catch (...) {
        return false;
    }
}

// Works like ProductUseSerialNumber but keeps its own cache, since the two flags of one product
// are independent.
bool LineLookupsController::ProductUseLot(bool RefreshValue) {
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        return lotAnswer_.answer(lookupCurrentProduct(p_.grid()), RefreshValue, [&](std::int32_t id) {
            return engine::toNumber(eng->Dlookupvalue("UseLot", "orgProduct", "ProductID=?", {rt::Variant(id)})) != 0;
        });
    } catch (...) {
        return false;
    }
}

// The definitions depend on the window's ModuleID and the values on the grid's current row, so the
// result holds for that one line.
double LineLookupsController::GetExtraFieldsCoefficient() {
    const CurrentGridRow row(p_.grid());
    const auto definitions =
        model::DocumentItemExtraFields::forModule(engine::toId(engine::getValue(windowMember(p_.form(), "ModuleID"))));
    return editor::GetExtraFieldsCoefficient(*definitions, row);
}

void LineLookupsController::ShowRowProductStock() {
    ui::UnboundGrid& g = p_.grid();
    // Not while a cell is being edited: moving the row would commit the typing half done.
    if (!p_.dataLoaded() || g.ItemCount() == 0 || g.EditMode()) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    const std::int32_t depot = p_.comboItemData("cboDepot");
    const int unitColumn = g.columnIndex(QStringLiteral("Unit"));
    // The loop moves the current row, which the product lookup and the cell writer depend on; the
    // user's row is put back at the end.
    const int kept = g.Row();
    CurrentGridRow row(g);
    for (int r = 1; r <= g.ItemCount(); ++r) {
        g.setRow(r);
        const std::int32_t productID = lookupCurrentProduct(g);
        // A line without a product keeps the stock cell it has.
        if (productID <= 0) continue;
        // The stock is asked for in the line's own unit; without a Unit column the unit text is
        // empty.
        const std::string unit = unitColumn > 0 ? engine::textOf(g.Value(unitColumn)) : std::string();
        row.setCell("ProductStock", rt::Variant(eng->GetProductStock(productID, depot, unit)));
    }
    g.setRow(kept);
}

// Works on the line collection and does not refresh the grid.
void LineLookupsController::ResetData() {
    for (const auto& line : p_.items().DocumentItems()) line->assign(line->QuantityInit, 0.0);
}

namespace {

// A click on a footer label opens its detail.
class TaxLabelClick : public QObject {
public:
    // Made a child of the label it watches, so Qt deletes the filter together with the label.
    TaxLabelClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts when the left button is released and consumes that event. Other events go on to the
        // default filter, so the label still paints and reacts as usual.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

// Collects the recipient kind from the window and the party ids from the state, then lets the free
// function fill the current row. The load must have set CustomerID or SupplierID for the party's
// tax to be found.
void LineLookupsController::ApplyDefaultTax() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    CurrentGridRow row(p_.grid());
    DefaultTaxParty party;
    party.DocRecipient =
        static_cast<std::int16_t>(engine::toId(engine::getValue(windowMember(p_.form(), "DocRecipient"))));
    party.CustomerID = s_.CustomerID;
    party.SupplierID = s_.SupplierID;
    editor::ApplyDefaultTax(*eng, row, party);
}

void LineLookupsController::ApplyDepotTaxFree() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    CurrentGridRow row(p_.grid());
    // The current row number goes along with the number of lines, so the callee can tell a bound
    // line from the new-row line.
    editor::ApplyDepotTaxFree(*eng, row, p_.comboItemData("cboDepot"), p_.grid().Row(), p_.items().count());
}

void LineLookupsController::OpenTaxDetail(std::int16_t kind) {
    // A payroll receipt keeps no calculation: its detail is empty, with a total of 0.
    model::TaxDetailLines lines;
    if (s_.Calculator) {
        // Kind 1 takes the taxes and any other value the retentions. The lines are copied into the
        // dialog's own structure, so the calculator is not touched by the dialog.
        const model::TotalsTaxDetails& details =
            kind == 1 ? s_.Calculator->TaxDetails() : s_.Calculator->RetentionDetails();
        for (const model::TotalsTaxDetail& d : details) lines.Lines.push_back({d.Key, d.Name, d.Retention, d.Amount});
        lines.Total = details.Total;
    }
    model::frmTaxDetail dialog(&p_.panel());
    dialog.TaxType = kind;
    dialog.setDocumentTaxDetails(std::move(lines));
    dialog.init();
    dialog.exec();
}

void LineLookupsController::connectTaxLabels() {
    const std::pair<const char*, std::int16_t> labels[] = {{"lblLabelTax", 1}, {"lblLabelRetention", 2}};
    for (const auto& [name, kind] : labels) {
        QWidget* label = p_.control(QString::fromLatin1(name));
        // A lambda cannot portably capture a structured binding before C++20, so the kind is
        // copied to a plain variable first.
        const std::int16_t k = kind;
        label->installEventFilter(new TaxLabelClick(label, [this, k] { OpenTaxDetail(k); }));
        label->setCursor(Qt::PointingHandCursor);
    }
}

// The dialog receives the editor's shared line collection, not a copy, so what it merges is
// already in the editor when it closes. The fields are set before init, and the return value tells
// the caller whether to refresh the grid.
bool LineLookupsController::CaptureMatrix(const MatrixLineTemplate& line) {
    frmMatrix dialog;
    dialog.Baltrum = p_.engineInUse();
    dialog.DocumentItems = p_.items().sharedItems();
    dialog.ProductID = line.ProductID;
    dialog.NewLine = line;
    dialog.init();
    dialog.exec();
    return !dialog.Cancelled;
}

void LineLookupsController::OpenMatrix() {
    try {
        ui::UnboundGrid& g = p_.grid();
        const CurrentGridRow row(g);
        const MatrixLineTemplate line = matrixLineOf(row);
        if (line.ProductID == 0) return;
        ui::RefreshGrid(&g);
        if (CaptureMatrix(line)) {
            // The merge may have added lines, so the grid is given the collection's new count
            // before it is refreshed.
            g.setItemCount(p_.items().count());
            ui::RefreshGrid(&g);
        }
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "OpenMatrix");
    }
}

}  // namespace editor
