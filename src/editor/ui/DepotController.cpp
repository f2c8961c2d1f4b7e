/*
 * Keeps the header's depot combos, the folio series combo and the document lines in step with one
 * another. A pick in cboDepot is gathered into a DepotChange, depotChangeSteps decides on it, and
 * the handler then carries out the steps: new line depots, a refilled series list, or the former
 * depot put back. That decision needs the depot held before the pick, so the focus event has to
 * record DepotIDOnFocus first. The from and to depots go straight into the shared EditorState, and
 * the party's branches are read from the database whenever they are asked for.
 */
#include "editor/ui/DepotController.h"

#include <QLabel>

#include "editor/DepotSeries.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

DepotController::DepotController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

std::string depotUtf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

// Reads both combos and the window afresh on each call, so nothing cached can go stale. The type
// and recipient are narrowed to 16 bits and must fit that range.
std::int32_t DepotController::DepotID() const {
    return documentDepot(static_cast<std::int16_t>(windowId(p_.form(), "DocumentTypeID")),
                         static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient")), p_.comboItemData("cboDepot"),
                         p_.comboItemData("cboDepotFrom"));
}

void DepotController::connectControls() {
    ui::ItemDataCombo* depot = p_.depotCombo("cboDepot");
    // Taken on focus because by the time UserPicked arrives the combo already holds the new depot.
    connect(depot, &ui::ItemDataCombo::GotFocus, this, [this, depot] {
        DepotIDOnFocus = depotOnFocus(p_.items().count() > 0, depot->ListIndex() >= 0, p_.comboItemData("cboDepot"));
    });
    connect(depot, &ui::ItemDataCombo::UserPicked, this, [this](int) { cboDepot_SelectionChanged(); });
    connect(depot, &ui::ItemDataCombo::KeyDown, this, [depot](int& code, int) {
        if (code == Qt::Key_Delete || code == 46) depot->setListIndex(-1);
    });
    for (const char* name : {"cboDepot", "cboDepotFrom", "cboDepotTo", "cboBusinessEntityDepot"}) {
        ui::ItemDataCombo* combo = p_.depotCombo(name);
        connect(combo, &ui::ItemDataCombo::LostFocus, this, [combo] { ui::CheckCboNotInListElement(combo); });
    }
    // Only a user's pick reaches EditorState here; code that selects an entry by itself must set
    // DepotIDFrom or DepotIDTo too.
    connect(p_.depotCombo("cboDepotFrom"), &ui::ItemDataCombo::UserPicked, this,
            [this](int) { s_.DepotIDFrom = p_.comboItemData("cboDepotFrom"); });
    connect(p_.depotCombo("cboDepotTo"), &ui::ItemDataCombo::UserPicked, this,
            [this](int) { s_.DepotIDTo = p_.comboItemData("cboDepotTo"); });
    // A series is typed in upper-case letters only.
    ui::ItemDataCombo* series = p_.depotCombo("cboFolioPrefix");
    series->setStyle(ui::ItemDataCombo::Editable);
    // The key code comes by reference, so assigning folioPrefixKey's answer changes the character
    // before the combo takes it.
    connect(series, &ui::ItemDataCombo::KeyPress, this, [](int& code) { code = folioPrefixKey(code); });
}

// Does nothing while Loading is set, since filling the editor must not rewrite lines or ask
// questions.
void DepotController::cboDepot_SelectionChanged() {
    if (s_.Loading) return;
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "cboDepot_SelectionChanged");
        const std::int32_t module = windowId(p_.form(), "ModuleID");
        ui::ItemDataCombo* depotList = p_.depotCombo("cboDepot");
        ui::GridColumn* lineDepot = p_.grid().columnByKey(QStringLiteral("DepotID"));
        DepotChange change;
        // True when the module has an XMLRecibido parameter row with value 1: the lookup returns
        // the row's own ModuleID, so module 12 yields 12, which is above 0.
        change.xmlReceivedModule =
            engine::toNumber(engine::getValue(eng->Dlookupvalue(
                "ModuleID", "engModuleParameter", "ParameterKey='XMLRecibido' AND Value='1' AND ModuleID=?",
                {rt::Variant(module)}))) > 0;
        change.dataLoaded = p_.dataLoaded();
        change.canSwitchWithProducts = eng->GetDefaultValue("DocumentCanSwitchDepotWithProducts") == "1";
        change.depotOnFocus = DepotIDOnFocus;
        change.hasLines = p_.items().count() > 0;
        // lineDepot is null when the grid has no DepotID column. lineDepotShown is then false, and
        // the step below that sets the column's DefaultValue relies on depotChangeSteps respecting
        // it.
        change.lineDepotShown = lineDepot && lineDepot->Visible();
        change.depotChosen = depotList->ListIndex() >= 0;
        change.depot = p_.comboItemData("cboDepot");
        const DepotChangeSteps steps = depotChangeSteps(change);
        // A stop also skips the default series at the end, unlike a refused change, which still
        // reaches it.
        if (steps.stop) return;
        if (steps.allowed) {
            if (steps.newRowsDepotZero) lineDepot->DefaultValue = rt::Variant(std::int32_t{0});
            if (steps.askReplace) {
                const bool all = ui::askYesNo("Desea remplazar el almacén en todas las líneas?", "Cambio de almacén");
                // Answering no still fills lines without a depot. With line depots 0, 3 and 5 and
                // a new depot 7, yes gives 7, 7, 7 and no gives 7, 3, 5.
                for (const auto& line : p_.items().DocumentItems())
                    if (all || line->DepotID == 0) {
                        line->DepotID = change.depot;
                        line->isDirty = true;
                    }
                // The lines were changed behind the grid's back, so it has to read them again to
                // show the new depots.
                p_.grid().refetch();
            }
            FillFolioPrefixCombo();
            c_.ShowRowProductStock();
        } else if (steps.restore) {
            if (steps.refused) ui::showInfo("No puede cambiar de almacén si hay productos en la lista", "Documento");
            // A restoreDepot of 0 means there is no depot to go back to, so the selection is
            // cleared instead.
            if (steps.restoreDepot != 0)
                p_.setComboByItemData("cboDepot", steps.restoreDepot);
            else
                depotList->setListIndex(-1);
        }
        ui::ItemDataCombo* series = p_.depotCombo("cboFolioPrefix");
        // Read again rather than taken from change.depot, because the restore above may have put
        // another depot in the combo. A series already present is kept.
        const std::int32_t chosen = p_.comboItemData("cboDepot");
        if (series->Text().isEmpty() && depotList->ListIndex() >= 0 && chosen > 0)
            series->setText(QString::fromStdString(defaultFolioPrefix(chosen)));
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a slot, so errors end here as a message. Steps
        // already carried out, such as changed lines, stay as they are.
        ui::tellFailure(rt::describe(e), "cboDepot_SelectionChanged");
    }
}

