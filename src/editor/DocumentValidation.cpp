/*
 * Decides whether the document in the editor may be saved, telling the user the reason at the
 * first step that refuses. ValidData clears the state of the previous run, lets checks walk the
 * steps in a fixed order and hands the verdict to writeAtExit. The steps that need a new project,
 * customer or supplier row don't write it themselves: they note it in writes_, and the exit writes
 * the notes together whatever the verdict was. customerID_ is found early in checks and then read
 * by the credit, zone charge and role steps, so these can't be moved ahead of it. Some steps also
 * change the editor, by adding zone charge lines, a project entry or a combo selection.
 */
#include "editor/DocumentValidation.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "editor/FolioChecks.h"
#include "editor/LineValidation.h"
#include "editor/ValidationView.h"
#include "model/DocumentKinds.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

using rt::Variant;

constexpr const char* kValidationTitle = "Validación";
// The last day a document may be dated, as dayText writes it.
constexpr const char* kLastDocumentDay = "20991231";

// A date picker's day as "YYYYMMDD" text ("" when the picker is empty).
std::string dayText(const Variant& date) {
    // Null and Empty both stand for a picker without a day and leave before CDate has to convert
    // them.
    if (date.isNull() || date.isEmpty()) return {};
    std::string iso = rt::isoDate(rt::CDate(date));
    // With the hyphens gone, 2024-03-05 becomes 20240305. The text has a fixed width with the year
    // first, so comparing two of these strings with < or > orders them by day.
    iso.erase(std::remove(iso.begin(), iso.end(), '-'), iso.end());
    return iso;
}

// Strips blanks, tabs and line ends from both ends; text made of nothing else gives "". For "  a b
// " the first kept position is 2 and the last is 4, so 3 characters remain: "a b".
std::string validationTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// The result is false in all cases, so a step can show its message and fail in one return
// statement. The focus moves after the message has been shown; a null focus leaves it where it is,
// for refusals that belong to no single control.
bool DocumentValidation::refuse(const char* text, const char* title, const char* focus) {
    ui::showInfo(text, title);
    if (focus) view_.focus(focus);
    return false;
}

bool DocumentValidation::ValidData() {
    try {
        view_.refreshGrid();
        // Without loaded data there is nothing to check: the answer is true, and neither the steps
        // nor the exit writes run.
        if (!view_.state().DataLoaded) return true;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kValidationTitle);
        return true;
    }
    // A second call on the same object must not write rows noted by the first. The entry index
    // starts at -1 because 0 can be a real position in the project list.
    writes_ = ValidationWrites{};
    customerID_ = 0;
    projectEntry_ = -1;
    bool result = false;
    try {
        result = checks();
    } catch (const std::exception& e) {
        // An exception in a step counts as a refusal, but control still reaches writeAtExit with
        // whatever was noted before it.
        ui::tellFailure(rt::describe(e), kValidationTitle);
        result = false;
    }
    return writeAtExit(result);
}

// The common exit: the noted rows in one transaction, then their keys to the editor.
bool DocumentValidation::writeAtExit(bool result) {
    try {
        // The rows go first because the keys handed to the editor below come from this write. If
        // it fails, the function leaves before the editor can receive the key of a row that was
        // not stored.
        writes_.write(eng_.db());
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kValidationTitle);
        return false;
    }
    try {
        if (writes_.ProjectName && projectEntry_ >= 0)
            view_.setItemData("cboProject", projectEntry_, writes_.NewProjectID);
        // With the key in the editor's state, the next validation finds SupplierID set and
        // roleRows notes no second supplier row.
        if (writes_.Supplier) view_.state().SupplierID = writes_.SupplierID;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kValidationTitle);
        return false;
    }
    return result;
}

