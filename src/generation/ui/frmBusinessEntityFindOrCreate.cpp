/*
 * Lets the user find a company or contact by typing a filter, or fill in the fields by hand, and
 * saves the result on OK. Typing restarts a timer; when it runs out the list is reloaded, and a
 * click on an entry fills the form from it. BusinessEntityID ties the steps together: it is 0
 * until an entry is picked, goes into the save, and then takes the ID the save returns. Queries,
 * checks and storage belong to BusinessEntityFindOrCreate, while the dialog moves text between it
 * and the controls.
 */
#include "generation/ui/frmBusinessEntityFindOrCreate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <string>

#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace generation {

namespace {

constexpr const char* kFindOrCreateTitle = "Empresa/Contacto";

// Runs the work and returns whether it finished without raising. Errors are shown to the user and
// end here, because Qt does not support exceptions leaving a slot.
template <class F>
bool findOrCreateGuard(F&& work) {
    try {
        work();
        return true;
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), kFindOrCreateTitle);
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kFindOrCreateTitle);
    }
    return false;
}

std::string findOrCreateTextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

frmBusinessEntityFindOrCreate::frmBusinessEntityFindOrCreate(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmBusinessEntityFindOrCreate"));
    setWindowTitle(QString::fromUtf8(kFindOrCreateTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(6705, 6870);

    // Coordinates are relative to the parent passed in, so controls inside a group box or panel
    // count from that widget's corner, not the dialog's.
    const auto label = [this](QWidget* parent, const char* text, int x, int y, int width) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        placeTwips(l, x, y, width, 240);
    };
    const auto edit = [this](QWidget* parent, const char* name, int x, int y, int width) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromUtf8(name));
        placeTwips(e, x, y, width, 300);
        return e;
    };
    label(this, "Empresa/Contacto", 120, 120, 3000);
    txtFilter = edit(this, "txtFilter", 120, 360, 6450);
    lstBusinessEntities = new QListWidget(this);
    lstBusinessEntities->setObjectName(QStringLiteral("lstBusinessEntities"));
    placeTwips(lstBusinessEntities, 120, 700, 6450, 1000);

    auto* fra = new QGroupBox(QStringLiteral("Datos General"), this);
    fra->setObjectName(QStringLiteral("fra"));
    placeTwips(fra, 120, 1760, 6450, 1900);
    chkBusinessEntityType = new QCheckBox(QStringLiteral("Persona Física"), fra);
    chkBusinessEntityType->setObjectName(QStringLiteral("chkBusinessEntityType"));
    placeTwips(chkBusinessEntityType, 120, 240, 2500, 260);
    picContact = new QWidget(fra);
    picContact->setObjectName(QStringLiteral("picContact"));
    placeTwips(picContact, 60, 540, 6300, 900);
    label(picContact, "Nombre", 60, 0, 2000);
    txtFirstName = edit(picContact, "txtFirstName", 60, 240, 2000);
    label(picContact, "Appellido Paterno", 2140, 0, 2000);
    txtLastNameFather = edit(picContact, "txtLastNameFather", 2140, 240, 2000);
    label(picContact, "Appellido Materno", 4220, 0, 2000);
    txtLastNameMother = edit(picContact, "txtLastNameMother", 4220, 240, 2000);
    // Takes the same rectangle as picContact, which works because showKind shows just one of the
    // two at a time.
    picCompany = new QWidget(fra);
    picCompany->setObjectName(QStringLiteral("picCompany"));
    placeTwips(picCompany, 60, 540, 6300, 900);
    label(picCompany, "Razón Social", 60, 0, 3000);
    txtOfficialName = edit(picCompany, "txtOfficialName", 60, 240, 6100);
    txtCommercialName = edit(picCompany, "txtCommercialName", 60, 580, 6100);
    label(fra, "RFC", 120, 1480, 600);
    // The panels end at 540 + 900 = 1440, where this box starts; as a child of the frame it stays
    // visible for both kinds.
    txtRFC = edit(fra, "txtRFC", 800, 1440, 2500);

    auto* frame1 = new QGroupBox(QStringLiteral("Dirección Fiscal"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(frame1, 120, 3720, 6450, 2350);
    label(frame1, "Calle", 120, 300, 1500);
    txtStreet = edit(frame1, "txtStreet", 1700, 260, 4600);
    label(frame1, "No. Ext", 120, 640, 1500);
    txtExtNumber = edit(frame1, "txtExtNumber", 1700, 600, 1500);
    label(frame1, "No. Int", 3350, 640, 900);
    txtIntNumber = edit(frame1, "txtIntNumber", 4300, 600, 2000);
    label(frame1, "Colonia", 120, 980, 1500);
    txtCity = edit(frame1, "txtCity", 1700, 940, 4600);
    label(frame1, "Deleg./Municipio", 120, 1320, 1500);
    txtMunicipality = edit(frame1, "txtMunicipality", 1700, 1280, 4600);
    label(frame1, "Estado", 120, 1660, 1500);
    cboState = new ui::ItemDataCombo(frame1, ui::ItemDataCombo::Editable);
    cboState->setObjectName(QStringLiteral("cboState"));
    placeTwips(cboState, 1700, 1620, 2600, 300);
    label(frame1, "C.P.", 4400, 1660, 500);
    txtZipCode = edit(frame1, "txtZipCode", 4900, 1620, 1400);
    label(frame1, "Comentarios", 120, 2000, 1500);
    txtComments = edit(frame1, "txtComments", 1700, 1960, 4600);

    // The strip ends at 6150 + 720 = 6870, the form's bottom edge. It is made before the buttons
    // because Qt stacks later siblings above earlier ones.
    auto* band = new QLabel(this);
    band->setStyleSheet(QStringLiteral("background-color: #f0f0f0;"));
    placeTwips(band, 0, 6150, 6705, 720);
    ui::ButtonBandPlace place;
    place.okLeft = 3900;
    place.cancelLeft = 5300;
    place.top = 6300;
    place.width = 1270;
    place.height = 375;
    place.okName = "cmdOk";
    const ui::ButtonBand buttons = addButtonBand(place);
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kFilterDelayMs);
    // No toggled signal is connected yet, so the panels must be matched to the unchecked box by
    // hand.
    showKind();

    // Starting a running timer begins its delay again, so a burst of keystrokes leads to one
    // query, after typing pauses.
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { Timer1->start(); });
    connect(Timer1, &QTimer::timeout, this, [this] { findOrCreateGuard([this] { FilterRested(); }); });
    // Also fires when showFields changes the box, so loading an entity of the other kind swaps the
    // panels without further code.
    connect(chkBusinessEntityType, &QCheckBox::toggled, this, [this] { showKind(); });
    connect(lstBusinessEntities, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item) return;
        findOrCreateGuard([this, item] {
            BusinessEntityID = item->data(Qt::UserRole).toInt();
            LoadBusinessEntity(BusinessEntityID);
        });
    });
}

