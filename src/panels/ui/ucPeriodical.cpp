/*
 * Edits how a document repeats: its type, a frequency with its day and month, and the start,
 * finish and disabled settings. The option buttons decide which lists are visible, and choice()
 * reads buttons and lists back into one value from which validation, the snapshot text and the
 * saved columns are derived. LoadData goes the other way and has to fill the lists before it can
 * select in them. In a save SaveStarting must come first: it sets skipSave_, which SaveData and
 * SaveCommitted obey, so without a document type nothing is written.
 */
#include "panels/ui/ucPeriodical.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>

#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"

namespace panels {

namespace {

constexpr const char* kPeriodicalPanelName = "ucPeriodical";
constexpr const char* kPeriodicalTitle = "Documento";

// Option index of each frequency in optFrecuency.
int periodicalOption(PeriodicalFrequency f) {
    // These are the buttons' array positions, not their order on screen, which is 2, 0, 3, 1 from
    // left to right.
    switch (f) {
        case PeriodicalFrequency::Fortnightly:
            return 0;
        case PeriodicalFrequency::Yearly:
            return 1;
        case PeriodicalFrequency::Weekly:
            return 2;
        case PeriodicalFrequency::Monthly:
            return 3;
    }
    // A value outside the enumeration counts as weekly, the same default that frequency() uses.
    return 2;
}

// Gives 0 when nothing is selected; LoadData likewise reads a stored 0 as no selection.
std::int32_t periodicalItemData(const ui::ItemDataCombo* c) {
    const int i = c->ListIndex();
    return i < 0 ? 0 : c->ItemData(i);
}

void periodicalPlace(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width),
                   ui::twipsToPixels(height));
}

}  // namespace

