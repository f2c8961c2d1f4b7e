/*
 * Lets the user choose, name and edit delivery addresses in a list held in memory. The load fills
 * the combos, picks a starting address and shows it; a pick in cboDeliverTo changes
 * CurrentAddress, and ShowCurrentAddress then overwrites the controls. What was typed must
 * therefore be stored first, which happens when that combo gets the focus and again on OK.
 * CurrentAddress, DeliverToAddressID and the selected row describe the same address and have to
 * change together.
 */
#include "logistics/ui/frmDeliveryAddress.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <functional>

#include "logistics/DeliveryAddressPicking.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/AddressWidget.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/Units.h"

namespace logistics {

namespace {

constexpr const char* kDeliveryAddressTitle = "Dirección de Entrega";

// No selection reads as 0, so a combo left empty is stored as 0, meaning none.
std::int32_t selectedItemData(const ui::ItemDataCombo* combo) {
    return combo->ListIndex() < 0 ? 0 : combo->ItemData(combo->ListIndex());
}

}  // namespace

frmDeliveryAddress::frmDeliveryAddress(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDeliveryAddress"));
    setWindowTitle(QString::fromUtf8(kDeliveryAddressTitle));
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(11265, 3780);

    auto label = [](QWidget* parent, const QString& text, const char* name) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto combo = [](QWidget* parent, const char* name) {
        auto* c = new ui::ItemDataCombo(parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #C1D9F1; border: 1px solid #999999; }"));
    // The band overlaps the form's edges on purpose of its border: it runs from -120 to 11295 on a
    // form 11265 wide, and down to 3825 on one 3780 high, so just its top line shows.
    placeTwips(Shape1, -120, 3090, 11415, 735);

    placeTwips(label(this, QStringLiteral("Entregado por"), "lbl4"), 150, 240, 1450, 255);
    cboBusinessEntityFrom = combo(this, "cboBusinessEntityFrom");
    placeTwips(cboBusinessEntityFrom, 1650, 180, 9435, 315);
    placeTwips(label(this, QStringLiteral("Origen"), "lblDestinationFrom"), 150, 630, 1450, 255);
    cboDestinationFrom = combo(this, "cboDestinationFrom");
    placeTwips(cboDestinationFrom, 1650, 570, 3960, 315);
    placeTwips(label(this, QStringLiteral("Destino"), "lblDestinationTo"), 5670, 630, 1400, 255);
    cboDestinationTo = combo(this, "cboDestinationTo");
    placeTwips(cboDestinationTo, 7125, 570, 3960, 315);

    picPanel = new QFrame(this);
    picPanel->setObjectName(QStringLiteral("picPanel"));
    placeTwips(picPanel, 0, 960, 11265, 2115);
    // Positions here are relative to picPanel, which starts at 960 on the form: the country combo
    // at 0 therefore appears at 960.
    auto inPanel = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(ui::twipsToPixels(x), ui::twipsToPixels(y), ui::twipsToPixels(width), ui::twipsToPixels(height));
    };
    inPanel(label(picPanel, QString::fromUtf8("País"), "lbl1"), 150, 90, 1450, 255);
    cboCountry = combo(picPanel, "cboCountry");
    inPanel(cboCountry, 1650, 0, 3960, 315);
    inPanel(label(picPanel, QStringLiteral("Entregar a"), "lbl0"), 5670, 90, 1400, 255);
    cboDeliverTo = combo(picPanel, "cboDeliverTo");
    inPanel(cboDeliverTo, 7125, 0, 3960, 315);
    BaltrumAddressControl1 = new ui::AddressWidget(picPanel);
    BaltrumAddressControl1->setObjectName(QStringLiteral("BaltrumAddressControl1"));
    inPanel(BaltrumAddressControl1, 0, 450, 11145, 1680);

    ui::ButtonBandPlace place;
    place.okLeft = 8730;
    place.cancelLeft = 9990;
    place.top = 3240;
    place.width = 1185;
    place.height = 375;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    // The band covers the area of the buttons (3240 to 3615 lies within 3090 to 3825), so it has
    // to be at the bottom of the stacking order.
    Shape1->lower();

    setTabOrder(cboBusinessEntityFrom, cboDestinationFrom);
    setTabOrder(cboDestinationFrom, cboDestinationTo);
    setTabOrder(cboDestinationTo, cboCountry);
    setTabOrder(cboCountry, cboDeliverTo);
    setTabOrder(cboDeliverTo, BaltrumAddressControl1);

    connect(cboDeliverTo, &ui::ItemDataCombo::Click, this, [this] { guarded([this] { cboDeliverTo_Click(); }); });
    connect(cboCountry, &ui::ItemDataCombo::Click, this, [this] { guarded([this] { cboCountry_Click(); }); });
    // What was typed reaches the address before another one can be picked.
    connect(cboDeliverTo, &ui::ItemDataCombo::GotFocus, this, [this] {
        guarded([this] {
            // Without a current address nothing is stored, as StoreCurrentAddress would create one
            // just because the combo got the focus.
            if (CurrentAddress) StoreCurrentAddress();
        });
    });
}

void frmDeliveryAddress::guarded(const std::function<void()>& step) {
    // During the load a failure goes back to the caller; afterwards each event tells its own.
    if (loading_) {
        step();
        return;
    }
    try {
        step();
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kDeliveryAddressTitle);
    }
}

void frmDeliveryAddress::onLoad() {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // Stays set for the whole load, so that guarded() lets an exception through. The outer catch
    // clears it before rethrowing; left set, it would keep later event failures from being told to
    // the user.
    loading_ = true;
    try {
        try {
            ui::LoadMultilingual(eng, "frmDeliveryAddress", this);
        } catch (const std::exception&) {
            // Without captions the dialog keeps its own.
        }
        Cancelled = true;
        // A caller that gives no list gets an empty one, so the methods below can use
        // DeliveryAddresses without a null test.
        if (!DeliveryAddresses) DeliveryAddresses = std::make_shared<clsAddresses>();
        LoadCombos();
        cboCountry->Clear();
        ui::FillComboFromTable(db, cboCountry, "engRefCountry", "CountryName", "CountryID", "CountryName");
        // The rows must exist before chooseFirstAddress, which selects by item data and judges its
        // success by ListIndex.
        FillDeliverToList();
        CurrentAddress.reset();
        chooseFirstAddress();
        // A country already selected while the first address was chosen is kept; otherwise the
        // installation's country is the default.
        if (cboCountry->ListIndex() < 0) {
            CurrentCountryID = installationCountryID(db);
            ui::SetCboListIndexBasedOnItemData(cboCountry, CurrentCountryID);
        } else {
            CurrentCountryID = selectedItemData(cboCountry);
        }
        BaltrumAddressControl1->Engine = &eng;
        BaltrumAddressControl1->Kind = "Address";
        ShowCurrentAddress();
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void frmDeliveryAddress::LoadCombos() {
    engine::DataLayer& db = model::dataLayer();
    ui::LoadCboValues(
        db, cboBusinessEntityFrom,
        "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn Is Null ORDER BY OfficialName");
    // One query serves origin and destination. Number 12, string A and name North read "12 - A -
    // North". The sort uses that same joined text, so a row starting with 10 comes before one
    // starting with 9.
    const char* destinations =
        "SELECT TransportDestinationID, DestinationNumber & ' - ' & DestinationString & ' - ' & DestinationName FROM "
        "orgTransportDestination  WHERE DeletedOn Is Null ORDER BY DestinationNumber & ' - ' & DestinationString & ' "
        "- ' & DestinationName";
    ui::LoadCboValues(db, cboDestinationFrom, destinations);
    ui::LoadCboValues(db, cboDestinationTo, destinations);
}

void frmDeliveryAddress::FillDeliverToList() {
    cboDeliverTo->Clear();
    for (const auto& r : *DeliveryAddresses)
        cboDeliverTo->AddItem(QString::fromStdString(r->AddressName), r->AddressID, -1);
    // The last row carries 0, which cboDeliverTo_Click takes as the wish for a new address. Stored
    // addresses have positive numbers and new ones negative, so 0 stays free for it.
    cboDeliverTo->AddItem(QString::fromUtf8(kNewDeliveryAddressRow), 0, -1);
}

// Tries several sources in turn: the caller's address or, without one, the first main address;
// then the only address of the list; last a copy of the fiscal address, if the user agrees. Each
// fallback runs only while cboDeliverTo has no selected row, and with none successful the dialog
// opens without an address.
void frmDeliveryAddress::chooseFirstAddress() {
    if (DeliverToAddressID < 1) {
        if (auto main = firstMainAddress(*DeliveryAddresses)) {
            CurrentAddress = main;
            DeliverToAddressID = main->AddressID;
            ui::SetCboListIndexBasedOnItemData(cboDeliverTo, DeliverToAddressID);
        }
    } else {
        // This branch selects the row and leaves CurrentAddress to cboDeliverTo_Click.
        ui::SetCboListIndexBasedOnItemData(cboDeliverTo, DeliverToAddressID);
    }
    // Covers a single address that is not a main one, and a number that is not in the list: asked
    // for 7 with just address 3 present, the dialog settles on 3. Count() is that of the list,
    // without the extra row for a new address.
    if (cboDeliverTo->ListIndex() < 0 && DeliveryAddresses->Count() == 1) {
        const auto only = DeliveryAddresses->Item(rt::Variant(1));
        CurrentAddress = only;
        DeliverToAddressID = only->AddressID;
        ui::SetCboListIndexBasedOnItemData(cboDeliverTo, DeliverToAddressID);
    }
    if (cboDeliverTo->ListIndex() >= 0) return;
    const std::int32_t fiscal = fiscalAddressID(model::dataLayer(), BusinessEntityID);
    if (fiscal <= 0) return;
    if (!ui::askYesNo(kCopyFiscalAddressQuestion, {})) return;
    CurrentAddress = copyFiscalAddress(*DeliveryAddresses, fiscal, BusinessEntityID);
    // The copy has no row until the combo is filled again, so this must precede the selection.
    FillDeliverToList();
    // The copy is not stored yet, so its number comes from its key: "ID-1" gives -1.
    DeliverToAddressID = addressKeyNumber(CurrentAddress->Key);
    ui::SetCboListIndexBasedOnItemData(cboDeliverTo, DeliverToAddressID);
}

// Makes the picked row the current address. The row with 0 asks for a name first: a name adds an
// address, an empty answer returns to the address chosen before, or to none.
void frmDeliveryAddress::cboDeliverTo_Click() {
    const int index = cboDeliverTo->ListIndex();
    if (index < 0) return;
    const std::int32_t chosen = cboDeliverTo->ItemData(index);
    if (chosen == 0) {
        const std::string answer = ui::InputBox("Entregar a:", kDeliveryAddressTitle);
        if (!answer.empty()) {
            // The new address starts in the country now shown; the cast fits the 16-bit country
            // field.
            CurrentAddress = addNamedAddress(*DeliveryAddresses, answer, BusinessEntityID,
                                             static_cast<std::int16_t>(CurrentCountryID));
            DeliverToAddressID = CurrentAddress->AddressID;
            FillDeliverToList();
        } else if (DeliverToAddressID == 0) {
            // With no earlier address to return to, the selection is cleared, so the row for a new
            // address does not look like a choice.
            cboDeliverTo->setListIndex(-1);
            CurrentAddress.reset();
            ShowCurrentAddress();
            return;
        } else {
            // Records are found by key, "ID" and the number: 5 becomes "ID5" and -2 becomes
            // "ID-2".
            CurrentAddress = DeliveryAddresses->item("ID" + std::to_string(DeliverToAddressID));
        }
        // The combo still stands on the row for a new address, or was just refilled, so the right
        // row is selected again.
        ui::SetCboListIndexBasedOnItemData(cboDeliverTo, DeliverToAddressID);
    } else {
        CurrentAddress = DeliveryAddresses->item("ID" + std::to_string(chosen));
        if (CurrentAddress) DeliverToAddressID = CurrentAddress->AddressID;
    }
    ShowCurrentAddress();
}

// Rebuilds the address control for the picked country. CurrentAddress is not touched here; the
// country reaches it from the combo in StoreCurrentAddress.
void frmDeliveryAddress::cboCountry_Click() {
    if (cboCountry->ListIndex() < 0) return;
    CurrentCountryID = selectedItemData(cboCountry);
    BaltrumAddressControl1->Engine = &model::currentEngine();
    BaltrumAddressControl1->CountryID = CurrentCountryID;
    BaltrumAddressControl1->Rebuild();
}

// Brings the controls in line with CurrentAddress. The order matters: engine and country are set
// before Rebuild(), and values go into the fields after it and before Display().
void frmDeliveryAddress::ShowCurrentAddress() {
    // The address's own country is shown (the installation's when it has none), so that storing
    // it does not move the address into the country last picked.
    if (CurrentAddress)
        CurrentCountryID =
            CurrentAddress->CountryID != 0 ? CurrentAddress->CountryID : installationCountryID(model::dataLayer());
    // Without an address the last country stays in use; 0 falls back to the installation's.
    if (CurrentCountryID == 0) CurrentCountryID = installationCountryID(model::dataLayer());
    BaltrumAddressControl1->Engine = &model::currentEngine();
    BaltrumAddressControl1->CountryID = CurrentCountryID;
    BaltrumAddressControl1->Rebuild();
    {
        // Selecting the country would otherwise run cboCountry_Click and rebuild the control a
        // second time.
        const QSignalBlocker quiet(cboCountry);
        ui::SetCboListIndexBasedOnItemData(cboCountry, CurrentCountryID);
    }
    if (CurrentAddress)
        for (auto& f : BaltrumAddressControl1->Fields()) f.Value = CurrentAddress->Value(rt::Variant(f.Name));
    BaltrumAddressControl1->Display();
    if (CurrentAddress) {
        ui::SetCboListIndexBasedOnItemData(cboBusinessEntityFrom, DeliveryAddresses->DeliveredBy);
        ui::SetCboListIndexBasedOnItemData(cboDestinationFrom, DeliveryAddresses->DeliveredFrom);
        ui::SetCboListIndexBasedOnItemData(cboDestinationTo, DeliveryAddresses->DeliveredTo);
    }
}

// Copies the controls into CurrentAddress and the list, creating an address if there is none.
// keepTypedAddress comes last because it needs the finished address.
void frmDeliveryAddress::StoreCurrentAddress() {
    if (!CurrentAddress) CurrentAddress = std::make_shared<clsAddress>();
    // With no country selected this stores 0, which ShowCurrentAddress later shows as the
    // installation's country.
    CurrentAddress->CountryID = static_cast<std::int16_t>(selectedItemData(cboCountry));
    for (const auto& f : BaltrumAddressControl1->Fields()) CurrentAddress->setValue(rt::Variant(f.Name), f.Value);
    // These three belong to the list and not to an address, so switching addresses does not give
    // each its own deliverer, origin or destination.
    DeliveryAddresses->DeliveredBy = selectedItemData(cboBusinessEntityFrom);
    DeliveryAddresses->DeliveredFrom = selectedItemData(cboDestinationFrom);
    DeliveryAddresses->DeliveredTo = selectedItemData(cboDestinationTo);
    keepTypedAddress(*DeliveryAddresses, *CurrentAddress, BusinessEntityID);
}

// Stores what was typed before OK is accepted; a failure is told and answered with false, which
// refuses the OK.
bool frmDeliveryAddress::validateOk() {
    try {
        StoreCurrentAddress();
        return true;
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kDeliveryAddressTitle);
        return false;
    }
}

}  // namespace logistics
