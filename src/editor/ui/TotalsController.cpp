/*
 * Works out the document's totals and brings them to the shared state, the labels and the payment
 * badge. For ordinary documents the items go through computeLiveTotals, whose calculator is kept
 * for the next run; the sums are copied to the state, the totals area is laid out in the control
 * model, and the controls that differ are pushed. A payroll receipt is summed from its grid rows
 * instead, and edits in the overtime and disability grids lead to that same path. Both
 * calculations hold back the grid's redraw and report a failure to the user rather than pass it
 * on.
 */
#include "editor/ui/TotalsController.h"

#include <cmath>
#include <string>

#include "editor/LiveTotals.h"
#include "editor/PayrollTotals.h"
#include "editor/TotalsLayout.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Payroll amounts are shown in this currency whatever the currency combo says.
constexpr std::int32_t kNationalCurrency = 3;
// Amounts shown in a currency are shown to the cent.
constexpr int kCurrencyDecimals = 2;

// For figures without a currency, such as units and volume.
QString numberText(double value) { return QString::fromStdString(rt::FormatNumber(rt::Variant(value), 2)); }

// A payroll grid cell as a number: empty reads 0; text that is not a finite number is refused.
bool payrollNumber(const rt::Variant& cell, double& out) {
    const rt::Variant v = engine::getValue(cell);
    if (v.isNumber()) {
        // The output is written before the check, so its value must not be used after a false
        // result.
        out = v.toDouble();
        return std::isfinite(out);
    }
    const std::string text = rt::Trim(rt::CStr(v));
    // Tested before the conversion, so that text such as "abc" is refused and not taken for a
    // number.
    if (!rt::IsNumeric(rt::Variant(text))) return false;
    out = engine::toNumber(rt::Variant(text));
    return std::isfinite(out);
}

// Decides what pushChanged sends. A difference in a field not compared here, such as TextWidth,
// causes no push by itself, so a new field that widgets depend on has to be added.
bool sameControl(const EditorControl& a, const EditorControl& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height && a.Visible == b.Visible &&
           a.Enabled == b.Enabled && a.Bound == b.Bound && a.Caption == b.Caption;
}

}  // namespace

TotalsController::TotalsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

// Only the controls the totals changed reach their widgets: others' widgets keep what their own
// handlers set.
void TotalsController::pushChanged(const EditorControls& before) {
    // Each present name is looked up in the earlier copy, which therefore has to be a full copy
    // holding the same controls.
    for (const std::string& name : p_.controls().names())
        if (!sameControl(before.at(name), p_.controls().at(name))) p_.pushControl(name);
}

// The choice in the combo comes first, as it may differ from the window's CurrencyID; that member
// serves only while nothing is selected. Without a window the result is 0.
std::int32_t TotalsController::documentCurrencyID() const {
    auto* combo = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboCurrency"));
    if (combo->ListIndex() >= 0) return rt::CLng(combo->ItemData(combo->ListIndex()));
    return p_.form() ? windowId(p_.form(), "CurrencyID") : 0;
}

void TotalsController::setStatusPaid(std::int16_t statusID) {
    // Stored before the badge is drawn, so that the state already holds the new status when the
    // call goes out.
    s_.StatusPaid = statusID;
    c_.showPaymentBadge(statusID);
}

