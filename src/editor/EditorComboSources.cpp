/*
 * Builds one "query|binding" Tag per header list by joining SQL fragments, and switches the party
 * controls to suit the module's recipient kind. A builder made for one call first picks the party
 * layout, then reads the module's filters, then composes the sources; each stage leaves its result
 * in members that later stages read, so their order matters. Header sources are first composed
 * into a side table and copied to the result afterwards, some of them only when a module parameter
 * asks for the list. Steps run one by one under passOver, so a failing one costs its own list and
 * not the load. The custom list differs: its Tag carries only the binding, and its rows are read
 * by a separate function from the query handed back.
 */
#include "editor/EditorComboSources.h"

#include <cmath>
#include <stdexcept>
#include <tuple>

#include "editor/PassOver.h"
#include "model/DocumentKinds.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Several recipients can share a kind: Empresa, Cliente and Proveedor are all BusinessEntity and
// differ only in caption and payment-term condition. None has no row in the table; it is what
// stays when the recipient is outside the table's range.
enum class PartyKind {
    None,
    BusinessEntity,
    SingleDepot,
    DoubleDepot,
    Account,
    Contact,
    Employee,
    Vehicle,
    Creditor,
    Debtor
};

// One row of the table below. The condition is bare SQL without WHERE or brackets, so whoever
// joins it to another condition has to bracket it.
struct PartyLayout {
    PartyKind kind;
    const char* caption;
    const char* paymentTermCondition;
};

// The party layout by DocRecipient 0 to 10.
const PartyLayout kPartyLayouts[] = {
    {PartyKind::BusinessEntity, "Empresa", "Sales<>0 or Buys<>0"},
    {PartyKind::BusinessEntity, "Cliente", "Sales<>0"},
    {PartyKind::BusinessEntity, "Proveedor", "Buys<>0"},
    {PartyKind::SingleDepot, "Almacén", "Sales<>0 or Buys<>0"},
    {PartyKind::DoubleDepot, "De Almacén", "Sales<>0 or Buys<>0"},
    {PartyKind::Account, "Cuenta", "Sales<>0 or Buys<>0"},
    {PartyKind::Contact, "Contacto", "Sales<>0 or Buys<>0"},
    {PartyKind::Employee, "Empleado", "Sales<>0 or Buys<>0"},
    {PartyKind::Vehicle, "Vehículo", "Buys<>0"},
    {PartyKind::Creditor, "Acreedor", "Buys<>0"},
    {PartyKind::Debtor, "Deudor", "Buys<>0"},
};

// A text parameter that carries SQL or a name: "0" (the key the module lacks) reads as empty.
std::string sqlParameter(const ComboSourceContext& ctx, const std::string& key) {
    std::string value = ctx.text(key);
    return value == "0" ? std::string() : value;
}

// Carries its own leading " AND ", so callers can append the result without testing for an empty
// filter: "Buys<>0" gives " AND Buys<>0" and "" gives "". It must therefore follow a condition,
// never a bare WHERE.
std::string clause(const std::string& filter) { return filter.empty() ? std::string() : " AND " + filter; }

std::string idText(double value) { return std::to_string(static_cast<long long>(std::llround(value))); }

// Serves a single run: the members fill up stage by stage and the result is moved out at the end.
class SourceBuilder {
public:
    SourceBuilder(EditorControls& c, const ComboSourceContext& ctx) : c_(c), ctx_(ctx) {}

