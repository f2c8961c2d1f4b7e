/*
 * Maps parameter keys to small functions that show, hide, caption or unbind the editor's controls.
 * The table is built on first use and shared by all later calls; applyNamedKeyRule finds the row's
 * key in it and runs the rule with the switch already worked out by the caller. Most rules follow
 * the switch alone, some add conditions from the context, and the caption rules use the row's text
 * instead. Rules act at once on the same controls, so where two keys touch one control the row
 * applied later decides its visibility. Discounts and window flags are left in ParameterState for
 * use after the rows.
 */
#include "editor/ParameterRules.h"

#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "editor/TotalsLayout.h"
#include "model/DocumentKinds.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace editor {

namespace {

using Names = std::initializer_list<const char*>;
using NameList = std::vector<const char*>;

// Shows the controls by the switch; those given as unbound leave the binding when it is off.
void follow(EditorControls& c, bool on, const std::vector<const char*>& shown,
            const std::vector<const char*>& unbound) {
    // The two lists are separate because hiding and unbinding are separate decisions: a control
    // left out of the second list keeps its binding while hidden. Switching on shows controls but
    // does not bind again what an earlier rule has unbound.
    for (const char* name : shown) c.show(name, on);
    if (!on)
        for (const char* name : unbound) c.unbind(name);
}

using engine::textOf;

// A caption rule: label and field shown when the text is not empty; the field leaves the
// binding when it is.
void customCaption(EditorControls& c, const std::string& text, const char* label, const char* field) {
    const bool shown = !text.empty();
    c.show(label, shown);
    c.show(field, shown);
    c.at(label).Caption = text;
    if (!shown) c.unbind(field);
}

// A context without the callback counts as a refusal, so what depends on a functionality stays
// hidden.
bool security(const EditorContext& ctx, std::string_view key) {
    return ctx.securityFunctionality && ctx.securityFunctionality(key);
}

using Rule = std::function<void(EditorControls&, const ParameterRow&, bool, const EditorContext&, ParameterState&)>;

const std::unordered_map<std::string, Rule>& rules() {
    static const std::unordered_map<std::string, Rule> table = [] {
        std::unordered_map<std::string, Rule> t;
        auto simple = [&t](const char* key, Names shown, Names unbound) {
            // The names are copied into vectors because the array behind an initializer_list lasts
            // only for the call, while the rule lives as long as the table. The pointers
            // themselves may be kept, since they point to string literals.
            const NameList s(shown), u(unbound);
            t[key] = [s, u](EditorControls& c, const ParameterRow&, bool on, const EditorContext&, ParameterState&) {
                follow(c, on, s, u);
            };
        };

        // Captions: the row's value as text; the switch is not used.
        t["chkCustom1"] = [](EditorControls& c, const ParameterRow& r, bool, const EditorContext&, ParameterState&) {
            const std::string text = textOf(r.Value);
            c.show("chkCustom1", !text.empty());
            c.at("chkCustom1").Caption = text;
        };
        t["DateCustom1"] = [](EditorControls& c, const ParameterRow& r, bool, const EditorContext&, ParameterState&) {
            const std::string text = textOf(r.Value);
            c.show("dtpCustom1", !text.empty());
            // The label takes the visibility the date control reports after the line above, so the
            // two agree.
            c.show("lblDateCustom1", c.visible("dtpCustom1"));
            c.at("lblDateCustom1").Caption = text;
        };
        for (const char* n : {"1", "2", "3", "4"}) {
            // "2" builds the key "Custom2Caption" with the controls "lblCustom2" and "txtCustom2".
            // The strings are captured by value because they end with each pass of the loop.
            const std::string label = std::string("lblCustom") + n, field = std::string("txtCustom") + n;
            t[std::string("Custom") + n + "Caption"] = [label, field](EditorControls& c, const ParameterRow& r, bool,
                                                                      const EditorContext&, ParameterState&) {
                customCaption(c, textOf(r.Value), label.c_str(), field.c_str());
            };
        }
        t["CustomCbo"] = [](EditorControls& c, const ParameterRow& r, bool, const EditorContext&, ParameterState&) {
            // Here the text decides only whether the list shows; unlike the other custom fields,
            // it is not written to the label.
            const bool shown = !textOf(r.Value).empty();
            c.show("lblCustomCbo", shown);
            c.show("cboCustom", shown);
        };

        // Header.
        simple("Title", {"lblTitle", "txtTitle"}, {"txtTitle"});
        simple("ShowFolio", {"lblFolio", "cboFolioPrefix", "txtFolio"}, {"cboFolioPrefix", "txtFolio"});
        t["ShowSerie"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext&, ParameterState&) {
            // ShowFolio governs this list too, so with both rows present the one the database
            // returns last decides whether it shows.
            follow(c, on, {"cboFolioPrefix"}, {"cboFolioPrefix"});
            if (!on) c.at("lblFolio").Caption = "Folio";
        };
        simple("ShowPeriodFromTo", {"picPeriodFromTo"}, {});
        simple("StatusExtra", {"lblStatusExtra", "cboStatusExtra"}, {"cboStatusExtra"});
        simple("SalesRep", {"lblSalesRep", "cboSalesRep"}, {"cboSalesRep"});
        simple("CostCenter", {"lblCostCenter", "cboCostCenter"}, {"cboCostCenter"});
        simple("Project", {"lblProject", "cboProject"}, {"cboProject"});
        simple("Campaign", {"lblCampaign", "cboCampaign"}, {});
        simple("Vehicle", {"lblVehicle", "cboVehicle"}, {"cboVehicle"});
        simple("Zone", {"lblZone", "cboZone"}, {"cboZone"});
        simple("Depot", {"lblDepot", "cboDepot"}, {});
        simple("Validated", {"chkValidated"}, {"chkValidated"});
        t["ShowProductImport"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx,
                                    ParameterState&) {
            // Showing needs the switch, the context flag and the functionality together, but
            // unbinding below depends on the switch alone. With the switch on and UseProductImport
            // false, the controls are hidden and stay bound.
            follow(c, on && ctx.UseProductImport && security(ctx, "ShowProductImport"),
                   {"lblProductImport", "cboProductImport", "cmdOpenProductImport"}, {});
            if (!on) follow(c, false, {}, {"cboProductImport", "cmdOpenProductImport"});
        };
        t["ShowTenderList"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx,
                                 ParameterState&) {
            // Works like the product import rule: a missing flag or functionality hides the tender
            // controls, and only the switch being off unbinds them.
            follow(c, on && ctx.UseTender && security(ctx, "ShowTenderList"),
                   {"lblTender", "cboTender", "cmdOpenTender"}, {});
            if (!on) follow(c, false, {}, {"cboTender", "cmdOpenTender"});
        };
        t["ShowAddressDelivery"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext&,
                                      ParameterState&) {
            follow(c, on, {"cmdAddressDelivery"}, {"cmdAddressDelivery"});
            // The list gets what the title's width leaves after the buttons: with a title of 6000,
            // a find button of 400 and an address button of 500, it is 5100 wide with the switch
            // on and 5600 with it off. It has to be set before the find button is placed, which
            // uses the new width.
            c.at("cboBusinessEntity").Width = c.at("txtTitle").Width - c.at("cmdFindBusinessEntity").Width -
                                              (on ? c.at("cmdAddressDelivery").Width : 0);
            // The find button follows the list's end, so that the list never runs under it.
            c.at("cmdFindBusinessEntity").Left = c.at("cboBusinessEntity").Left + c.at("cboBusinessEntity").Width;
        };
        t["DateDelivery"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx,
                               ParameterState&) {
            follow(c, on, {"lblDateDelivery", "dtpDateDelivery"}, {"dtpDateDelivery"});
            // Whether the date can be changed depends on the functionality for this module, not on
            // the switch; without the callback the control is disabled.
            c.at("dtpDateDelivery").Enabled = ctx.moduleSecurityFunctionality &&
                                              ctx.moduleSecurityFunctionality("AllowChangeDateDelivery", ctx.ModuleID);
        };
        t["ExpressDelivery"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext&,
                                  ParameterState&) {
            follow(c, on, {"chkExpressDelivery"}, {"chkExpressDelivery"});
            // Reads the delivery date as it stands when this rule runs; a date filled in later
            // does not enable the box by itself.
            c.at("chkExpressDelivery").Enabled = !c.at("dtpDateDelivery").Text.empty();
        };
        simple("ShowSupplierInvoiceDate", {"picSupplierInvoice"}, {});

        // Footer.
        simple("ShowDateDocDelivery", {"dtpDateDocDelivery", "lblDateDocDelivery"}, {"dtpDateDocDelivery"});
        // The same rule is also filed under the key with a trailing space, because the lookup
        // compares keys exactly. The plain key must be registered first, or an empty function
        // would be copied, and calling that throws.
        t["ShowDateDocDelivery "] = t["ShowDateDocDelivery"];
        // The rate box keeps its binding when hidden: it holds the rate of the document's currency
        // (a currency picked, or the party's) whether it shows or not, and that rate is stored.
        simple("MultipleCurrency",
               {"lblCurrency", "lblCurrencyRate", "cboCurrency", "txtCurrencyRate", "cmdCurrencyRate"},
               {"cboCurrency", "cmdCurrencyRate"});
        // Shares its three controls with MultipleCurrency, so the later of the two rows decides
        // whether the rate is visible.
        simple("ShowRate", {"txtCurrencyRate", "lblCurrencyRate", "cmdCurrencyRate"}, {"cmdCurrencyRate"});
        simple("MultipleLanguage", {"lblLanguage", "cboLanguage"}, {"cboLanguage"});
        t["Legend"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx, ParameterState&) {
            // Under "3.3" the legend is hidden even with the switch on, but it loses its binding
            // only when the switch is off.
            follow(c, on && ctx.CFDIAnexo20 != "3.3", {"lblLegend", "txtLegend"}, {});
            if (!on) c.unbind("txtLegend");
        };
        simple("ShowPaymentTerms", {"cboPaymentTerms", "lblPaymentTerms"}, {"cboPaymentTerms"});
        // Two inputs are at work: the condition list shows when either the switch or
        // CfdiPaymentFields is on, while cboFormaDePago follows CfdiPaymentFields alone. The
        // notice needs the switch, a customer document and "3.3" together. The unbinding looks
        // only at the switch.
        t["ShowPaymentCondition"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx,
                                       ParameterState&) {
            const bool flag = ctx.CfdiPaymentFields;
            follow(c, on || flag, {"cboPaymentCondition", "lblPaymentCondition"}, {});
            follow(c, flag, {"cboFormaDePago", "lblFormaDePago"}, {});
            c.show("lblAdvertenciaComplementoDePago",
                   on && ctx.DocRecipient == model::Recipient::Customer && ctx.CFDIAnexo20 == "3.3");
            if (!on) follow(c, false, {}, {"cboPaymentCondition", "cboFormaDePago"});
        };
        simple("ShowTransportInChargeOf", {"lblTransportedBy", "cboTransportedBy", "cmdTransportedBy"},
               {"cboTransportedBy", "cmdTransportedBy"});
        simple("RequestSaleToBeInvoiced", {"chkInvoiceRequested", "chkInvoiceRequestedForPublicCustomer"}, {});
        t["ShowPartialities"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx,
                                   ParameterState&) { c.show("chkPartialities", on && ctx.CFDIAnexo20 != "3.3"); };
        simple("ShowRefCustomer", {"txtCustomerReference", "lblCustomerReference"}, {});

        // Totals.
        t["Discount"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext&, ParameterState& s) {
            // Kept in the state as well as shown, because showLineDiscountRow needs it after all
            // rows have been applied.
            s.Discount = on;
            ShowTotalsRow(c, "Discount", on);
        };
        simple("Totals", {"picTotals"}, {});
        t["Payment"] = [](EditorControls& c, const ParameterRow&, bool on, const EditorContext& ctx, ParameterState&) {
            follow(c, on, {"picBalance"}, {"picBalance"});
            // Runs with the switch on or off, after the balance panel's visibility has been set.
            PlaceAfterPayment(c, ctx.Height);
        };

        // Commands: the window flag of the same name takes the switch.
        for (const char* key : {"CopyToSale", "CopyToOrder", "CopyToQuote", "CopyToPurchaseOrder", "CopyToOpportunity",
                                "CopyToInvoice", "GenerateDelivery", "ShowAdditionalInformation", "ShowPrintBarcode"}) {
            // Each rule owns a copy of its key and only records the switch under that name; it
            // touches no control.
            const std::string flag = key;
            t[key] = [flag](EditorControls&, const ParameterRow&, bool on, const EditorContext&, ParameterState& s) {
                s.WindowFlags[flag] = on;
            };
        }
        return t;
    }();
    return table;
}

}  // namespace

bool applyNamedKeyRule(EditorControls& c, const ParameterRow& row, bool on, const EditorContext& ctx,
                       ParameterState& state) {
    // The lookup is exact and case-sensitive, unlike the test for item keys: "title" does not find
    // "Title". A key without a rule changes nothing and gives false.
    auto it = rules().find(row.ParameterKey);
    if (it == rules().end()) return false;
    it->second(c, row, on, ctx, state);
    return true;
}

// Either kind of discount is enough to show the row. It has to wait until every row has run, since
// the Discount row may be the last one.
void showLineDiscountRow(EditorControls& c, const ParameterState& state) {
    const bool shown = state.Discount || state.LineDiscount;
    for (const char* name : {"lblDiscountLineLabel", "lblDiscountLine", "imgDiscountLine"}) c.show(name, shown);
}

}  // namespace editor