// The order matters: the calculation fills the state, the labels read the state, and the layout
// needs the new visibility. An exception ends the run with a message, and values already written
// to the state stay.
void TotalsController::UpdateTotal(bool) {
    ui::UnboundGrid& g = p_.grid();
    const int column = g.Col();
    try {
        g.setRedraw(false);
        ui::RefreshGrid(&g);
        if (windowId(p_.form(), "DocumentTypeID") == engine::documentType::kPayrollReceipt) {
            // This call turns the redraw on again itself, on success and on failure, so the early
            // return does not leave the grid frozen.
            UpdateTotalPayroll(true);
            return;
        }
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "UpdateTotal");

        LiveTotalsDocument doc;
        doc.BusinessEntityID = windowId(p_.form(), "BusinessEntityID");
        doc.DiscountGlobalPerc = s_.DiscountGlobalPerc;
        doc.CurrencyID = documentCurrencyID();
        doc.CFDIAnexo20 = rt::CStr(engine::getValue(windowMember(p_.form(), "CFDIAnexo20")));
        // A "0" is treated like no value at all.
        if (doc.CFDIAnexo20 == "0") doc.CFDIAnexo20.clear();
        doc.DocRecipient = static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient"));
        doc.ID = windowId(p_.form(), "ID");
        doc.VolumeShown = p_.controls().visible("lblVolume(1)");
        LiveTotalsRun previous;
        // The last run is taken out of the member first. If the calculation raises, the member
        // stays empty and the next call starts without a previous run.
        std::swap(previous, lastRun_);
        // The earlier run is offered for reuse only while the state still holds its calculator;
        // once that has been replaced or dropped, the run no longer belongs to the document's
        // totals.
        const bool again = previous.Calculator && previous.Calculator == s_.Calculator;
        const LiveTotalsRun run = computeLiveTotals(eng, p_.items().DocumentItems(), doc, again ? &previous : nullptr);
        s_.Calculator = run.Calculator;
        lastRun_ = run;
        setWindowMember(p_.form(), "ProductToDeliver", rt::Variant(run.ProductToDeliver));
        ui::RefreshGrid(&g);

        const model::TotalsCalculator& calc = *s_.Calculator;
        s_.SubTotal = calc.SubTotal;
        s_.Total = calc.Total;
        s_.TotalTax = calc.TotalTax;
        s_.TotalRetention = calc.RetentionDetails().Total;
        // What is left of the commissionable amount after cost: 1000 less 600 gives 400, and a
        // higher cost gives a negative figure.
        s_.TotalCommission = calc.CommissionableAmount - calc.TotalCost;
        s_.TotalCost = calc.TotalCost;
        s_.TotalDiscount = calc.TotalDiscount;

        // A copy, not a reference, taken before the first change to a control; pushChanged at the
        // end compares against it.
        const EditorControls before = p_.controls();
        const std::int32_t currency = doc.CurrencyID;
        // Formats in the document's currency, read once above so that all the labels agree.
        auto money = [&](double amount) { return QString::fromStdString(eng->FormatCurrency(amount, currency)); };
        const bool iepsShown = calc.TotalIEPSNoDesglosado > 0;
        for (const char* name : {"lblLabelIEPS", "lblIEPS", "imgIEPS"}) p_.controls().show(name, iepsShown);
        p_.setWidgetText("lblIEPS", money(calc.TotalIEPSNoDesglosado));
        p_.setWidgetText("lblUnits(1)", numberText(engine::roundValue(calc.TotalUnits, 2)));
        p_.setWidgetText("lblVolume(1)", numberText(engine::roundValue(calc.TotalVolume, 2)));
        p_.setWidgetText("lblCost(1)", money(engine::roundValue(calc.TotalCost, 2)));
        // Shows the calculator's display subtotal, while the discounted figure below starts from
        // SubTotal; the two labels need not differ by exactly the discount.
        p_.setWidgetText("lblSubTotal", money(calc.DisplaySubTotal));
        p_.setWidgetText("lblTax", money(calc.TaxDetails().Total));
        p_.setWidgetText("lblRetention", money(calc.RetentionDetails().Total));
        p_.setWidgetText("lblTotal", money(s_.Total));
        p_.setWidgetText("lblSubtotalconDescuento", money(s_.SubTotal - s_.TotalDiscount));
        EditorControl& globalDiscount = p_.controls().at("cmdGlobalDiscountPerc");
        // The state holds a fraction: 0.125 times 100 is shown as 12.50%.
        globalDiscount.Caption = rt::FormatNumber(rt::Variant(s_.DiscountGlobalPerc * 100), 2) + "%";
        globalDiscount.Width = 720;
        globalDiscount.Left = 2040;
        p_.controls().at("lblDiscountLineLabel").Caption = "Descuento";
        p_.setWidgetText("lblDiscountLine", money(s_.TotalDiscount));

        // Paid is only read here; the balance is what has to follow the new total.
        s_.Balance = balanceOf(s_.Total, s_.Paid);
        p_.setWidgetText("lblPaid", money(s_.Paid));
        p_.setWidgetText("lblBalance", money(s_.Balance));

        // Reset first, so that with the Payment parameter at 0 no status from an earlier run
        // remains.
        setStatusPaid(0);
        const std::string payment = document::GetModuleParameterValue("Payment", rt::Variant(p_.form()));
        if (rt::CDbl(rt::Variant(payment)) != 0) setStatusPaid(eng->GetStatusPaidID(s_.Total, s_.Paid));

        // The row's visibility is set before the panel is arranged, and the footer height comes
        // after it. All three work on the control model, so the push has to be last.
        ShowTotalsRow(p_.controls(), "Retention", s_.TotalRetention != 0);
        ArrangeTotalsPanel(p_.controls());
        editor::ResizeFooterHeight(p_.controls(), p_.twipsHeight(), p_.paymentParameter());
        pushChanged(before);
        // Puts the user back in the column saved at the start, before the grid draws again.
        g.setCol(column);
        g.setRedraw(true);
    } catch (const std::exception& e) {
        // Without this a failure would leave the grid without redraw.
        g.setRedraw(true);
        ui::tellFailure(rt::describe(e), "UpdateTotal");
    }
}