ucPeriodical::ucPeriodical(QWidget* parent)
    : SidePanel(QString::fromLatin1(kPeriodicalPanelName), QStringLiteral("16"),
                QString::fromUtf8("Documento periódico"), parent) {
    // Set before the labels are made, since child widgets inherit the font and adjustSize()
    // measures each caption with it.
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(8.25);
    setFont(font);
    periodicalPlace(picTitle, 0, 0, 10635, 375);

    auto label = [this](const char* name, const char* caption, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->adjustSize();
        l->move(ui::twipsToPixels(left), ui::twipsToPixels(top));
        return l;
    };
    auto combo = [this](const char* name, int left, int top, int width) {
        auto* c = new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable);
        c->setObjectName(QString::fromLatin1(name));
        // Without this, pressing Enter in the editable combo would add the typed text to its list.
        c->setInsertPolicy(QComboBox::NoInsert);
        periodicalPlace(c, left, top, width, 315);
        return c;
    };
    Label1 = label("Label1", "Tipo de documento", 120, 660);
    cboDocumentType = combo("cboDocumentType", 1860, 600, 4365);
    // The user can type anything here, so the text is checked against the list on leaving the
    // combo.
    connect(cboDocumentType, &ui::ItemDataCombo::LostFocus, this,
            [this] { ui::CheckCboNotInListElement(cboDocumentType); });

    auto* group = new QButtonGroup(this);
    struct Option {
        int index;
        const char* caption;
        int left, width, height;
    };
    // The first number is both the button's id in the group and its place in optFrecuency, and
    // must agree with periodicalOption.
    for (const Option& o : {Option{2, "Semanal", 1860, 1245, 210}, Option{0, "Quincenal", 3390, 1335, 210},
                            Option{3, "Mensual", 4950, 1215, 225}, Option{1, "Anual", 6420, 1215, 225}}) {
        auto* opt = new QRadioButton(QString::fromUtf8(o.caption), this);
        opt->setObjectName(QStringLiteral("optFrecuency%1").arg(o.index));
        periodicalPlace(opt, o.left, 990, o.width, o.height);
        group->addButton(opt, o.index);
        optFrecuency[static_cast<std::size_t>(o.index)] = opt;
        // A change of option toggles two buttons, one off and one on; reacting only to the one
        // going on updates the lists once.
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on) showPeriodControls();
        });
    }

    lblPeriod = label("lblPeriod", "Día", 120, 1320);
    // The day-of-week and day-of-month lists share one place, so they must not be visible
    // together. The month list starts at 2850, just right of the day-of-month list, which ends at
    // 1830 + 975 = 2805.
    cboDayOfWeek = combo("cboDayOfWeek", 1830, 1260, 1635);
    cboDayOfMonth = combo("cboDayOfMonth", 1830, 1260, 975);
    cboDayOfMonth->hide();
    cboMonthOfYear = combo("cboMonthOfYear", 2850, 1260, 1635);

    Label2 = label("Label2", "Iniciar", 120, 1710);
    dtpStartOn = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, false);
    dtpStartOn->setObjectName(QStringLiteral("dtpStartOn"));
    // dataField ties the two pickers and the check box to their columns; LoadData and SaveData
    // never name those columns themselves.
    dtpStartOn->setProperty("dataField", QStringLiteral("StartOn"));
    periodicalPlace(dtpStartOn, 1830, 1650, 1635, 315);
    Label3 = label("Label3", "Terminar", 120, 2100);
    dtpFinishOn = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpFinishOn->setObjectName(QStringLiteral("dtpFinishOn"));
    dtpFinishOn->setProperty("dataField", QStringLiteral("FinishOn"));
    periodicalPlace(dtpFinishOn, 1830, 2040, 1635, 315);
    chkDocumentPeriodicalDisabled = new QCheckBox(QStringLiteral("Deshabilitar"), this);
    chkDocumentPeriodicalDisabled->setObjectName(QStringLiteral("chkDocumentPeriodicalDisabled"));
    chkDocumentPeriodicalDisabled->setProperty("dataField", QStringLiteral("DocumentPeriodicalDisabled"));
    periodicalPlace(chkDocumentPeriodicalDisabled, 1860, 2430, 1245, 285);

    optFrecuency[2]->setChecked(true);
    showPeriodControls();
    resize(ui::twipsToPixels(12345), ui::twipsToPixels(7635));
}

// Weekly is tested by elimination, so it is also the answer while no button is checked.
PeriodicalFrequency ucPeriodical::frequency() const {
    if (optFrecuency[0]->isChecked()) return PeriodicalFrequency::Fortnightly;
    if (optFrecuency[1]->isChecked()) return PeriodicalFrequency::Yearly;
    if (optFrecuency[3]->isChecked()) return PeriodicalFrequency::Monthly;
    return PeriodicalFrequency::Weekly;
}

void ucPeriodical::selectFrequency(PeriodicalFrequency f) {
    optFrecuency[static_cast<std::size_t>(periodicalOption(f))]->setChecked(true);
    // Called directly because setChecked() emits nothing when the button was already checked.
    showPeriodControls();
}

PeriodicalChoice ucPeriodical::choice() const {
    PeriodicalChoice c;
    c.frequency = frequency();
    // Hidden lists are read too, so an ID here counts only together with the frequency.
    c.DayOfWeekID = periodicalItemData(cboDayOfWeek);
    c.DayOfMonthID = periodicalItemData(cboDayOfMonth);
    c.MonthOfYearID = periodicalItemData(cboMonthOfYear);
    return c;
}

void ucPeriodical::showPeriodControls() {
    const PeriodControls shown = periodControls(frequency());
    lblPeriod->setVisible(shown.lblPeriod);
    cboDayOfWeek->setVisible(shown.cboDayOfWeek);
    cboDayOfMonth->setVisible(shown.cboDayOfMonth);
    cboMonthOfYear->setVisible(shown.cboMonthOfYear);
}

