/*
 * Lets the user pick the partner behind a sale and shows the commission rows that follow from the
 * pick. The partner combo is bound by its tag to the module's main record, while the rows live in
 * rows_, a PartnerCommissionRows; a save therefore writes to two places and compares savedPartner_
 * to see whether the main record needs it. A pick replaces the rows, so filling_ and DataLoaded
 * keep the combo's events quiet while code fills it. SaveCommitted or SaveRolledBack must follow
 * SaveData, as the rows are told there how the transaction ended.
 */
#include "finance/ui/ucCommissionPartner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>
#include <utility>
#include <vector>

#include "finance/ui/CommissionTabMembers.h"
#include "host/ModuleState.h"
#include "host/ui/StagedGridRows.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace finance {

namespace {

constexpr const char* kPartnerPanel = "ucCommissionPartner";
constexpr const char* kPartnerTag =
    "SELECT BusinessEntityID, PartnerName FROM [vwQTVPartnerList] ORDER BY PartnerName|2CommissionBusinessEntityID@";

enum PartnerColumn {
    // Numbered from 1 in the order of the addColumn calls, so PartnerID, added fourth, is
    // kColPartner = 4. The three hidden columns added last have no entry here.
    kPartnerColID = 1,
    kPartnerColDocument,
    kPartnerColEmployee,
    kColPartner,
    kPartnerColPerc,
    kPartnerColAmount
};

// The module's main table and key: the financial operations', or the documents'.
std::pair<const char*, const char*> partnerMainTable() {
    // Any table name other than the financial operations' leads to docDocument. Both results are
    // fixed literals, which lets the callers join them into SQL text while the id travels as a
    // parameter.
    if (document::moduleState().TableName == "docFinancialOperation")
        return {"docFinancialOperation", "FinancialOperationID"};
    return {"docDocument", "DocumentID"};
}

}  // namespace