    // partyLayout must come before headerSources, which reads the payment-term condition, and
    // before partySource, which switches on the kind. filters must come before both, since they
    // paste its clauses in. headerSources must precede the steps that copy from built_.
    ComboSources run() {
        passOver([&] { statusExtra(); });
        passOver([&] { customList(); });
        // Without tenders the Tag is set to empty rather than left out; leaving it out would keep
        // whatever Tag the control already has.
        passOver([&] { out_.tags.emplace_back("cboTender", ctx_.UseTender ? kTenderSource : ""); });
        passOver([&] { partyLayout(); });
        passOver([&] { filters(); });
        passOver([&] { headerSources(); });
        passOver([&] { partySource(); });
        for (const char* name : {"cboCampaign", "cboProject", "cboCostCenter", "cboDepot"}) setIfBuilt(name);
        // Three outcomes: parameter 0 sets an empty Tag, a built source sets that source, and a
        // source that failed to build makes built() throw, so no entry is added.
        passOver(
            [&] { out_.tags.emplace_back("cboSalesRep", ctx_.number("SalesRep") != 0 ? built("cboSalesRep") : ""); });
        passOver([&] {
            out_.tags.emplace_back("cboTransportedBy",
                                   ctx_.number("ShowTransportInChargeOf") != 0 ? built("cboTransportedBy") : "");
        });
        // The flag is set after the Tag, so when built() throws it stays false and no custom entry
        // is asked for on a list whose source failed.
        passOver([&] {
            const bool shown = ctx_.number("ShowPaymentTerms") != 0;
            out_.tags.emplace_back("cboPaymentTerms", shown ? built("cboPaymentTerms") : "");
            out_.customPaymentTerm = shown;
        });
        return std::move(out_);
    }

private:
    // Bound to TenderID, so that the document keeps the tender chosen or added.
    static constexpr const char* kTenderSource =
        "SELECT TenderID, TenderName FROM vwQTVTenderList ORDER BY TenderName|2TenderID@";

    bool saved() const { return ctx_.ID != 0; }
    std::string company() const { return std::to_string(ctx_.OwnedBusinessEntityID); }
    // Raises for a missing column. Inside a source this drops that one list; a Null column gives
    // "0".
    std::string current(const char* column) const { return idText(ctx_.current(column)); }

    void statusExtra() {
        out_.tags.emplace_back("cboStatusExtra", "SELECT ItemData,ItemValue FROM engRefCombo WHERE cboGroupName=" +
                                                     engine::quoteText(sqlParameter(ctx_, "StatusExtraComboGroup")) +
                                                     " ORDER BY CboOrder|2StatusExtraID@");
    }

    // The parameter serves twice: as the label's caption and, when no query is stored, as the
    // group name looked up in engRefCombo.
    void customList() {
        const std::string custom = sqlParameter(ctx_, "CustomCbo");
        if (custom.empty()) return;  // the form's zone list stays
        std::string query = sqlParameter(ctx_, "SQLCustomCbo");
        if (query.empty())
            query = "SELECT ItemData, ItemValue FROM engRefCombo WHERE cboGroupName=" + engine::quoteText(custom);
        // A stored query of five characters or fewer counts as none, and the Tag and caption are
        // then left alone too. The default query built above is always longer.
        if (query.size() <= 5) return;
        // Nothing stands before the bar: the Tag only binds the column, and the rows come from
        // customQuery.
        out_.tags.emplace_back("cboCustom", "|2CustomCbo@");
        c_.at("lblCustomCbo").Caption = custom;
        out_.customQuery = query;
    }

    void partyLayout() {
        // This guard keeps the table index in bounds, so the two limits and the number of rows in
        // kPartyLayouts must change together. Outside the range no control is touched and layout_
        // keeps its None default.
        if (ctx_.DocRecipient < engine::docRecipient::kCompany || ctx_.DocRecipient > engine::docRecipient::kDebtor)
            return;
        layout_ = kPartyLayouts[ctx_.DocRecipient];
        c_.at("lblBusinessEntityType").Caption = layout_.caption;
        // The find button and the party list are shown or hidden together, so neither is left
        // without the other.
        auto partyCombo = [&](bool shown) {
            c_.show("cmdFindBusinessEntity", shown);
            c_.show("cboBusinessEntity", shown);
        };
        switch (layout_.kind) {
            case PartyKind::BusinessEntity:
            case PartyKind::Contact:
            case PartyKind::Employee:
                partyCombo(true);
                break;
            // The depot and account lists take the party's place: the party list and the buttons
            // they cover go.
            case PartyKind::SingleDepot:
                partyCombo(false);
                c_.show("cmdAddressDelivery", false);
                c_.show("cboDepotFrom", true);
                c_.at("cboDepotFrom").Width = c_.at("txtTitle").Width;
                break;
            case PartyKind::DoubleDepot:
                partyCombo(false);
                c_.show("cmdAddressDelivery", false);
                // With two depots the from list keeps its own width, as the to list and its label
                // are shown as well; the single-depot case stretches it to the title's width
                // instead.
                for (const char* name : {"cboDepotFrom", "cboDepotTo", "lblDepotTo"}) c_.show(name, true);
                break;
            case PartyKind::Account:
                partyCombo(false);
                c_.show("cboFinancialEntity", true);
                break;
            // Nothing takes the party's place here, and partySource sets no Tag for this kind
            // either.
            case PartyKind::Vehicle:
                partyCombo(false);
                break;
            // Creditors and debtors use the same list control as accounts; partySource tells them
            // apart by the entity type in the query.
            case PartyKind::Creditor:
            case PartyKind::Debtor:
                partyCombo(false);
                c_.show("cboFinancialEntity", true);
                break;
            case PartyKind::None:
                break;
        }
    }