void ucPeriodical::FillPeriodLists() {
    ui::LoadCboValues(model::dataLayer(), cboDayOfWeek, "SELECT ID, Value FROM vwcboDaysOfWeek ORDER BY cboOrder");
    cboDayOfMonth->Clear();
    // Days and months carry their own number as item data, so the selected ID is the day or month
    // itself. Month 1 comes from months[0], hence the m - 1.
    for (int d = 1; d <= 31; ++d) cboDayOfMonth->AddItem(QString::number(d), d, -1);
    cboMonthOfYear->Clear();
    const std::vector<std::string> months = periodicalMonthNames(QDate::currentDate().year());
    for (int m = 1; m <= 12; ++m)
        cboMonthOfYear->AddItem(QString::fromStdString(months[static_cast<std::size_t>(m - 1)]), m, -1);
}

std::string ucPeriodical::cadena() {
    // Adds the frequency and the three lists to the base text, so a change to any of them shows up
    // against the snapshot. Weekly with day 3 and nothing else selected ends in
    // "Frequency=2;DayOfWeekID=3;DayOfMonthID=0;MonthOfYearID=0;".
    const PeriodicalChoice c = choice();
    return periodicalValuePrefix(c.frequency) + SidePanel::cadena() +
           "Frequency=" + std::to_string(periodicalOption(c.frequency)) +
           ";DayOfWeekID=" + std::to_string(c.DayOfWeekID) + ";DayOfMonthID=" + std::to_string(c.DayOfMonthID) +
           ";MonthOfYearID=" + std::to_string(c.MonthOfYearID) + ";";
}

void ucPeriodical::ClearData() {
    if (const auto& clear = ui::panelBindings().clear) clear(this);
    FillPeriodLists();
    selectFrequency(PeriodicalFrequency::Weekly);
    // The finish picker shows today with its box unchecked.
    dtpFinishOn->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    dtpFinishOn->setValue(std::nullopt);
    setSnapshot(cadena());
}