// With redrawOn false a successful run leaves the redraw off for the caller to turn on; a failure
// turns it on in either case.
void TotalsController::UpdateTotalPayroll(bool redrawOn) {
    ui::UnboundGrid& g = p_.grid();
    const int row = g.Row();
    const int column = g.Col();
    try {
        g.setRedraw(false);
        ui::RefreshGrid(&g);
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "UpdateTotalPayroll");

        // Column indexes start at 1. A column the grid lacks gives an empty value, so the row
        // still counts with 0 for that part.
        auto cell = [&](int r, const char* key) {
            const int index = g.columnIndex(QString::fromUtf8(key));
            return index > 0 ? g.value(r, index) : rt::Variant();
        };
        std::vector<PayrollConceptRow> rows;
        for (int r = 1; r <= g.RowCount(); ++r) {
            // This row hides the outer one inside the loop; the outer number is the user's current
            // row, needed again at the end.
            PayrollConceptRow& row = rows.emplace_back();
            row.typeID = rt::CLng(engine::toNumber(engine::getValue(cell(r, "PayrollTypeID"))));
            const rt::Variant type = cell(r, "PayrollType");
            // Null and empty become empty text without passing through CStr.
            row.typeText = type.isNull() || type.isEmpty() ? std::string() : rt::CStr(type);
            // The taxed and exempt parts together form the amount: 1500.00 and 250.50 give
            // 1750.50.
            row.amount = engine::getValue(cell(r, "Gravado"), 2) + engine::getValue(cell(r, "Exento"), 2);
        }
        const PayrollSums sums = payrollTotals(eng->db(), rows);
        s_.SubTotal = sums.subTotal;
        s_.PayrollDiscountTotal = sums.discounts;
        s_.PayrollRetentionTotal = sums.retentions;
        // Clears the cost that an earlier calculation may have left in the state.
        s_.TotalCost = 0;

        auto money = [&](double amount) {
            return QString::fromStdString(eng->FormatCurrency(amount, kNationalCurrency));
        };
        p_.setWidgetText("lblSubTotal", money(s_.SubTotal));
        // These labels show zero on a payroll; its discounts and retentions are kept in the state
        // only.
        for (const char* name : {"lblDiscountLine", "lblTax", "lblRetention", "lblSubtotalconDescuento"})
            p_.setWidgetText(name, money(0));
        p_.setWidgetText("lblVolume(1)", numberText(0));
        p_.setWidgetText("lblUnits(1)", QString());
        // The net pay to the cents the currency shows, rounded as a number.
        s_.Total = engine::roundValue(s_.SubTotal, kCurrencyDecimals);
        p_.setWidgetText("lblTotal", money(s_.Total));
        // Taken from the rounded total, so that the balance agrees with the total on screen.
        s_.Balance = balanceOf(s_.Total, s_.Paid);
        p_.setWidgetText("lblPaid", money(s_.Paid));
        p_.setWidgetText("lblBalance", money(s_.Balance));
        // Set without a look at the Payment parameter, unlike in UpdateTotal.
        setStatusPaid(eng->GetStatusPaidID(s_.Total, s_.Paid));

        // Row 0 means there was no current row, so there is none to restore.
        if (row > 0) g.setRow(row);
        g.setCol(column);
        if (redrawOn) g.setRedraw(true);
    } catch (const std::exception& e) {
        g.setRedraw(true);
        ui::tellFailure(rt::describe(e), "UpdateTotalPayroll");
    }
}

// Rounds the unit prices of customer documents to the configured decimals. The rounding changes
// the items themselves, not just their display, so digits cut here are gone for later
// calculations.
void TotalsController::SetNumDecimales() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "SetNumDecimales");
    if (windowId(p_.form(), "DocRecipient") == engine::docRecipient::kCustomer) {
        const std::int32_t id = windowId(p_.form(), "ID");
        const double before200 =
            engine::toNumber(engine::getValue(rt::Variant(eng->GetDefaultValue("LastDocumentIDBefore200"))));
        // Documents up to the stored limit keep their prices. With a limit of 500, id 500 is left
        // alone, while 501 and an unsaved document with id 0 are rounded.
        if (!(id > 0 && id <= before200)) {
            int decimals = static_cast<int>(rt::Val(eng->GetDefaultValue("DocSalesUnitPriceDecimals")));
            // Keeps the setting within 0 to 6: a stored 8 becomes 6 and -1 becomes 0. With 2
            // decimals a price of 10.456 becomes 10.46.
            decimals = std::clamp(decimals, 0, 6);
            for (const auto& line : p_.items().DocumentItems())
                line->assign(line->UnitPrice, engine::roundValue(line->UnitPrice, decimals));
        }
    }
    // Runs for every kind of document. Text without a leading number reads as 0 and so also falls
    // below 2. The 6 is saved as the new default, so it applies beyond this document.
    if (static_cast<int>(rt::Val(eng->GetDefaultValue("DecimalsOtherAmount"))) < 2)
        eng->SaveDefaultValue("DecimalsOtherAmount", "6");
}