    // The first three filters are turned into ready " AND ..." clauses. The recipient filter stays
    // raw, because its users join it in different ways.
    void filters() {
        depot_ = clause(sqlParameter(ctx_, "DepotFilter"));
        salesRep_ = clause(sqlParameter(ctx_, "SalesRepFilter"));
        transport_ = clause(sqlParameter(ctx_, "TransportedByFilter"));
        storedRecipient_ = sqlParameter(ctx_, "RecipientFilter");
        // Puts the current company in place of the marker: with company 3,
        // "X=[OwnedBusinessEntityID]" becomes "X=3". Account, contact and employee lists use this
        // form; the business entity list uses the text as stored.
        recipient_ = rt::Replace(storedRecipient_, "[OwnedBusinessEntityID]", company());
    }

    // Composes all the header sources whether or not they will be shown; run() decides which reach
    // the result.
    void headerSources() {
        const std::string co = company();
        // The OR on the stored id lets a saved document go on showing a campaign deleted since:
        // with campaign 7 the list is every live campaign plus number 7. Project and cost centre
        // work the same way.
        source("cboCampaign", [&] {
            return saved() ? "SELECT CampaignID, CampaignName FROM [orgCampaign] WHERE (CampaignID=" +
                                 current("CampaignID") + ") OR (DeletedOn is Null) ORDER BY CampaignName|2CampaignID@"
                           : std::string(
                                 "SELECT CampaignID, CampaignName FROM [orgCampaign] WHERE DeletedOn is Null "
                                 "ORDER BY CampaignName|2CampaignID@");
        });
        source("cboProject", [&] {
            return saved()
                       ? "SELECT ProjectID, ProjectName FROM [orgProject] WHERE (ProjectID=" + current("ProjectID") +
                             ") OR (DeletedOn is Null) ORDER BY ProjectName|2ProjectID@"
                       : std::string(
                             "SELECT ProjectID, ProjectName FROM [orgProject] WHERE DeletedOn is Null "
                             "ORDER BY ProjectName|2ProjectID@");
        });
        // The cost centre's binding ends without "@", as the form's own Tag does.
        source("cboCostCenter", [&] {
            return saved()
                       ? "SELECT CostCenterID, CostCenterName FROM orgCostCenter WHERE (CostCenterID=" +
                             current("CostCenterID") + ") OR (DeletedOn is Null) ORDER BY CostCenterName|2CostCenterID"
                       : std::string(
                             "SELECT CostCenterID, CostCenterName FROM orgCostCenter WHERE DeletedOn is "
                             "Null ORDER BY CostCenterName|2CostCenterID");
        });
        // The brackets decide what the module's filter reaches. On a saved document it narrows
        // only the company's own live depots, and the stored and shared ones come in beside it; on
        // a new one it follows the bracket and narrows shared depots as well.
        source("cboDepot", [&] {
            return saved() ? "SELECT DepotID, DepotName FROM orgDepot WHERE DepotID = " + current("DepotID") +
                                 " OR ( DeletedOn Is Null AND OwnedBusinessEntityID = " + co + depot_ +
                                 ") OR DepotShared <> 0 ORDER BY DepotName|2DepotID@"
                           : "SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn is Null AND (DepotShared<>0 OR "
                             "OwnedBusinessEntityID = " +
                                 co + ")" + depot_ + " ORDER BY DepotName|2DepotID@";
        });
        // A saved document keeps a deleted representative who is still active and in sales.
        source("cboSalesRep", [&] {
            // The shared head ends in "AND ", so each branch has to go on with a condition.
            const std::string head =
                "SELECT ContactID, ContactName FROM [vwQTVEmployeeList] WHERE StatusName='ACTIVO' AND SalesPosition<>0 "
                "AND ";
            return saved()
                       ? head + "(BusinessEntityID=" + co + salesRep_ + ")  ORDER BY ContactName|2SalesRepContactID@"
                       : head + "BusinessEntityID=" + co + " AND Deleted=0 " + salesRep_ +
                             " ORDER BY ContactName|2SalesRepContactID@";
        });
        source("cboTransportedBy", [&] {
            // On a saved document the brackets hold the filter to the undeleted contacts, so the
            // contact already stored is listed even if deleted or filtered out.
            const std::string head = "SELECT ContactID, ContactName FROM vwQTVContactList WHERE ";
            return saved() ? head + "(Deleted=0 " + transport_ + ") OR ContactID = " + current("TransportInChargeOf") +
                                 " ORDER BY ContactName|2TransportInChargeOf@"
                           : head + "Deleted=0 " + transport_ + " ORDER BY ContactName|2TransportInChargeOf@";
        });
        // A recipient without a payment-term condition leaves the condition out.
        source("cboPaymentTerms", [&] {
            // The brackets are needed because a condition may hold an "or": without them "Sales<>0
            // or Buys<>0 AND DeletedOn is Null" would test deletion on the Buys side only. For
            // Cliente a new document gets " WHERE (Sales<>0) AND DeletedOn is Null", a saved one
            // just " WHERE Sales<>0", which admits deleted terms.
            const std::string condition = layout_.paymentTermCondition;
            std::string where;
            if (saved())
                where = condition.empty() ? "" : " WHERE " + condition;
            else
                where =
                    condition.empty() ? " WHERE DeletedOn is Null" : " WHERE (" + condition + ") AND DeletedOn is Null";
            return "SELECT PaymentTermID, PaymentTermName FROM engPaymentTerm" + where +
                   " ORDER BY PaymentTermName|2PaymentTermID@";
        });
    }

