// The editor's line tools reached by name from the window: the colour mix of the current line,
// the grid out to an Excel workbook and lines in from one, lot labels of the selected rows and
// the recovery date of every line.
#include <QString>

#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "WindowMembers.h"
#include "editor/ColorMix.h"
#include "editor/ImportFromExcel.h"
#include "editor/PartyRequirement.h"
#include "editor/PrintBarcodeProduct.h"
#include "editor/RecoveringDate.h"
#include "frmRecoveringDate.h"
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
#include "ucGeneral.h"

namespace editor {

// Carries out the line tools the window calls: colour mix, Excel export and import, lot labels,
// recovery date and the check that a party is chosen. Some tools act on the current line through
// binding_, others on the whole collection of lines or on the selected grid rows. Those that
// change many line objects rebind the grid afterwards, because the grid shows the change only
// then. LoadColorMixProducts has to run before CanOpenColorMix can recognise a product, and the
// editor's load does that.
void ucGeneral::LoadColorMixProducts() {
    if (!ColorMixProducts) ColorMixProducts = std::make_shared<model::clsProducts>();
    ColorMixProducts->Clear();
    ColorMixProducts->LoadProductColorMix();
}

bool ucGeneral::CanOpenColorMix() {
    const auto line = binding_.line(grid().Row());
    // No line at the current row, such as on the new-row line, means no colour mix; otherwise the
    // product is looked up among the loaded colour mix products.
    return line && editor::CanOpenColorMix(ColorMixProducts.get(), line->ProductID);
}

void ucGeneral::OpenColorMix() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    // The line object is taken from the binding rather than read from cells, because its
    // DocumentItemID is needed and its link is written back below.
    const auto line = binding_.line(grid().Row());
    if (!eng || !line) return;
    ColorMixLine request;
    request.DocumentItemID = line->DocumentItemID;
    request.ProductID = line->ProductID;
    request.BusinessEntityID = comboItemData("cboBusinessEntity");
    const std::int32_t mixID = editor::OpenColorMix(*eng, request);
    // An answer of 0 means there is no mix document to show, so the line keeps its present link
    // and no form opens.
    if (mixID == 0) return;
    // The line in memory carries the link too, so that a later save keeps it.
    line->ColorMixDocumentID = mixID;
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    rt::setProperty(main, "BaltrumLib", document::engineObject());
    const rt::Variant corvane = windowMember(Frm, "frmCorvane");
    if (corvane.isObject() && !corvane.isNothing()) rt::setProperty(main, "frmCorvane", corvane);
    // The mix opens as a document of the module named by ColorMixModuleID, not of the module this
    // editor belongs to.
    rt::letProperty(main, "ModuleID", rt::Variant(document::GetNumericModuleParameter("ColorMixModuleID", rt::Variant(Frm))));
    rt::callMethod(main, "OpenForm", {rt::Variant(mixID), rt::Variant(std::int32_t{1})});
}

void ucGeneral::ExportToExcelFile() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    engine::DataLayer& db = eng->db();
    // At most one line of the document is fetched; the rows to export come with the grid, which is
    // passed along with this recordset.
    const engine::RecordsetRef first = db.GetRecordset("SELECT  TOP 1 * FROM [docDocumentItem] WHERE DocumentID = ?",
                                                       {rt::Variant(rt::CLng(windowMember(Frm, "ID")))});
    rt::Args args{rt::Variant(ui::widgetObject(&grid())), rt::Variant(rt::ObjectRef(first)),
                  rt::Variant(rt::Trim(rt::CStr(windowMember(Frm, "Caption"))))};
    // The recordset must be released whether the export succeeds or not, so a failure disposes of
    // it first and is then thrown on to the caller.
    try {
        rt::callMethod(document::engineObject(), "ExportJanusToExcel", args);
    } catch (...) {
        db.Dispose(first);
        throw;
    }
    db.Dispose(first);
}

bool ucGeneral::ValidateCboBusinessEntity() {
    try {
        auto selected = [this](const char* name) {
            auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QString::fromLatin1(name)));
            // A combo that is absent from the panel counts as not chosen, just like one without a
            // selected entry.
            return combo && combo->ListIndex() >= 0;
        };
        PartyChoices chosen;
        chosen.party = selected("cboBusinessEntity");
        chosen.depotFrom = selected("cboDepotFrom");
        chosen.depotTo = selected("cboDepotTo");
        chosen.account = selected("cboFinancialEntity");
        // DocRecipient decides which of the four choices the document needs; the answer also
        // brings the message and the control to go to.
        const PartyRequirement need =
            partyRequirement(rt::CLng(engine::toNumber(windowMember(Frm, "DocRecipient"))), chosen);
        if (need.met) return true;
        ui::showInfo(need.message, "Documento");
        // The focus moves after the message has been closed, so the user lands on the combo that
        // still needs a choice.
        if (QWidget* w = control(QString::fromStdString(need.focus))) w->setFocus();
        return false;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "ValidateCboBusinessEntity");
        // A check that could not be completed answers false, the same as a missing party, so a
        // caller does not go on by mistake.
        return false;
    }
}

void ucGeneral::ImportFromExcel() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    const std::string path = rt::CStr(rt::callMethod(
        document::engineObject(), "CmdlgShowOpen",
        {rt::Variant("Importar archivo Excel"), rt::Variant(""), rt::Variant("MS Excel (*.xls; *xlsx)|*.xls; *.xlsx")}));
    // An empty path, as after a cancelled dialog, skips the import; the rebinding and the totals
    // below still run and show the unchanged lines.
    if (!path.empty() && eng) {
        ExcelImportWindow window;
        window.DocRecipient = rt::CLng(engine::toNumber(windowMember(Frm, "DocRecipient")));
        window.BusinessEntityID = windowMember(Frm, "BusinessEntityID");
        editor::ImportFromExcel(*eng, binding_.DocumentItems(), path, window);
    }
    BindItemsToGrid();
    UpdateTotal();
}

void ucGeneral::PrintBarcodeProduct() {
    ui::UnboundGrid& g = grid();
    std::vector<LotLabelRow> rows;
    // Reads a cell by row number and column key, so collecting the labels does not move the grid's
    // current row.
    auto cell = [&g](int row, const char* key) { return g.value(row, g.columnIndex(QString::fromLatin1(key))); };
    for (int row : g.SelectedItems()) {
        if (row < 1 || row > g.ItemCount()) continue;  // the new-row line holds no line
        rows.push_back({cell(row, "ProductID"), cell(row, "ProductKey"), cell(row, "Description"), cell(row, "Unit"),
                        cell(row, "Quantity"), cell(row, "Lot"), cell(row, "ExpirationDate")});
    }
    editor::PrintBarcodeProduct(document::GetModuleParameterValue("PrintBarcodeFileName", rt::Variant(Frm)),
                                report::applicationDataFolder(), rows);
}

void ucGeneral::RecoveringDate() {
    frmRecoveringDate dialog;
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return;
    // The row is remembered before the rebinding and selected again after it, so the user stays on
    // the same line; 0 or less means there was none to return to.
    const int row = grid().Row();
    applyRecoveringDate(binding_.DocumentItems(), dialog.value());
    BindItemsToGrid();
    if (row > 0) grid().setRow(row);
}

}  // namespace editor