// Sets the starting state. A failure to read the states is reported and leaves the list short or
// empty, but a state can still be typed because the combo is editable.
void frmBusinessEntityFindOrCreate::onLoad() {
    findOrCreateGuard([this] {
        for (const std::string& state : BusinessEntityFindOrCreate::States())
            cboState->AddItem(QString::fromStdString(state));
    });
    // Leaves no state showing, whatever adding the items may have selected.
    cboState->setText(QString());
    BusinessEntityID = 0;
    // Starts as cancelled, so the dialog does not count as confirmed before OK has gone through.
    Cancelled = true;
    lastFilter_.clear();
}

// Hiding a panel keeps its text: names typed for a person survive a switch to company and back,
// and fields() reads them either way.
void frmBusinessEntityFindOrCreate::showKind() {
    const bool person = chkBusinessEntityType->isChecked();
    picContact->setVisible(person);
    picCompany->setVisible(!person);
}

// Acts on the filter once typing has paused. If "ab" becomes "abc" and returns to "ab" within the
// delay, the text equals lastFilter_ and no query runs.
void frmBusinessEntityFindOrCreate::FilterRested() {
    const std::string filter = findOrCreateTextOf(txtFilter);
    if (filter == lastFilter_) return;
    // Stored before the query, so a filter whose query fails is not tried again until the text
    // differs.
    lastFilter_ = filter;
    // A non-empty filter renews the list only; the picked ID and the form stay until an entry is
    // clicked.
    if (!filter.empty()) {
        LoadBusinessEntityList();
        return;
    }
    lstBusinessEntities->clear();
    // Dropping the ID keeps the next save from addressing the entity picked earlier.
    BusinessEntityID = 0;
    LoadBusinessEntity(0);
}

void frmBusinessEntityFindOrCreate::LoadBusinessEntityList() {
    // Cleared before the query, so a failure leaves an empty list rather than the matches of an
    // older filter.
    lstBusinessEntities->clear();
    for (const BusinessEntityListEntry& e :
         BusinessEntityFindOrCreate::LoadBusinessEntityList(findOrCreateTextOf(txtFilter))) {
        // Passing the list as parent appends the item and makes the list its owner, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(QString::fromStdString(e.OfficialName), lstBusinessEntities);
        // The click handler reads the ID back from this role, which keeps entries with equal names
        // apart.
        item->setData(Qt::UserRole, e.BusinessEntityID);
    }
}