    // Sets the Tag of whichever control partyLayout showed for the kind, so the two switches have
    // to stay in step.
    void partySource() {
        const std::string co = company();
        const std::string recipient = clause(recipient_);
        const std::string stored = clause(storedRecipient_);
        switch (layout_.kind) {
            case PartyKind::BusinessEntity: {
                // Stays 0 for a new document. For a saved one the window's party wins; the stored
                // party is looked up only when the window has none, and is then handed back for
                // the window as well.
                std::int32_t party = 0;
                if (saved()) {
                    if (ctx_.WindowBusinessEntityID > 0) {
                        party = ctx_.WindowBusinessEntityID;
                    } else {
                        party = ctx_.storedParty();
                        out_.WindowBusinessEntityID = party;
                    }
                    out_.BusinessEntityID = party;
                }
                const std::string one =
                    "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE BusinessEntityID=" +
                    std::to_string(party);
                std::string tag;
                // Deliveries offer the view's parties for this recipient. UNION adds the saved
                // document's own party, which may have left the view, and drops the duplicate row
                // when it is still there.
                if (ctx_.DocumentTypeID == model::DocKind::Delivery) {
                    tag =
                        "SELECT BusinessEntityID, OfficialName FROM [vwQTVBusinessEntitiesToDeliverProduct] WHERE "
                        "DocRecipient=" +
                        std::to_string(ctx_.DocRecipient) + stored + (saved() ? " UNION " + one : std::string());
                } else if (!saved()) {
                    tag =
                        "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is null AND "
                        "OfficialName is not null " +
                        stored + " ORDER BY OfficialName";
                } else if (party > 0) {
                    // A saved document with a known party gets a list of that single row, so the
                    // whole table is not read on load; the fuller list is used only when no party
                    // is known.
                    tag = one;
                } else {
                    tag = "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is Null" +
                          stored + " ORDER BY OfficialName";
                }
                out_.tags.emplace_back("cboBusinessEntity", tag + "|2BusinessEntityID@");
                break;
            }
            case PartyKind::SingleDepot:
                out_.tags.emplace_back(
                    "cboDepotFrom",
                    saved()
                        ? "SELECT DepotID, DepotName FROM orgDepot WHERE DepotID = " + current("DepotIDFROM") +
                              " OR ( DeletedOn Is Null AND OwnedBusinessEntityID = " + co + depot_ +
                              ") ORDER BY DepotName|2DepotID@"
                        : "SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn is Null AND BusinessEntityID = " +
                              co + depot_ + " ORDER BY DepotName|2DepotID@");
                break;
            case PartyKind::DoubleDepot:
                // Each tuple holds the control, the column read from the saved row and the column
                // the list is bound to. The Tags are added one at a time, so if the second column
                // fails to read, the from list keeps its new Tag.
                for (const auto& [name, column, bound] : {std::tuple{"cboDepotFrom", "DepotIDFROM", "DepotIDFrom"},
                                                          std::tuple{"cboDepotTo", "DepotIDTO", "DepotIDTo"}}) {
                    out_.tags.emplace_back(
                        name, saved()
                                  ? "SELECT DepotID, DepotName FROM orgDepot WHERE DepotID = " + current(column) +
                                        " OR ( DeletedOn Is Null AND BusinessEntityID = " + co + depot_ +
                                        ") ORDER BY DepotName|2" + bound + "@"
                                  : "SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn is Null AND (DepotShared "
                                    "<> 0 OR BusinessEntityID = " +
                                        co + ") " + depot_ + " ORDER BY DepotName|2" + bound + "@");
                }
                break;
            case PartyKind::Account:
            case PartyKind::Creditor:
            case PartyKind::Debtor: {
                // Each prefix ends in "AND " because further conditions always follow; plain
                // accounts add none and so list every type. A saved document leaves out the
                // deletion test, so deleted entities stay listed.
                const std::string type = layout_.kind == PartyKind::Creditor ? "FinancialEntityTypeID = 6 AND "
                                         : layout_.kind == PartyKind::Debtor ? "FinancialEntityTypeID = 7 AND "
                                                                             : "";
                out_.tags.emplace_back("cboFinancialEntity",
                                       "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE " +
                                           type + (saved() ? "" : "DeletedOn is Null AND ") + "BusinessEntityID=" + co +
                                           recipient + " ORDER By FinancialEntityName|2FinancialEntityID@");
                break;
            }
            case PartyKind::Contact:
                // With a contact in the window, a saved document lists just that contact and hands
                // its id to the editor. In the other case ContactID stays unset and the module's
                // filter applies.
                if (saved() && ctx_.WindowContactID > 0) {
                    out_.ContactID = ctx_.WindowContactID;
                    out_.tags.emplace_back("cboBusinessEntity",
                                           "SELECT ContactID, ContactName FROM vwQTVContactList WHERE ContactID=" +
                                               std::to_string(ctx_.WindowContactID) + " |2ContactID@");
                } else {
                    out_.tags.emplace_back("cboBusinessEntity",
                                           "SELECT ContactID, ContactName FROM vwQTVContactList WHERE Deleted = 0 " +
                                               recipient + " ORDER BY ContactName|2ContactID@");
                }
                break;
            case PartyKind::Employee: {
                const std::string head =
                    "SELECT DISTINCT vwQTVContactList.ContactID, vwQTVContactList.ContactName FROM vwQTVContactList "
                    "INNER "
                    "JOIN orgEmployee ON vwQTVContactList.ContactID = orgEmployee.ContactID Where ";
                // Joins the raw filter itself instead of using clause(): the Trim test keeps a
                // filter made only of blanks from leaving a dangling AND.
                if (!saved()) {
                    out_.tags.emplace_back(
                        "cboBusinessEntity",
                        head + "orgEmployee.DeletedOn is Null AND orgEmployee.BusinessEntityID = " + co +
                            " AND orgEmployee.DeletedOn Is Null AND vwQTVContactList.Deleted=0  " +
                            (rt::Trim(recipient_).empty() ? "" : " AND ") + recipient_ +
                            " ORDER BY vwQTVContactList.ContactName|2ContactID@");
                } else if (ctx_.WindowContactID > 0) {
                    out_.ContactID = ctx_.WindowContactID;
                    // The join to orgEmployee is left out, so the document's contact still shows
                    // after the employee record is deleted, as long as the contact itself is not.
                    out_.tags.emplace_back(
                        "cboBusinessEntity",
                        "SELECT ContactID, ContactName FROM vwQTVContactList WHERE Deleted=0 AND ContactID=" +
                            std::to_string(ctx_.WindowContactID) + " |2ContactID@");
                } else {
                    out_.tags.emplace_back("cboBusinessEntity",
                                           head +
                                               "vwQTVContactList.Deleted=0 AND orgEmployee.DeletedOn is Null AND "
                                               "orgEmployee.BusinessEntityID = " +
                                               co + recipient + "  ORDER BY vwQTVContactList.ContactName|2ContactID@");
                }
                break;
            }
            case PartyKind::Vehicle:
            case PartyKind::None:
                break;
        }
    }

