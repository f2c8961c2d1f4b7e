/*
 * Runs the tools that act on the editor's lines and on the documents and files linked to them.
 * Each one takes the current or selected lines from the panel, passes plain values to a free
 * function or to the engine object, and writes the result back to the line collection. Tools that
 * change many lines then rebind the grid through the shared calls, because the grid does not learn
 * of the change by itself. The colour mix depends on a product list that LoadColorMixProducts
 * fills during the load, so its menu question is meaningful only afterwards.
 */
#include "editor/ui/LineToolsController.h"

#include <QString>

#include "editor/ColorMix.h"
#include "editor/ImportFromExcel.h"
#include "editor/PartyRequirement.h"
#include "editor/PrintBarcodeProduct.h"
#include "editor/RecoveringDate.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/frmRecoveringDate.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace editor {

LineToolsController::LineToolsController(EditorPanel& panel, EditorCalls& calls) : p_(panel), c_(calls) {}

void LineToolsController::LoadColorMixProducts() {
    // The collection is created on first use and emptied before each read, so products of an
    // earlier load do not linger.
    if (!ColorMixProducts) ColorMixProducts = std::make_shared<model::clsProducts>();
    ColorMixProducts->Clear();
    ColorMixProducts->LoadProductColorMix();
}

// The row number is looked up in the line collection; a row without a line answers no. Before the
// first load the product list is null and is passed on as such.
bool LineToolsController::CanOpenColorMix() {
    const auto line = p_.items().line(p_.grid().Row());
    return line && editor::CanOpenColorMix(ColorMixProducts.get(), line->ProductID);
}

// Gets the id of the line's colour-mix document from the free function and opens that document in
// the module named by the ColorMixModuleID parameter. An id of 0 ends here, with the line
// unchanged.
void LineToolsController::OpenColorMix() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    const auto line = p_.items().line(p_.grid().Row());
    if (!eng || !line) return;
    ColorMixLine request;
    request.DocumentItemID = line->DocumentItemID;
    request.ProductID = line->ProductID;
    request.BusinessEntityID = p_.comboItemData("cboBusinessEntity");
    const std::int32_t mixID = editor::OpenColorMix(*eng, request);
    if (mixID == 0) return;
    // The line in memory carries the link too, so that a later save keeps it.
    line->ColorMixDocumentID = mixID;
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    rt::setProperty(main, "BaltrumLib", document::engineObject());
    const rt::Variant corvane = windowMember(p_.form(), "frmCorvane");
    // Passed on only when the member holds an object, as in the product lookups.
    if (corvane.isObject() && !corvane.isNothing()) rt::setProperty(main, "frmCorvane", corvane);
    rt::letProperty(main, "ModuleID",
                    rt::Variant(document::GetNumericModuleParameter("ColorMixModuleID", rt::Variant(p_.form()))));
    rt::callMethod(main, "OpenForm", {rt::Variant(mixID), rt::Variant(std::int32_t{1})});
}

void LineToolsController::ExportToExcelFile() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    engine::DataLayer& db = eng->db();
    // One stored line of the document at most is read and handed to the export beside the grid and
    // the trimmed window caption.
    const engine::RecordsetRef first = db.GetRecordset("SELECT  TOP 1 * FROM [docDocumentItem] WHERE DocumentID = ?",
                                                       {rt::Variant(rt::CLng(windowMember(p_.form(), "ID")))});
    rt::Args args{rt::Variant(ui::widgetObject(&p_.grid())), rt::Variant(rt::ObjectRef(first)),
                  rt::Variant(rt::Trim(rt::CStr(windowMember(p_.form(), "Caption"))))};
    try {
        // The recordset has to be disposed on both ways out. The catch block does so and throws
        // again, so the caller still learns of the failure.
        rt::callMethod(document::engineObject(), "ExportJanusToExcel", args);
    } catch (...) {
        db.Dispose(first);
        throw;
    }
    db.Dispose(first);
}

bool LineToolsController::ValidateCboBusinessEntity() {
    try {
        // A list counts as chosen when it has a selected entry; typed text alone is not enough.
        auto selected = [this](const char* name) {
            auto* combo = &p_.ctl<ui::ItemDataCombo>(QString::fromLatin1(name));
            return combo->ListIndex() >= 0;
        };
        PartyChoices chosen;
        chosen.party = selected("cboBusinessEntity");
        chosen.depotFrom = selected("cboDepotFrom");
        chosen.depotTo = selected("cboDepotTo");
        chosen.account = selected("cboFinancialEntity");
        // The recipient kind decides which of the four choices are needed. The answer also carries
        // the message and the name of the control to focus, so this method holds no rule of its
        // own.
        const PartyRequirement need =
            partyRequirement(rt::CLng(engine::toNumber(windowMember(p_.form(), "DocRecipient"))), chosen);
        if (need.met) return true;
        ui::showInfo(need.message, "Documento");
        p_.control(QString::fromStdString(need.focus))->setFocus();
        return false;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "ValidateCboBusinessEntity");
        // A failure during the check counts as not valid, so lines are not accepted on an
        // unanswered question.
        return false;
    }
}

void LineToolsController::ImportFromExcel() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    const std::string path = rt::CStr(rt::callMethod(document::engineObject(), "CmdlgShowOpen",
                                                     {rt::Variant("Importar archivo Excel"), rt::Variant(""),
                                                      rt::Variant("MS Excel (*.xls; *xlsx)|*.xls; *.xlsx")}));
    // Without a path or an engine no line is read, yet the rebinding and the totals below still
    // run on the lines as they are.
    if (!path.empty() && eng) {
        ExcelImportWindow window;
        window.DocRecipient = rt::CLng(engine::toNumber(windowMember(p_.form(), "DocRecipient")));
        window.BusinessEntityID = windowMember(p_.form(), "BusinessEntityID");
        editor::ImportFromExcel(*eng, p_.items().DocumentItems(), path, window);
    }
    // The import adds to the collection behind the grid's back, so the grid is bound again before
    // the totals are computed.
    c_.BindItemsToGrid();
    c_.UpdateTotal(true);
}

void LineToolsController::PrintBarcodeProduct() {
    ui::UnboundGrid& g = p_.grid();
    std::vector<LotLabelRow> rows;
    // Columns are found by key for each cell, so the labels do not depend on the order of the
    // grid's columns.
    auto cell = [&g](int row, const char* key) { return g.value(row, g.columnIndex(QString::fromLatin1(key))); };
    for (int row : g.SelectedItems()) {
        if (row < 1 || row > g.ItemCount()) continue;  // the new-row line holds no line
        rows.push_back({cell(row, "ProductID"), cell(row, "ProductKey"), cell(row, "Description"), cell(row, "Unit"),
                        cell(row, "Quantity"), cell(row, "Lot"), cell(row, "ExpirationDate")});
    }
    // The label file's name comes from the module's parameters and its folder from the application
    // data.
    editor::PrintBarcodeProduct(document::GetModuleParameterValue("PrintBarcodeFileName", rt::Variant(p_.form())),
                                report::applicationDataFolder(), rows);
}

void LineToolsController::RecoveringDate() {
    frmRecoveringDate dialog;
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return;
    // The row is read before the rebinding so that the user's place can be restored; a value of 0
    // means there was no row to return to.
    const int row = p_.grid().Row();
    // The date goes to the whole collection, not just to the selected rows. A cancelled dialog has
    // already returned above.
    applyRecoveringDate(p_.items().DocumentItems(), dialog.value());
    c_.BindItemsToGrid();
    if (row > 0) p_.grid().setRow(row);
}

}  // namespace editor
