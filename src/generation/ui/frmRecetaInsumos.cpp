/*
 * Lets the user narrow a product down to one lot, a unit and a quantity, and hands these to the
 * caller. A pick from the list and a code resolved on Enter both end in LoadLotsAndUnits, which
 * refills the lot and unit lists for the product selected at that moment. The vector lots_ runs
 * parallel to the lot list, so an index in the list finds the raw data behind the displayed text;
 * the two have to be cleared and filled together. validateOk checks the input against that data
 * and then copies it into the public members. Exceptions raised in the event work are turned into
 * messages.
 */
#include "generation/ui/frmRecetaInsumos.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "generation/RecipeIngredientCode.h"
#include "generation/RecipeLotStock.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace generation {

namespace {

constexpr const char* kInsumosTitle = "Insumos";
constexpr const char* kInsumosCodeTitle = "Código de barras";

// The key drops the time of day, so two values on 7 March 2025 both give "20250307" and count as
// the same expiry.
std::string insumosDateKey(double date) { return rt::Format(rt::Variant::date(date), "yyyymmdd"); }

// Null or blank gives 0, the mark for "no expiry date" in this dialog; the test comes first so
// that such a value does not reach CDate.
double insumosDate(const rt::Variant& v) {
    if (v.isNull() || engine::textOf(v).empty()) return 0;
    return rt::CDate(v);
}

// Runs one event's work and tells its failure under the dialog's title.
template <class F>
void insumosGuard(F&& work) {
    // An exception ends the work where it stands and is not passed on, so work that reports
    // success has to set its flag as its last statement, as validateOk does.
    try {
        work();
    } catch (const rt::Error& e) {
        ui::showInfo(e.description(), kInsumosTitle);
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), kInsumosTitle);
    }
}

}  // namespace