// The base is passed as a function, so rows_ asks for the current commission base when it needs
// one and not for the value at construction.
ucCommissionPartner::ucCommissionPartner(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kPartnerPanel), QStringLiteral("7"), parent),
      rows_([this] { return CommissionBase(); }) {
    picTitle = commissionTabTitle(this);
    Label1 = new QLabel(QStringLiteral("Partner que realizo la venta"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboPartner = new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable);
    cboPartner->setObjectName(QStringLiteral("cboPartner"));
    ui::setControlTag(cboPartner, kPartnerTag);
    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    jgdItems->addColumn(QStringLiteral("DocumentCommissionID"), QStringLiteral("DocumentCommissionID"))
        .setVisible(false);
    jgdItems->addColumn(QStringLiteral("DocumentID"), QStringLiteral("DocumentID")).setVisible(false);
    jgdItems->addColumn(QStringLiteral("Empleado"), QStringLiteral("EmployeeID")).setVisible(false);
    jgdItems->addColumn(QStringLiteral("Partner"), QStringLiteral("PartnerID"), ui::GridEditType::ValueList);
    for (const auto& [caption, key] : {std::pair{"Porcentage", "CommissionPerc"}, std::pair{"Importe", "Amount"}}) {
        ui::GridColumn& c = jgdItems->addColumn(QString::fromLatin1(caption), QString::fromLatin1(key));
        c.DataType = ui::GridDataType::Number;
        c.Format = "Standard";
        c.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    for (const char* hidden : {"PartnerLevelID", "PartnerStatusID", "LevelCommissionID"})
        jgdItems->addColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden)).setVisible(false);
    // The grid refers to rows_ from here on; the destructor takes the pointer back.
    jgdItems->setRowSource(&rows_);
    jgdItems->setAllowAddNew(true);
    jgdItems->setAllowDelete(true);
    jgdItems->setAllowEdit(true);
    jgdItems->setMultiSelect(true);
    jgdItems->setRowHeaders(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(Label1);
    partnerRow->addWidget(cboPartner, 1);
    layout->addLayout(partnerRow);
    layout->addWidget(jgdItems, 1);

    connect(cboPartner, &ui::ItemDataCombo::Click, this, [this] {
        // Without both tests, the selection made while LoadData fills the combo would replace the
        // stored rows by newly assigned ones.
        if (DataLoaded && !filling_) AssignPartnerCommission();
    });
    connect(cboPartner, &ui::ItemDataCombo::Validate, this, [this](bool&) {
        if (!DataLoaded || filling_) return;
        // The pick itself already replaced the rows; a typed name is matched here.
        const int before = cboPartner->ListIndex();
        // The shown text still belongs to the selected entry, so there is nothing to match and the
        // rows, including edits made by hand, stay as they are.
        if (before >= 0 && cboPartner->List(before) == cboPartner->Text()) return;
        // The matching may select an entry and so raise Click; with the flag set that handler does
        // nothing, and the rows are assigned once, below.
        filling_ = true;
        ui::SetComboItemValueBasedOnText(cboPartner);
        filling_ = false;
        // If entry 2 was selected and the typed name matches entry 5, the rows are assigned again;
        // if matching ends on entry 2, they are kept.
        if (cboPartner->ListIndex() != before) AssignPartnerCommission();
    });
    document::stageGridRowEdits(jgdItems, rows_, "Comisiones");
}

// The grid is a child that the QWidget base deletes after rows_ is gone, so it must let go of the
// row source now.
ucCommissionPartner::~ucCommissionPartner() { jgdItems->setRowSource(nullptr); }

void ucCommissionPartner::showRows() {
    jgdItems->setItemCount(rows_.rows().Count());
    jgdItems->refetch();
}

double ucCommissionPartner::CommissionBase() const {
    const rt::Variant editor = commissionWindowEditor(Frm);
    // An open editor that has loaded its data knows the current commission base, unsaved changes
    // included. The object tests come first because a property can be read only from an existing
    // object.
    if (editor.isObject() && !editor.isNothing() && rt::CBool(engine::getValue(rt::getProperty(editor, "DataLoaded"))))
        return engine::toNumber(engine::getValue(rt::getProperty(editor, "TotalCommission")));
    // Without a loaded editor the base comes from what is stored for the window's document.
    return PartnerCommissionRows::storedCommissionBase(commissionWindowNumber(Frm, "ID"));
}

bool ucCommissionPartner::ComissionAssigned(std::int32_t DocumentID) const {
    return rows_.ComissionAssigned(DocumentID);
}

void ucCommissionPartner::CreateCommissionPartner(std::int32_t PartnerID, std::int32_t PartnerPositionID,
                                                  double Factor1, double Factor2, std::int32_t LevelCommission,
                                                  std::int32_t PartnerLevelID, const rt::Variant& PartnerStatusID) {
    // The user id is added here, so callers pass the other seven values and cannot choose the user
    // recorded.
    rows_.CreateCommissionPartner(PartnerID, PartnerPositionID, Factor1, Factor2, LevelCommission, PartnerLevelID,
                                  PartnerStatusID, model::engineUserID());
}

// Gives the state of the tagged controls as one string, without the rows, so that SaveData can
// tell a change of partner from a change in the grid.
std::string ucCommissionPartner::boundControls() { return ui::GetValuesForm(this); }

void ucCommissionPartner::LoadData() {
    // Held during the whole load, since clearing, filling and selecting in the combo may raise its
    // events.
    filling_ = true;
    try {
        ui::PanelBase::ClearData();
        cboPartner->Clear();
        ui::resetComboList(cboPartner);
        // The blank entry goes in right after clearing and stands for "no partner" with id 0.
        // AssignPartnerCommission relies on index 0 having this meaning.
        cboPartner->AddItem(QString(), 0, -1);
        engine::DataLayer& db = model::dataLayer();
        const auto [table, key] = partnerMainTable();
        const std::int32_t id = commissionWindowNumber(Frm, "ID");
        {
            // The inner scope ends the guard's life once the controls are filled, before the
            // partner list is opened.
            model::RecordsetGuard row{
                db, db.GetRecordset(std::string("SELECT * FROM ") + table + " WHERE " + key + "=?", {rt::Variant(id)})};
            engine::requireOpen(db, row.rs);
            ui::FillDataForm(this, ui::RowAccess(*row.rs), &db);
        }
        // A record whose partner matches no entry falls back to the first one, so the combo has a
        // defined selection before the baseline is taken.
        if (cboPartner->ListIndex() < 0) cboPartner->setListIndex(0);
        lockCommissionTabWhenReadOnly(*this);
        ui::GridColumn& partners = jgdItems->column(kColPartner);
        // Emptied first because a second load on the same panel would otherwise append the
        // partners again.
        partners.clearValueList();
        {
            model::RecordsetGuard list{db, db.GetRecordset("SELECT * FROM [vwQTVPartnerList]  WHERE PartnerName is not "
                                                           "Null ORDER BY PartnerName")};
            engine::requireOpen(db, list.rs);
            for (; !list->eof(); list->MoveNext())
                partners.addValueListItem(list->value("PartnerID"),
                                          QString::fromStdString(engine::textOf(list->value("PartnerName"))));
        }
        rows_.load(id);
        showRows();
    } catch (...) {
        // The flag is reset before the failure goes on to the caller; left set, it would silence
        // the combo's handlers from then on.
        filling_ = false;
        throw;
    }
    filling_ = false;
    DataLoaded = true;
    // Both baselines are taken after the controls and rows are filled: savedPartner_ covers the
    // bound controls for SaveData, the snapshot covers controls and rows for change detection.
    savedPartner_ = boundControls();
    setSnapshot(cadena());
}

void ucCommissionPartner::AssignPartnerCommission() {
    ui::BusyCursor busy;
    const int i = cboPartner->ListIndex();
    // Index -1 (nothing selected) and index 0 (the blank entry) both give partner 0; index 3 gives
    // the id stored with entry 3. The previous rows are replaced.
    rows_.assignPartner(i > 0 ? cboPartner->ItemData(i) : 0, model::engineUserID());
    showRows();
}

void ucCommissionPartner::SaveData() {
    // Inside the window's save: every failure goes back to it. A tab never loaded has nothing.
    if (!DataLoaded) return;
    const std::int32_t id = commissionWindowNumber(Frm, "ID");
    // The main record is written when a bound control differs from its state at the last load,
    // commit or clear. A change in the grid alone leaves that record untouched.
    if (boundControls() != savedPartner_) {
        engine::DataLayer& db = model::dataLayer();
        const auto [table, key] = partnerMainTable();
        // Opened as updatable because SaveDataUC puts the control values into this row and Update
        // then writes it.
        model::RecordsetGuard row{db, db.GetRecordset(std::string("SELECT * FROM ") + table + " WHERE " + key + "=?",
                                                      engine::Access::Updatable, {rt::Variant(id)})};
        engine::requireOpen(db, row.rs);
        ui::SaveDataUC(this, ui::RowAccess(*row.rs));
        row->Update();
        // Asks for a refresh of the module's list, since its main record has just been written;
        // saving commission rows alone does not ask for one.
        document::moduleState().MustRefreshList = 1;
    }
    // Closes the line still being edited, so that its values are in rows_ when the rows are
    // stored.
    jgdItems->Update();
    rows_.save(id);
}

void ucCommissionPartner::SaveCommitted() {
    rows_.committed();
    // Moved on after the commit and not in SaveData: after a rollback the old value still differs
    // from the controls, so the next save writes the main record again.
    savedPartner_ = boundControls();
    setSnapshot(cadena());
}

void ucCommissionPartner::SaveRolledBack() { rows_.rolledBack(); }

void ucCommissionPartner::ClearData() {
    // Clearing the controls can change the combo's selection; the flag keeps that from assigning
    // rows while DataLoaded may still be set.
    filling_ = true;
    ui::PanelBase::ClearData();
    filling_ = false;
    rows_.clear();
    showRows();
    // The emptied state becomes the new baseline for both comparisons, so a cleared panel does not
    // count as changed.
    savedPartner_ = boundControls();
    setSnapshot(cadena());
}

// The rows follow the bound controls after a separator, so text moving from one part to the other
// cannot produce an equal string.
std::string ucCommissionPartner::cadena() { return PanelBase::cadena() + "\x1f" + rows_.snapshot(); }

void ucCommissionPartner::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    noteCommissionTab(Frm, kPartnerPanel);
}