// Without an engine the answer is an empty string, so callers simply leave the series blank.
std::string DepotController::defaultFolioPrefix(std::int32_t depot) const {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return {};
    return engine::textOf(eng->db().DLookup("Serie", "engDocumentFolio",
                                            "DeletedOn is Null AND DepotID=? AND ModuleID=?",
                                            {rt::Variant(depot), rt::Variant(windowId(p_.form(), "ModuleID"))}));
}

void DepotController::FillFolioPrefixCombo() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillFolioPrefixCombo");
    const std::int32_t depot = p_.comboItemData("cboDepot");
    // The series are copied out and the recordset released before the combo is touched, so a
    // failed query raises with the old list still in place.
    std::vector<std::string> rows;
    {
        engine::RecordsetRef rs = eng->db().GetRecordset(
            "SELECT Serie FROM engDocumentFolio WHERE OwnedBusinessEntityID=? AND Serie is Not Null AND ModuleID=? AND "
            "DepotID=? ORDER BY Serie",
            {rt::Variant(eng->OwnedBusinessEntityID()), rt::Variant(windowId(p_.form(), "ModuleID")),
             rt::Variant(depot)});
        engine::requireOpen(eng->db(), rs);
        for (; !rs->eof(); rs->MoveNext()) rows.push_back(engine::textOf(rs->value(0)));
    }
    ui::ItemDataCombo* series = p_.depotCombo("cboFolioPrefix");
    // The current text must be read before Clear, as folioPrefixList uses it to choose the entry
    // to select again.
    const FolioPrefixList list = folioPrefixList(rows, depotUtf8(series->Text()));
    series->Clear();
    for (const std::string& entry : list.entries) series->AddItem(QString::fromStdString(entry));
    series->setListIndex(list.selected);
    // The combo is editable, so its text is emptied explicitly when no entry is selected.
    if (list.selected < 0) series->setText(QString());
    // Only a new document (window ID 0) gets a proposed series; a stored one with a blank series
    // stays blank.
    if (windowId(p_.form(), "ID") == 0 && series->Text().isEmpty() && p_.depotCombo("cboDepot")->ListIndex() >= 0 &&
        depot > 0)
        series->setText(QString::fromStdString(defaultFolioPrefix(depot)));
}

void DepotController::SelectFolioPrefix(const std::string& serie) {
    ui::ItemDataCombo* series = p_.depotCombo("cboFolioPrefix");
    std::vector<std::string> entries;
    for (int i = 0; i < series->ListCount(); ++i) entries.push_back(depotUtf8(series->List(i)));
    const FolioPrefixChoice choice = selectFolioPrefix(entries, serie);
    if (choice.index < 0) return;
    // The entry has to be added before the selection, since the chosen index may be that of the
    // new entry.
    if (choice.add) series->AddItem(QString::fromStdString(serie));
    series->setListIndex(choice.index);
}

// Rebuilds the list from nothing for the chosen party. With no party, no engine or no branches it
// stays empty, and the combo and its label are hidden together.
void DepotController::LoadBusinessEntityDepots() {
    ui::ItemDataCombo* branches = p_.depotCombo("cboBusinessEntityDepot");
    branches->Clear();
    const std::int32_t party = p_.comboItemData("cboBusinessEntity");
    const bool partyChosen = p_.depotCombo("cboBusinessEntity")->ListIndex() >= 0;
    if (partyChosen) {
        if (const std::shared_ptr<engine::Engine> eng = p_.engineInUse()) {
            engine::RecordsetRef rs = eng->db().GetRecordset(
                "SELECT DepotID, DepotName FROM orgDepot WHERE DepotTypeID<>1 AND (DeletedBy=0 OR DeletedBy Is Null) "
                "AND "
                "BusinessEntityID = ?",
                {rt::Variant(party)});
            engine::requireOpen(eng->db(), rs);
            for (; !rs->eof(); rs->MoveNext())
                branches->AddItem(QString::fromStdString(engine::textOf(rs->value(1))), engine::toId(rs->value(0)), -1);
        }
    }
    const bool shown = partyChosen && branches->ListCount() > 0;
    p_.controls().show("cboBusinessEntityDepot", shown);
    p_.controls().show("lblBusinessEntityDepot", shown);
    // show changes only the editor's logical copy; pushControl carries it to the widgets, and the
    // resize then lays the panel out with the new visibility.
    p_.pushControl("cboBusinessEntityDepot");
    p_.pushControl("lblBusinessEntityDepot");
    c_.UserControl_Resize();
}

}  // namespace editor