// Overtime: the row's Total follows its unit amount, hours and days; a cell that is not a number
// is refused and leaves the row and the totals as they were.
void TotalsController::jgdItemsHorasExtra_ColumnUpdated(int colIndex) {
    auto* g = &p_.ctl<ui::UnboundGrid>("jgdItemsHorasExtra");
    const QString key = g->column(colIndex).Key();
    static const char* const kFactors[] = {"MontoUnitario", "Horas", "Dias"};
    double values[3] = {0, 0, 0};
    // All three factors are checked whichever cell was edited, before anything is written. A
    // factor whose column is missing stays 0 and makes the product 0.
    for (int i = 0; i < 3; ++i) {
        const int index = g->columnIndex(QString::fromUtf8(kFactors[i]));
        if (index > 0 && !payrollNumber(g->Value(index), values[i])) {
            ui::showInfo(std::string("El valor de ") + kFactors[i] + " no es un número válido.", "Horas extra");
            return;
        }
    }
    // TipoHoras starts the calculation too, although it is no factor in the product. Key case does
    // not count.
    const bool factor = key.compare(QLatin1String("MontoUnitario"), Qt::CaseInsensitive) == 0 ||
                        key.compare(QLatin1String("TipoHoras"), Qt::CaseInsensitive) == 0 ||
                        key.compare(QLatin1String("Horas"), Qt::CaseInsensitive) == 0 ||
                        key.compare(QLatin1String("Dias"), Qt::CaseInsensitive) == 0;
    // A cleared cell leaves Total as it was. Otherwise a unit amount of 50 for 3 hours on 2 days
    // gives 300.
    if (factor && !rt::CStr(g->Value(colIndex)).empty()) {
        const int total = g->columnIndex(QStringLiteral("Total"));
        if (total > 0) g->setValue(total, rt::Variant(values[0] * values[1] * values[2]));
    }
    UpdateTotalPayroll(true);
}

// To be called once: a second call would connect everything again, and each deletion would then
// ask its question twice.
void TotalsController::connectPayrollGrids() {
    auto* overtime = &p_.ctl<ui::UnboundGrid>("jgdItemsHorasExtra");
    auto* disability = &p_.ctl<ui::UnboundGrid>("jgdItemsIncapacidades");
    connect(overtime, &ui::UnboundGrid::ColumnUpdated, this, &TotalsController::jgdItemsHorasExtra_ColumnUpdated);
    connect(overtime, &ui::UnboundGrid::AfterDelete, this, &TotalsController::jgdItemsHorasExtra_AfterDelete);
    connect(overtime, &ui::UnboundGrid::Change, this, &TotalsController::jgdItemsHorasExtra_Changed);
    // The handler answers through a reference argument, so the connection has to stay a direct one
    // for the grid to see the answer.
    connect(overtime, &ui::UnboundGrid::BeforeDelete, this, &TotalsController::jgdItemsHorasExtra_BeforeDelete);
    connect(disability, &ui::UnboundGrid::ColumnUpdated, this, &TotalsController::jgdItemsIncapacidades_ColumnUpdated);
    connect(disability, &ui::UnboundGrid::AfterDelete, this, &TotalsController::jgdItemsIncapacidades_AfterDelete);
    connect(disability, &ui::UnboundGrid::Change, this, &TotalsController::jgdItemsIncapacidades_Changed);
    connect(disability, &ui::UnboundGrid::BeforeDelete, this, &TotalsController::jgdItemsIncapacidades_BeforeDelete);
}

// The column does not matter, since the payroll totals are built anew from all rows each time.
void TotalsController::jgdItemsIncapacidades_ColumnUpdated(int) { UpdateTotalPayroll(true); }
void TotalsController::jgdItemsHorasExtra_AfterDelete() { UpdateTotalPayroll(true); }
void TotalsController::jgdItemsIncapacidades_AfterDelete() { UpdateTotalPayroll(true); }
void TotalsController::jgdItemsHorasExtra_Changed() { UpdateTotalPayroll(true); }
void TotalsController::jgdItemsIncapacidades_Changed() { UpdateTotalPayroll(true); }

void TotalsController::jgdItemsHorasExtra_BeforeDelete(bool& cancel) {
    // Anything but a yes cancels and keeps the line. The totals are not touched here; AfterDelete
    // updates them once the line is gone.
    cancel = !ui::askYesNo("¿Está seguro de querer suprimir esta línea?", "Suprimir hora extra");
}
void TotalsController::jgdItemsIncapacidades_BeforeDelete(bool& cancel) {
    cancel = !ui::askYesNo("¿Está seguro de querer suprimir esta línea?", "Suprimir Incapacidad");
}

}  // namespace editor