// The checkbox supplies the kind for the lookup, but the Person value that comes back decides how
// the box ends up.
void frmBusinessEntityFindOrCreate::LoadBusinessEntity(std::int32_t id) {
    showFields(BusinessEntityFindOrCreate::LoadBusinessEntity(id, chkBusinessEntityType->isChecked()));
}

// Collects the texts as typed, without trimming, from the hidden panel too; Person tells which
// kind the form was showing.
BusinessEntityFields frmBusinessEntityFindOrCreate::fields() const {
    BusinessEntityFields f;
    f.Person = chkBusinessEntityType->isChecked();
    f.FirstName = findOrCreateTextOf(txtFirstName);
    f.LastNameFather = findOrCreateTextOf(txtLastNameFather);
    f.LastNameMother = findOrCreateTextOf(txtLastNameMother);
    f.OfficialName = findOrCreateTextOf(txtOfficialName);
    f.CommercialName = findOrCreateTextOf(txtCommercialName);
    f.RFC = findOrCreateTextOf(txtRFC);
    f.Street = findOrCreateTextOf(txtStreet);
    f.ExtNumber = findOrCreateTextOf(txtExtNumber);
    f.IntNumber = findOrCreateTextOf(txtIntNumber);
    f.City = findOrCreateTextOf(txtCity);
    f.Municipality = findOrCreateTextOf(txtMunicipality);
    f.State = cboState->Text().toStdString();
    f.ZipCode = findOrCreateTextOf(txtZipCode);
    f.Comments = findOrCreateTextOf(txtComments);
    return f;
}

// Counterpart of fields() and must cover the same members: one left out here would keep the
// previous entity's text and be saved with the next.
void frmBusinessEntityFindOrCreate::showFields(const BusinessEntityFields& f) {
    const auto put = [](QLineEdit* e, const std::string& s) { e->setText(QString::fromStdString(s)); };
    chkBusinessEntityType->setChecked(f.Person);
    put(txtFirstName, f.FirstName);
    put(txtLastNameFather, f.LastNameFather);
    put(txtLastNameMother, f.LastNameMother);
    put(txtOfficialName, f.OfficialName);
    put(txtCommercialName, f.CommercialName);
    put(txtRFC, f.RFC);
    put(txtStreet, f.Street);
    put(txtExtNumber, f.ExtNumber);
    put(txtIntNumber, f.IntNumber);
    put(txtCity, f.City);
    put(txtMunicipality, f.Municipality);
    cboState->setText(QString::fromStdString(f.State));
    put(txtZipCode, f.ZipCode);
    put(txtComments, f.Comments);
}

// Finds the control to focus for a refused field. With no default label, compilers that check enum
// switches can point out an enumerator that is not handled.
QWidget* frmBusinessEntityFindOrCreate::fieldControl(BusinessEntityField field) const {
    switch (field) {
        case BusinessEntityField::FirstName:
            return txtFirstName;
        case BusinessEntityField::LastNameFather:
            return txtLastNameFather;
        case BusinessEntityField::OfficialName:
            return txtOfficialName;
        case BusinessEntityField::RFC:
            return txtRFC;
        case BusinessEntityField::Street:
            return txtStreet;
        case BusinessEntityField::ExtNumber:
            return txtExtNumber;
        case BusinessEntityField::City:
            return txtCity;
        case BusinessEntityField::Municipality:
            return txtMunicipality;
        case BusinessEntityField::State:
            return cboState;
        case BusinessEntityField::ZipCode:
            return txtZipCode;
    }
    // Reached only for a value outside the cases above; validateOk then leaves the focus where it
    // is.
    return nullptr;
}

// Keeps the returned ID, so a repeated save addresses the same entity; if the save raises, the
// former ID stays. The customer and supplier flags are passed on as they stand, since no control
// here changes them.
void frmBusinessEntityFindOrCreate::SaveBusinessEntity() {
    BusinessEntityID =
        BusinessEntityFindOrCreate::SaveBusinessEntity(fields(), BusinessEntityID, IsCustomer, IsSupplier);
}

bool frmBusinessEntityFindOrCreate::validateOk() {
    // The guard's own result cannot serve as the answer: after a refusal the lambda returns
    // normally and the guard yields true. Hence ok is set last, once the check has passed and the
    // save has returned.
    bool ok = false;
    findOrCreateGuard([this, &ok] {
        if (const auto refusal = BusinessEntityFindOrCreate::Check(fields())) {
            ui::showInfo(refusal->message, "Validación");
            if (QWidget* focus = fieldControl(refusal->focus)) focus->setFocus();
            return;
        }
        SaveBusinessEntity();
        ok = true;
    });
    return ok;
}

}  // namespace generation