// Rows are placed by a running top in twips: the code box at 150, ingredient at 570, lot at 990,
// quantity and unit at 1410, buttons at 1950.
frmRecetaInsumos::frmRecetaInsumos(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmRecetaInsumos"));
    setWindowTitle(QStringLiteral("Insumos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(6000, 3300);
    int top = 150;
    // top is captured by reference, so a caption lands beside the field placed at the current top;
    // a copy would stack them all on the first row.
    const auto caption = [this, &top](const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        placeTwips(label, 150, top + 30, 1300, 255);
    };
    caption("Código insumo");
    txtCodigoInsumo = new QLineEdit(this);
    txtCodigoInsumo->setObjectName(QStringLiteral("txtCodigoInsumo"));
    placeTwips(txtCodigoInsumo, 1500, top, 4300, 315);
    // The dialog watches the box's events itself, which lets eventFilter take Enter before the box
    // handles it.
    txtCodigoInsumo->installEventFilter(this);
    top += 420;
    const auto list = [&](const char* text, const char* name, int width) {
        caption(text);
        auto* combo = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
        combo->setObjectName(QString::fromUtf8(name));
        placeTwips(combo, 1500, top, width, 315);
        top += 420;
        return combo;
    };
    cboInsumo = list("Insumo", "cboInsumo", 4300);
    cboLote = list("Lote", "cboLote", 4300);
    caption("Cantidad");
    txtQuantity = new QLineEdit(this);
    txtQuantity->setObjectName(QStringLiteral("txtQuantity"));
    placeTwips(txtQuantity, 1500, top, 1800, 315);
    cboUnit = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboUnit->setObjectName(QStringLiteral("cboUnit"));
    placeTwips(cboUnit, 3400, top, 2400, 315);
    top += 540;
    ui::ButtonBandPlace place;
    place.okLeft = 3300;
    place.cancelLeft = 4600;
    place.top = top;
    place.width = 1200;
    place.height = 375;
    // OK starts as the default button; eventFilter suspends this while the code box has the focus.
    place.okIsDefault = true;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    // Covers the user's own pick in the list. ResolveCode selects by index and starts the loading
    // itself.
    connect(cboInsumo, &ui::ItemDataCombo::UserPicked, this,
            [this](int) { insumosGuard([this] { pickIngredient(); }); });
}

// The result is for display. Lot, expiry and quantity are read back from lots_ by index, so this
// wording can change without affecting what OK returns.
std::string frmRecetaInsumos::LotEntryText(const std::string& lot, double expiry, double quantity,
                                           const std::string& unit) {
    return lot + " - Caducidad: " + rt::Format(rt::Variant::date(expiry), "Medium Date") + " (" +
           rt::CStr(rt::Variant(quantity)) + " " + unit + ")";
}

void frmRecetaInsumos::onLoad() {
    // Cancelled is the starting state, so a caller that finds it still true after the dialog
    // closes must ignore the public members.
    Cancelled = true;
    insumosGuard([this] {
        engine::DataLayer& db = model::dataLayer();
        // The query covers stock in all depots, while LoadLotsAndUnits looks in the default
        // entrance depot. A product listed here can therefore turn out to have no lot to choose.
        const auto rs = db.GetRecordset(
            "SELECT Distinct ProductID, ProductName FROM vwQTVProductLotTotal WHERE Quantity>0 ORDER BY ProductName",
            false, false);
        for (; !rs->eof(); rs->MoveNext())
            cboInsumo->AddItem(QString::fromStdString(engine::textOf(rs->value("ProductName"))),
                               rt::CLng(engine::getValue(rs->value("ProductID"))), -1);
        db.Dispose(rs);
    });
}

// The empty lot and zero date ask for no particular lot, so the first one is preselected. The
// focus moves to the quantity if there is a lot at all.
void frmRecetaInsumos::pickIngredient() {
    if (LoadLotsAndUnits({}, 0)) txtQuantity->setFocus();
}

// Reloads everything that depends on the selected ingredient and returns whether a lot ended up
// selected. The ingredient must be selected in cboInsumo beforehand, since the product is read
// from there.
bool frmRecetaInsumos::LoadLotsAndUnits(const std::string& wantedLot, double wantedExpiry) {
    cboLote->Clear();
    cboUnit->Clear();
    lots_.clear();
    // A quantity typed for the previous product is dropped, as its unit and stock no longer apply.
    txtQuantity->clear();
    const int chosen = cboInsumo->ListIndex();
    if (chosen < 0) return false;
    // The public ProductID changes here already, before OK; validateOk sets it again from the
    // final selection.
    ProductID = cboInsumo->ItemData(chosen);
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t depot =
        rt::CLng(engine::getValue(db.DLookup("DepotID", "orgDepot", "DeletedOn is Null AND DefaultDepotIn<>0")));
    std::string defaultUnit;
    // Without a default entrance depot there is no lot to offer.
    if (depot != 0) {
        // Sorting on the year-month-day text gives date order, so the first row is the lot that
        // expires earliest.
        const auto rs = db.GetRecordset(
            "SELECT Lot, ExpirationDate, Unit, Quantity FROM vwQTVProductLotTotal WHERE DepotID=? AND Quantity>0 "
            "AND Lot is not null AND ProductID=? ORDER BY Format(ExpirationDate, 'YYYYMMDD')",
            false, false, {rt::Variant(depot), rt::Variant(ProductID)});
        // The first lot's unit becomes the preselected unit, and the one entry offered when the
        // product has no conversions.
        if (!rs->eof()) defaultUnit = engine::textOf(rs->value("Unit"));
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string lot = engine::textOf(rs->value("Lot"));
            const double expiry = insumosDate(rs->value("ExpirationDate"));
            const double held = engine::toNumber(rs->value("Quantity"));
            const std::string heldUnit = engine::textOf(rs->value("Unit"));
            cboLote->AddItem(QString::fromStdString(LotEntryText(lot, expiry, held, heldUnit)));
            // Pushed right after the matching AddItem, so entry i of the list stays element i of
            // lots_.
            lots_.push_back({lot, expiry, held, heldUnit});
            // Lot and day must both match, since one lot code may occur with different expiry
            // dates. The zero test keeps a plain pick from matching a lot without a name.
            if (lot == wantedLot && wantedExpiry != 0 && insumosDateKey(expiry) == insumosDateKey(wantedExpiry))
                cboLote->setListIndex(cboLote->ListCount() - 1);
        }
        db.Dispose(rs);
    }
    const auto units = db.GetRecordset("SELECT Unit1, Unit2 FROM orgProductUnitConversion WHERE ProductID=?", false,
                                       false, {rt::Variant(ProductID)});
    if (units->eof()) {
        cboUnit->AddItem(QString::fromStdString(defaultUnit));
    } else {
        for (; !units->eof(); units->MoveNext()) {
            // A unit usually appears in several conversions and is added once: rows (CAJA, PIEZA)
            // and (PIEZA, G) give CAJA, PIEZA, G. The match is case sensitive, so "g" and "G" are
            // two entries.
            for (const char* column : {"Unit1", "Unit2"}) {
                const QString unit = QString::fromStdString(engine::textOf(units->value(column)));
                if (cboUnit->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) cboUnit->AddItem(unit);
            }
        }
    }
    db.Dispose(units);
    const int unitIndex =
        cboUnit->findText(QString::fromStdString(defaultUnit), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (unitIndex >= 0) cboUnit->setListIndex(unitIndex);
    // Without a matching wanted lot the first entry, the earliest expiry, is taken.
    if (cboLote->ListIndex() < 0 && cboLote->ListCount() > 0) cboLote->setListIndex(0);
    return cboLote->ListIndex() >= 0;
}

// A barcode identifies the product and leaves the lot at the default; a label code also names lot
// and expiry, which are passed on to be preselected.
void frmRecetaInsumos::ResolveCode() {
    insumosGuard([this] {
        const std::string text = txtCodigoInsumo->text().toStdString();
        if (text.empty()) return;
        const RecipeIngredientCode code = RecipeIngredientCode::parse(text);
        if (code.kind == RecipeIngredientCode::Barcode) {
            const std::int32_t product = rt::CLng(engine::getValue(
                model::dataLayer().DLookup("ProductID", "orgProduct", "Barcode=?", {rt::Variant(code.barcode)})));
            if (product <= 0) {
                ui::showInfo("Código incorrecto", kInsumosCodeTitle);
                return;
            }
            // A product that is not among the ingredients is passed over, as a code of another shelf.
            const int at = cboInsumo->findItemData(product);
            if (at < 0) return;
            cboInsumo->setListIndex(at);
            pickIngredient();
            return;
        }
        if (code.kind == RecipeIngredientCode::Invalid) {
            ui::showInfo("Código incorrecto", kInsumosCodeTitle);
            return;
        }
        const int at = cboInsumo->findItemData(code.ProductID);
        if (at < 0) {
            ui::showInfo(
                "El producto ID" + std::to_string(code.ProductID) + " no está disponible en la lista de insumos",
                kInsumosCodeTitle);
            return;
        }
        // The selection must come before the loading, because LoadLotsAndUnits takes the product
        // from the selected entry.
        cboInsumo->setListIndex(at);
        if (!LoadLotsAndUnits(code.Lot, code.Expiry))
            ui::showInfo("No hay lotes disponibles para este producto", kInsumosCodeTitle);
        else
            txtQuantity->setFocus();
    });
}

bool frmRecetaInsumos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCodigoInsumo) {
        // While the code box has the focus Enter resolves the code and never accepts the dialog.
        if (event->type() == QEvent::FocusIn) cmdOK->setDefault(false);
        if (event->type() == QEvent::FocusOut) cmdOK->setDefault(true);
        // Qt sends ShortcutOverride before the key press, to ask whether the widget wants the key.
        // Accepting it keeps Enter from being used as a shortcut; the code is resolved on the
        // KeyPress alone, so one stroke resolves it once.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (event->type() == QEvent::KeyPress) ResolveCode();
                event->accept();
                return true;
            }
        }
    }
    return ui::DialogBase::eventFilter(watched, event);
}