// The first refusal ends the run, so the order decides which message the user sees and which
// questions are asked at all. newProject returns nothing because declining the new project is not
// a refusal.
bool DocumentValidation::checks() {
    const ValidationWindow w = view_.window();
    if (!partySelection(w)) return false;
    // The line checks receive the same writes_ as the steps of this class, so both work with one
    // set of notes for the exit.
    LineValidation lines(view_, eng_, writes_);
    if (!lines.discountRange()) return false;
    newProject();
    // The customer role of the party chosen in the list.
    if (view_.visible("cboBusinessEntity") && view_.hasSelection("cboBusinessEntity"))
        customerID_ = rt::CLng(engine::getValue(
            eng_.DLookup("CustomerID", "orgCustomer", "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                         {Variant(view_.selectedID("cboBusinessEntity")), Variant(eng_.OwnedBusinessEntityID())})));
    if (!expressDate(w)) return false;
    if (!credit(w)) return false;
    // This step can add lines to the document, so it comes before the lot, cost, stock and tax
    // document checks of the lines.
    if (!zoneCharges()) return false;
    if (!comboPass()) return false;
    if (!roleRows()) return false;
    if (!dates(w)) return false;
    if (!FolioChecks(view_).run(w)) return false;
    if (w.DocumentTypeID == model::DocKind::BalancedDocument && !view_.validateBalancePerProduct()) return false;
    if (!lines.cfdiConcepts(w)) return false;
    if (!lines.lots(w) || !lines.serialNumbers(w)) return false;
    if (!fiscalData(w)) return false;
    // The && chain runs from left to right and stops at the first check that fails, so one refusal
    // does not bring a series of messages.
    return lines.discounts() && lines.cost(w) && lines.stock(w) && lines.expenseTypes(w) && lines.pedimentos(w) &&
           lines.matrixValues() && lines.cfdi33(w);
}

// Step 4: the party (or depot, or account) of the recipient kind must be chosen from its list.
bool DocumentValidation::partySelection(const ValidationWindow& w) {
    // True when the combo has a selection; otherwise the message is shown, the combo gets the
    // focus and the result is false. The || keeps refuse from running when a choice exists.
    auto required = [&](const char* combo, const char* text) {
        return view_.hasSelection(combo) || refuse(text, kValidationTitle, combo);
    };
    switch (w.DocRecipient) {
        case model::Recipient::Customer:
            if (!required("cboBusinessEntity", "Tiene que escoger un cliente en la lista")) return false;
            break;
        case model::Recipient::Supplier:
            if (!required("cboBusinessEntity", "Tiene que escoger un proveedor en la lista")) return false;
            break;
        // Recipient 0 uses the same combo as customers and suppliers, with a text that speaks of a
        // company in general.
        case 0:
            if (!required("cboBusinessEntity", "Tiene que escoger una empresa en la lista")) return false;
            break;
        case model::Recipient::Depot:
            if (!required("cboDepotFrom", "Tiene que escoger un almacén o una sucursal en la lista")) return false;
            break;
        case model::Recipient::Account:
            if (!required("cboFinancialEntity", "Tiene que escoger una entidad financiera en la lista")) return false;
            break;
        case model::Recipient::TwoDepots:
            if (!required("cboDepotFrom", "Tiene que escoger un almacén o una sucursal en la lista")) return false;
            if (!required("cboDepotTo", "Tiene que escoger un almacén o una sucursal en la lista")) return false;
            break;
        default:
            break;
    }
    // This applies to whichever recipient shows the box. Creditors and debtors have no case in the
    // switch above, so their selection is required here; an account document has already passed
    // the same test in its own case.
    if (view_.visible("cboFinancialEntity") && !view_.hasSelection("cboFinancialEntity")) {
        const char* text =
            w.DocRecipient == model::Recipient::Creditor ? "Tiene que seleccionar un acreedor en la lista"
            : w.DocRecipient == model::Recipient::Debtor ? "Tiene que seleccionar un deudor en la lista"
                                                         : "Tiene que seleccionar una entidad financiera en la lista";
        return refuse(text, kValidationTitle, "cboFinancialEntity");
    }
    return true;
}

// Step 5: a project typed by hand is added after the user's Yes (written at the exit).
void DocumentValidation::newProject() {
    if (!view_.visible("cboProject") || view_.hasSelection("cboProject")) return;
    const std::string project = view_.text("cboProject");
    if (project.empty()) return;
    // The question comes up just for typed text that matches no selected entry. Yes notes the name
    // for the exit; nothing is stored at this point.
    if (ui::askYesNo("El proyecto '" + project + "' es nuevo.\r\n¿Desea añadirlo?", {})) {
        writes_.ProjectName = project;
        // The new entry carries key 0 until the row exists. Its position is remembered so that
        // writeAtExit can replace the 0 with the real key.
        projectEntry_ = view_.addEntry("cboProject", project, 0);
    } else {
        // Clearing the text lets the save go on without a project; comboPass later skips combos
        // whose text is empty.
        view_.setText("cboProject", "");
    }
}

// Step 7: an express delivery of a new document cannot be dated before today.
bool DocumentValidation::expressDate(const ValidationWindow& w) {
    // A stored document keeps an earlier delivery date without complaint, and so does one whose
    // express box is hidden or disabled.
    if (!view_.enabled("chkExpressDelivery") || !view_.visible("chkExpressDelivery") || w.ID != 0) return true;
    const std::string delivery = dayText(view_.date("dtpDateDelivery"));
    // Today itself is accepted: on 20240305, a delivery of 20240304 is refused and 20240305
    // passes. An empty date passes here; whether one is mandatory is decided in dates.
    if (!delivery.empty() && delivery < dayText(Variant::date(rt::Today())))
        return refuse("La fecha de entrega no puede ser inferior al día de hoy", kValidationTitle, nullptr);
    return true;
}

// Steps 8 and 9: the credit limit and overdue invoices of the customer of a new document.
bool DocumentValidation::credit(const ValidationWindow& w) {
    if (w.DocRecipient != model::Recipient::Customer || w.ID != 0) return true;
    // The two credit calls answer in opposite senses: false here means the limit is exceeded,
    // while true from VerifyCreditLimitOverdue means there are overdue invoices. The limit test
    // takes the editor's current total into account.
    if (w.VerifyCreditLimit &&
        !eng_.VerifyCreditLimit(customerID_, w.ModuleID, w.CreditLimitCoef, view_.state().Total, w.ID)) {
        // Mode 1 warns and lets the save continue, mode 2 refuses it, and another value does
        // neither. The overdue setting below follows the same scheme, and its 0 skips the lookup
        // altogether.
        if (w.CreditLimitValidationID == 1)
            ui::showInfo("El cliente rebasa el límite de crédito con este documento", "Documento");
        else if (w.CreditLimitValidationID == 2)
            return refuse("No puede guardar el documento porque el cliente excedió el límite de crédito", "Documento",
                          nullptr);
    }
    if (w.OverdueSalesValidation > 0 && eng_.VerifyCreditLimitOverdue(customerID_)) {
        if (w.OverdueSalesValidation == 1)
            ui::showInfo("El cliente tiene facturas vencidas", "Documento");
        else if (w.OverdueSalesValidation == 2)
            return refuse("No puede guardar el documento porque el cliente tiene facturas vencidas", "Documento",
                          nullptr);
    }
    return true;
}

// Step 10: the zone's charge products, in the installation that uses them.
bool DocumentValidation::zoneCharges() {
    if (eng_.GetDefaultValue("Application") != "TALQ") return true;
    // A zone of 0 yields no charges, since the query asks for products whose ZoneID is above 0.
    const std::int32_t zone =
        rt::CLng(engine::getValue(eng_.DLookup("ZoneID", "orgCustomer", "CustomerID=?", {Variant(customerID_)})));
    const engine::RecordsetRef rs = eng_.db().GetRecordset(
        "SELECT ProductID, ProductKey, ProductName, TaxTypeID FROM orgProduct WHERE ZoneID Is Not Null AND ZoneID> 0 "
        "AND ZoneID=?",
        {Variant(zone)});
    engine::requireOpen(eng_.db(), rs);
    struct Charge {
        std::int32_t ProductID;
        std::string ProductKey, ProductName;
        std::int32_t TaxTypeID;
    };
    std::vector<Charge> charges;
    // The products are copied and the recordset released before the loop below, so none is held
    // open while a question waits for the user.
    for (; !rs->eof(); rs->MoveNext())
        charges.push_back({rt::CLng(engine::getValue(rs->value("ProductID"))), engine::textOf(rs->value("ProductKey")),
                           engine::textOf(rs->value("ProductName")),
                           rt::CLng(engine::getValue(rs->value("TaxTypeID")))});
    eng_.db().Dispose(rs);
    model::clsDocumentItems& lines = view_.lines();
    // The answer is kept across the loop: with three missing charges the user is asked once, and a
    // Yes covers all three.
    int answer = 0;  // 0 unset, 1 Yes, 2 No
    for (const Charge& c : charges) {
        bool present = false;
        for (const auto& line : lines)
            if (line->ProductID == c.ProductID) present = true;
        // A product already among the lines is left alone, whatever its quantity. Lines added in
        // one validation therefore are not added again in the next, even if a later step refused
        // the save in between.
        if (present) continue;
        if (answer == 0) answer = ui::askYesNo("Se aplicarán cargos por zona. ¿Desea continuar?", "Documento") ? 1 : 2;
        // A No refuses the save without a further message, as the user has just made the decision.
        if (answer != 1) return false;
        const double price = eng_.GetSalePrice(customerID_, c.ProductID);
        std::string key = "IDNew";
        const auto line = lines.Add(key, 0);
        line->ProductID = c.ProductID;
        line->Quantity = 1;
        line->ProductKey = c.ProductKey;
        line->Description = c.ProductName;
        line->UnitPrice = price;
        // The total is set along with quantity and price, through the calculator's own function
        // for stored line totals, so the added line is complete for the checks that follow.
        line->Total = model::TotalsCalculator::StoredLineTotal(line->Quantity, price, model::Recipient::Customer);
        line->TaxTypeID = c.TaxTypeID;
    }
    return true;
}

// Step 11: a list combo whose typed text names none of its entries.
bool DocumentValidation::comboPass() {
    for (const std::string& name : view_.combos()) {
        // The folio prefix is exempt from this step. Hidden combos, empty ones, those not in list
        // style and those with a selection need no check.
        if (name == "cboFolioPrefix" || !view_.visible(name) || view_.text(name).empty() || !view_.listStyle(name) ||
            view_.hasSelection(name))
            continue;
        // Typed text that names an entry is turned into a selection, so typing a name counts as
        // choosing it. Just a combo still without a selection afterwards is refused.
        view_.selectByText(name);
        if (!view_.hasSelection(name))
            return refuse("Tiene que escoger un elemento en la lista", "Documento", name.c_str());
    }
    return true;
}

// Step 12: the party's customer or supplier role row (noted, written at the exit), the depots of
// transfers and their quantities, the account.
bool DocumentValidation::roleRows() {
    // The window is read again rather than passed in, because comboPass may have changed
    // selections since checks took its copy.
    const ValidationWindow w = view_.window();
    ValidationEditorState& state = view_.state();
    // The window's party fills a gap in the editor's state but never replaces one already there.
    if (w.BusinessEntityID > 0 && state.BusinessEntityID == 0) state.BusinessEntityID = w.BusinessEntityID;
    const std::string now = rt::isoDateTime(rt::Now());
    switch (w.DocRecipient) {
        case model::Recipient::Customer: {
            // A known customer role, or an employee on the document, needs no new row.
            if (customerID_ != 0 || state.EmployeeID != 0) return true;
            if (w.BusinessEntityID <= 0)
                return refuse("Tiene que seleccionar un cliente en la lista.", "Documento", "cboBusinessEntity");
            ValidationWrites::RoleRow row;
            // customerID_ is looked up just when the party combo is visible and selected, so a 0
            // does not prove that the row is missing. This query looks again by the window's
            // party.
            const engine::RecordsetRef rs = eng_.db().GetRecordset(
                "SELECT CustomerID, CustomerTypeID FROM orgCustomer WHERE BusinessEntityID=? AND "
                "OwnedBusinessEntityID=?",
                {Variant(w.BusinessEntityID), Variant(eng_.OwnedBusinessEntityID())});
            engine::requireOpen(eng_.db(), rs);
            if (!rs->eof()) {
                row.RowID = rt::CLng(engine::getValue(rs->value("CustomerID")));
                row.CustomerTypeID = rt::CLng(engine::getValue(rs->value("CustomerTypeID")));
            }
            eng_.db().Dispose(rs);
            // A missing row or one with type 0 gets type 1; an existing row with type 3 keeps 3.
            if (row.CustomerTypeID == 0) row.CustomerTypeID = 1;
            row.BusinessEntityID = w.BusinessEntityID;
            row.OwnedBusinessEntityID = eng_.OwnedBusinessEntityID();
            row.CreatedOn = now;
            row.CreatedBy = eng_.UserID();
            writes_.Customer = row;
            return true;
        }
        case model::Recipient::Supplier: {
            if (state.SupplierID != 0) return true;
            if (!view_.hasSelection("cboBusinessEntity"))
                return refuse("Tiene que seleccionar un proveedor en la lista.", "Documento", "cboBusinessEntity");
            ValidationWrites::RoleRow row;
            row.RowID = rt::CLng(engine::getValue(
                eng_.DLookup("SupplierID", "orgSupplier", "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                             {Variant(w.BusinessEntityID), Variant(eng_.OwnedBusinessEntityID())})));
            row.BusinessEntityID = state.BusinessEntityID;
            row.OwnedBusinessEntityID = eng_.OwnedBusinessEntityID();
            row.CurrencyID = state.CurrencyID;
            row.CreatedOn = now;
            row.CreatedBy = eng_.UserID();
            writes_.Supplier = row;
            return true;
        }
        case model::Recipient::Depot:
            // partySelection tested the combo; this tests the depot held in the editor's state.
            if (state.DepotIDFrom == 0)
                return refuse("Tiene que seleccionar un almacén en la lista.", "Documento", "cboDepotFrom");
            return true;
        case model::Recipient::TwoDepots:
            if (state.DepotIDFrom == 0)
                return refuse("Tiene que seleccionar un almacén en la lista.", "Documento", "cboDepotFrom");
            if (state.DepotIDTo == 0)
                return refuse("Tiene que seleccionar un almacén en la lista.", "Documento", "cboDepotTo");
            // Transfers alone refuse negative quantities here; a quantity of 0 passes.
            for (const auto& line : view_.lines())
                if (line->Quantity < 0) return refuse("No puede haber cantidades negativas", "Documento", nullptr);
            return true;
        case model::Recipient::Account:
            if (state.FinancialEntityID == 0)
                return refuse("Tiene que seleccionar una cuenta en la lista.", "Documento", "cboFinancialEntity");
            return true;
        default:
            return true;
    }
}

// Steps 13 to 16: delivery date of a new document, mandatory delivery date, comments, sales rep.
bool DocumentValidation::dates(const ValidationWindow& w) {
    // A date past the century is a slip of the keyboard; its payment terms and agenda would fall
    // beyond the dates a document can hold.
    const std::string day = dayText(view_.date("dtpDateDocument"));
    // The limit day itself is allowed: 20991231 passes and 21000101 is refused.
    if (!day.empty() && day > kLastDocumentDay)
        return refuse("La fecha del documento no puede ser posterior al 31/12/2099", "Documento", "dtpDateDocument");
    const std::string delivery = dayText(view_.date("dtpDateDelivery"));
    // The same day is accepted. Without a document date the right side is "", and no text sorts
    // before that, so the comparison cannot refuse.
    if (!delivery.empty() && w.ID == 0 && view_.visible("dtpDateDelivery") &&
        delivery < dayText(view_.date("dtpDateDocument")))
        return refuse("La fecha de entrega de documento no puede ser inferior a la fecha del documento", "Documento",
                      "dtpDateDelivery");
    // Unlike the comparison above, the mandatory date also holds for stored documents and does not
    // depend on the picker being visible. The parameter has to be exactly "1".
    if (delivery.empty() && view_.moduleParameter("MandatoryDateDelivery") == "1")
        return refuse("La fecha de entrega es obligatoria", "Documento", "dtpDateDelivery");
    // Comments made of blanks or line breaks count as missing.
    if (validationTrimmed(view_.text("txtComments")).empty() && view_.moduleParameter("MandatoryComments") == "1")
        return refuse("Los comentarios son obligatorios", "Documento", "txtComments");
    if (view_.text("cboSalesRep").empty() && view_.moduleParameter("MandatorySalesRep") == "1")
        return refuse("Tiene que asignar un vendedor", "Documento", "cboSalesRep");
    return true;
}

// Step 20: the fiscal data of a party whose invoice is requested.
bool DocumentValidation::fiscalData(const ValidationWindow& w) {
    // An invoice requested for the public customer does not need the party's own fiscal data.
    if (!view_.checked("chkInvoiceRequested") || view_.checked("chkInvoiceRequestedForPublicCustomer")) return true;
    const engine::RecordsetRef rs = eng_.db().GetRecordset(
        "SELECT OfficialName, OfficialNumber, MainAddress FROM vwQTVBusinessEntityMainInfoList WHERE ID=?",
        {Variant(w.BusinessEntityID)});
    engine::requireOpen(eng_.db(), rs);
    // The flag and the texts are taken out before the recordset is released, because the refusals
    // below run after that.
    const bool found = !rs->eof();
    const std::string name = found ? engine::textOf(rs->value("OfficialName")) : std::string();
    const std::string rfc = found ? engine::textOf(rs->value("OfficialNumber")) : std::string();
    std::string address = found ? engine::textOf(rs->value("MainAddress")) : std::string();
    eng_.db().Dispose(rs);
    // Blanks, tabs and hyphens are dropped so that an address made of separators alone counts as
    // missing: " - - " becomes "". The stripped text serves this test and is not stored.
    std::erase_if(address, [](char c) { return c == ' ' || c == '-' || c == '\t'; });
    const char* title = "Validación de datos fiscales";
    // A party absent from the list is reported first; its empty name would otherwise give the
    // message about a missing name.
    if (!found) return refuse("Esta empresa no se encuentra en la lista de empresas", title, nullptr);
    if (name.empty())
        return refuse("Esta empresa no tiene nombre. Sin esta información este documento no se podrá facturar.", title,
                      nullptr);
    if (rfc.empty())
        return refuse("Esta empresa no tiene R.F.C. Sin esta información este documento no se podrá facturar.", title,
                      nullptr);
    if (address.empty())
        return refuse(
            "Esta empresa no tiene una dirección completa. Sin esta información este documento no se podrá facturar.",
            title, nullptr);
    return true;
}

}  // namespace editor