    // Runs make inside passOver, so a column that cannot be read leaves no entry in built_, and
    // the other sources are still composed.
    template <class F>
    void source(const char* name, F make) {
        passOver([&] { built_.emplace_back(name, make()); });
    }
    std::string built(const char* name) const {
        for (const auto& [n, tag] : built_)
            if (n == name) return tag;
        throw std::out_of_range(name);  // its source failed: the list keeps its Tag
    }
    // Used for lists no parameter governs. passOver absorbs the throw from built(), and the
    // control simply gets no entry.
    void setIfBuilt(const char* name) {
        passOver([&] { out_.tags.emplace_back(name, built(name)); });
    }

    EditorControls& c_;
    // Held by reference, and so are the controls; both must outlive the builder, which holds as it
    // lives only within the SetCombosSource call.
    const ComboSourceContext& ctx_;
    ComboSources out_;
    // The defaults are empty strings and not null pointers, since the payment-term source makes a
    // std::string from the condition even when no layout was chosen.
    PartyLayout layout_{PartyKind::None, "", ""};
    std::string depot_, salesRep_, transport_, storedRecipient_, recipient_;
    // Control name and Tag of each header source that could be composed; a missing name means its
    // source failed.
    std::vector<std::pair<std::string, std::string>> built_;
};

}  // namespace