// The result stays false unless the work runs to its end, so a refused field and an exception have
// the same outcome.
bool frmRecetaInsumos::validateOk() {
    bool ok = false;
    insumosGuard([this, &ok] {
        // Returns nothing, so "return refuse(...)" just leaves the work with ok still false.
        const auto refuse = [](const char* message, QWidget* focus) {
            ui::showInfo(message, kInsumosTitle);
            focus->setFocus();
        };
        if (cboInsumo->ListIndex() < 0) return refuse("Tiene que escojer un insumo en la lista", cboInsumo);
        if (cboLote->ListIndex() < 0) return refuse("Tiene que escojer un lote en la lista", cboLote);
        double quantity = 0;
        const std::string typed = txtQuantity->text().trimmed().toStdString();
        // Text that is not a number becomes 0 and is refused below together with an empty box.
        if (!typed.empty() && !engine::readNumber(std::string_view(typed), quantity)) quantity = 0;
        if (!(quantity > 0)) return refuse("Tiene que asignar una cantidad de insumos", txtQuantity);
        if (cboUnit->ListIndex() < 0) return refuse("Tiene que asignar una unidad de medida", cboUnit);
        const LotEntry& chosenLot = lots_.at(static_cast<std::size_t>(cboLote->ListIndex()));
        // The typed quantity is converted before the comparison, because the lot's stock may be
        // counted in another unit than the chosen one.
        const double taken = RecipeQuantityInStockUnit(cboInsumo->ItemData(cboInsumo->ListIndex()), quantity,
                                                       cboUnit->Text().toStdString());
        // The margin absorbs rounding from the conversion: with 2.5 in the lot, 2.5000005 passes
        // and 2.50001 is refused.
        if (taken > chosenLot.quantity + 1e-6) {
            ui::showInfo("La cantidad es mayor que la existencia del lote " + chosenLot.lot + " (" +
                             rt::CStr(rt::Variant(chosenLot.quantity)) + " " + chosenLot.unit + ")",
                         kInsumosTitle);
            txtQuantity->setFocus();
            return;
        }
        ProductID = cboInsumo->ItemData(cboInsumo->ListIndex());
        ProductName = cboInsumo->Text().toStdString();
        // The quantity goes back as typed, in the unit chosen here, not in the converted amount
        // used for the stock check.
        Quantity = quantity;
        Unit = cboUnit->Text().toStdString();
        const LotEntry& lot = lots_.at(static_cast<std::size_t>(cboLote->ListIndex()));
        Lote = rt::Trim(lot.lot);
        Caducidad = lot.expiry;
        ok = true;
    });
    return ok;
}

}  // namespace generation