const rt::MemberTable& ucCommissionPartner::extraMembers() const {
    using rt::CallKind;
    // Makes the two methods callable by name from late-bound code. The table is built once and
    // shared by the panels of this class, so its entries capture nothing and find their panel
    // through self.
    static const rt::MemberTable table{
        rt::Member{"ComissionAssigned", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       // The count is checked before args[0] is read, so a call without arguments
                       // raises an error and does not read past the list.
                       if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                       return rt::Variant(ui::panelOf<ucCommissionPartner>(self).ComissionAssigned(rt::CLng(args[0])));
                   }},
        rt::Member{"CreateCommissionPartner", CallKind::Method,
                   [](rt::Object& self, rt::Args& a) {
                       // The arguments come in the order of the method's parameters: two ids, the
                       // two factors as doubles, two more ids, and the status, which stays a
                       // Variant and is passed on unconverted.
                       if (a.size() != 7) rt::raise(rt::err::WrongArguments);
                       ui::panelOf<ucCommissionPartner>(self).CreateCommissionPartner(
                           rt::CLng(a[0]), rt::CLng(a[1]), rt::CDbl(a[2]), rt::CDbl(a[3]), rt::CLng(a[4]),
                           rt::CLng(a[5]), a[6]);
                       // The method has no result, but the call must return a Variant, so an empty
                       // one is given.
                       return rt::Variant();
                   }},
    };
    return table;
}

void registerCommissionPartnerPanel() {
    // The window gets a factory and not a panel, so each panel is created with the parent that
    // will own it.
    document::registerWindowPanel(kPartnerPanel, [](QWidget* parent) { return new ucCommissionPartner(parent); });
}

}  // namespace finance