// Goes through the whole list without stopping, so the last entry for a control wins, as it would
// if the Tags were applied in order. An empty string means the Tag was cleared, nullopt that it
// was left alone.
std::optional<std::string> ComboSources::tag(const std::string& control) const {
    std::optional<std::string> found;
    for (const auto& [name, text] : tags)
        if (name == control) found = text;
    return found;
}

ComboSources SetCombosSource(EditorControls& controls, const ComboSourceContext& ctx) {
    return SourceBuilder(controls, ctx).run();
}

// Columns swap places on the way out: the query gives key then text, the pairs hold text then key.
// If a read fails midway, the rows gathered so far are still returned.
std::vector<std::pair<std::string, std::int32_t>> customListRows(engine::DataLayer& db, const std::string& query) {
    std::vector<std::pair<std::string, std::int32_t>> rows;
    // Declared outside the lambda so that Dispose below gets the recordset even when reading it
    // raises.
    engine::RecordsetRef rs;
    passOver([&] {
        rs = db.GetRecordset(query);
        // Leaves only the lambda; Dispose still runs afterwards.
        if (!rs || !rs->isOpen()) return;
        for (; !rs->eof(); rs->MoveNext()) {
            const rt::Variant text = rs->value(1);
            if (text.isNull()) break;
            rows.emplace_back(engine::textOf(text), static_cast<std::int32_t>(engine::toNumber(rs->value(0))));
        }
    });
    db.Dispose(rs);
    return rows;
}

}  // namespace editor