void ucPeriodical::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    FillPeriodLists();
    engine::DataLayer& db = model::dataLayer();
    // The module list is built anew at every load.
    cboDocumentType->Clear();
    // The tag depends on the database engine and has to be in place before FillDataForm fills the
    // controls.
    ui::setControlTag(cboDocumentType, periodicalTypeListTag(engine::DataLayer::DBEngine()));
    const std::int32_t id = window().ID;
    auto rs = readRow(id);
    try {
        setSnapshot(ui::FillDataForm(this, ui::RowAccess(*rs), &db));
        // eof is tested first because a row that does not exist has no values to read. A new
        // record starts as weekly with no finish date.
        if (rs->eof() || id == 0) {
            selectFrequency(PeriodicalFrequency::Weekly);
            dtpFinishOn->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
            dtpFinishOn->setValue(std::nullopt);
        } else {
            // The frequency is worked out from the three IDs and the Fortnightly flag;
            // PeriodTypeID, though saved, is not read back.
            const PeriodicalChoice stored = periodicalChoiceOfRow(rs->value("DayOfWeekID"), rs->value("DayOfMonthID"),
                                                                  rs->value("MonthOfYearID"), rs->value("Fortnightly"));
            selectFrequency(stored.frequency);
            if (stored.DayOfWeekID != 0) ui::SetCboListIndexBasedOnItemData(cboDayOfWeek, stored.DayOfWeekID);
            if (stored.DayOfMonthID != 0) ui::SetCboListIndexBasedOnItemData(cboDayOfMonth, stored.DayOfMonthID);
            if (stored.MonthOfYearID != 0) ui::SetCboListIndexBasedOnItemData(cboMonthOfYear, stored.MonthOfYearID);
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    lockWhenReadOnly();
    // Replaces the snapshot taken from FillDataForm, which was made before the option and the day
    // and month lists were set; with the old one their loading would look like an edit.
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucPeriodical::dropUnlistedText() {
    // Catches text typed into a combo that was not checked on leaving: only cboDocumentType has
    // that check, and a save may start while it still has the focus. A combo fails if its text
    // matches no item, or if an item is still selected while the text was edited, such as "Mensua"
    // over "Mensual".
    for (ui::ItemDataCombo* c : {cboDocumentType, cboDayOfWeek, cboDayOfMonth, cboMonthOfYear})
        if (c->isUnmatched() || (c->ListIndex() >= 0 && c->currentText() != c->List(c->ListIndex())))
            ui::CheckCboNotInListElement(c);
}

bool ucPeriodical::ValidData() {
    dropUnlistedText();
    const std::string message = periodicalValidationMessage(cboDocumentType->ListIndex() >= 0, choice());
    // An empty message means the choice is valid. Otherwise the message itself decides the focus:
    // the type list if the type is missing, else the day list that belongs to the frequency.
    if (message.empty()) return true;
    ui::showInfo(message, kPeriodicalTitle);
    if (message == kPeriodicalNoType)
        cboDocumentType->setFocus();
    else if (frequency() == PeriodicalFrequency::Weekly)
        cboDayOfWeek->setFocus();
    else
        cboDayOfMonth->setFocus();
    return false;
}

void ucPeriodical::SaveStarting() {
    dropUnlistedText();
    // Decided once for the whole save, after unlisted text was dropped, since dropping it may
    // leave the type without a selection.
    skipSave_ = cboDocumentType->ListIndex() < 0;
    if (skipSave_) ui::showInfo(kPeriodicalNoTypeOnSave, "Validación");
}

void ucPeriodical::SaveData() {
    if (skipSave_) return;
    const std::int32_t id = window().ID;
    const PeriodicalColumns columns = periodicalColumns(choice());
    const std::int32_t moduleID = periodicalItemData(cboDocumentType);
    saveRow(id, [&](engine::Recordset& rs) {
        rs.setValue("DocumentID", rt::Variant(id));
        // Only the columns that periodicalColumns supplies are written; the others keep what the
        // row holds.
        if (columns.DayOfWeekID) rs.setValue("DayOfWeekID", *columns.DayOfWeekID);
        if (columns.DayOfMonthID) rs.setValue("DayOfMonthID", *columns.DayOfMonthID);
        if (columns.MonthOfYearID) rs.setValue("MonthOfYearID", *columns.MonthOfYearID);
        rs.setValue("Fortnightly", rt::Variant(columns.Fortnightly));
        rs.setValue("PeriodTypeID", rt::Variant(columns.PeriodTypeID));
        // Only a stored 0 is replaced by the selected type: 0 becomes 7 if that is the type's ID,
        // while a 5 stays 5. Null is tested first, so it is never converted to a number, and it is
        // left alone.
        const rt::Variant stored = rs.value("ModuleID");
        if (!stored.isNull() && engine::toNumber(engine::getValue(stored)) == 0)
            rs.setValue("ModuleID", rt::Variant(moduleID));
    });
    engine::DataLayer& db = model::dataLayer();
    // Runs after the row is stored, so the new row is already there for it. It is given the
    // database engine but no record ID.
    db.ExecuteNonQuery(periodicalRepairStatement(engine::DataLayer::DBEngine()));
}

void ucPeriodical::SaveCommitted() {
    // A skipped save wrote nothing, so the base must not treat the panel as saved.
    if (!skipSave_) SidePanel::SaveCommitted();
}

void ucPeriodical::resizeEvent(QResizeEvent* e) {
    SidePanel::resizeEvent(e);
    if (!DataLoaded) return;
    // The title is made 100 twips wider than the panel, which puts its right edge out of sight.
    picTitle->setFixedWidth(width() + ui::twipsToPixels(100));
    update();
}

void registerPeriodicalPanel() {
    document::registerWindowPanel(kPeriodicalPanelName, [](QWidget* parent) { return new ucPeriodical(parent); });
}

}  // namespace panels
