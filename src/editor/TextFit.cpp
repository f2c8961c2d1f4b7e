/*
 * Works out lefts and widths from the form's design rectangles (editorFormControl) and the live
 * controls. fitColumn first shifts each column's fields by what its labels lack; fitCounters then
 * places the counters and cuts the neighbouring footer fields, using the lefts fitColumn has just
 * set. Shifts are added to design values, not to current ones, so they do not pile up over
 * repeated runs. Only horizontal places are written, but the tops and heights of the footer are
 * read, so its rows must be stacked beforehand.
 */
#include "editor/TextFit.h"

#include <algorithm>
#include <initializer_list>

#include "editor/EditorForm.h"

namespace editor {

namespace {

struct TextColumn {
    std::initializer_list<const char*> labels;
    std::initializer_list<const char*> fields;     // keep their right edge
    std::initializer_list<const char*> followers;  // move with the fields, keep their width
};

// The first label of an entry is the column's yardstick: the shortfall is measured against its
// design width, and the whole entry is skipped if the form does not define it.
const TextColumn kTextColumns[] = {
    {{"lblBusinessEntityType", "lblBusinessEntityDepot", "lblTitle", "lblProductImport", "lblTender",
      "lblDateDocument"},
     {"cboBusinessEntity", "cboDepotFrom", "cboFinancialEntity", "cboBusinessEntityDepot", "txtTitle",
      "picPeriodFromTo", "cboProductImport", "cboTender", "dtpDateDocument"},
     {}},
    {{"lblSalesRep", "lblDepot", "lblCostCenter", "lblStatusExtra", "lblProject", "lblCampaign", "lblVehicle",
      "lblZone", "lblCustomCbo", "lblDateDelivery"},
     {"cboSalesRep", "cboDepot", "cboCostCenter", "cboStatusExtra", "cboProject", "cboCampaign", "cboVehicle",
      "cboZone", "cboCustom", "dtpDateDelivery"},
     {}},
    {{"lblDateFrom"}, {"dtpDateFrom"}, {}},
    {{"lblDateTo"}, {"dtpDateTo"}, {}},
    {{"lblDateDocDelivery", "lblCurrency", "lblPaymentTerms", "lblLegend", "lblUsoCFDIReceptor", "lblPaymentCondition",
      "lblFormaDePago", "lblTransportedBy"},
     {"dtpDateDocDelivery", "cboCurrency", "cboPaymentTerms", "txtLegend", "cboUsoCFDIReceptor", "cboPaymentCondition",
      "cboFormaDePago", "cboTransportedBy"},
     {}},
    {{"lblCurrencyRate", "lblLanguage"}, {"txtCurrencyRate", "cboLanguage"}, {}},
    {{"lblCustomerReference", "lblCustom1"}, {"txtCustomerReference", "txtCustom1"}, {}},
    {{"Label14", "lblLabelIEPS", "lblDiscountLineLabel", "lblLabelSubtotalConDescuento", "lblLabelTax",
      "lblLabelRetention", "lblLabelTotal"},
     {"lblSubTotal", "lblIEPS", "lblDiscountLine", "lblSubtotalconDescuento", "lblTax", "lblRetention", "lblTotal"},
     {"imgIEPS", "imgDiscountLine", "imgTax", "imgRetention"}},
    {{"lblPaidLabel", "lblBalanceLabel"}, {"lblPaid", "lblBalance"}, {}},
};

// The footer's counters: their captions and their values, one row each.
constexpr const char* kCounterLabels[] = {"lblCost(0)", "lblVolume(0)", "lblUnits(0)"};
constexpr const char* kCounterValues[] = {"lblCost(1)", "lblVolume(1)", "lblUnits(1)"};

void fitColumn(EditorControls& c, const TextColumn& column) {
    const EditorFormControl* label = editorFormControl(*column.labels.begin());
    if (!label) return;
    std::int32_t needed = 0;
    for (const char* name : column.labels)
        if (c.has(name) && c.visible(name)) needed = std::max(needed, c.at(name).TextWidth);
    // One shift serves the whole column, so fields stay aligned even beside short labels. With a
    // design width of 1200 and a widest visible text of 1500, extra is 300; texts that fit give 0,
    // so a column never gets narrower than designed.
    const std::int32_t extra = std::max(0, needed - label->width);
    for (const char* name : column.labels)
        if (const EditorFormControl* design = editorFormControl(name); design && c.has(name))
            c.at(name).Width = design->width + extra;
    for (const char* name : column.fields) {
        const EditorFormControl* design = editorFormControl(name);
        if (!design || !c.has(name)) continue;
        EditorControl& field = c.at(name);
        // The right edge has to be taken before Left changes. With extra 300, a field at 1300 and
        // 2000 wide ends at 3300, so it moves to 1600 and shrinks to 1700; a shift past the edge
        // gives width 0, not a negative one.
        const std::int32_t right = field.Left + field.Width;
        field.Left = design->left + extra;
        field.Width = std::max(0, right - field.Left);
    }
    for (const char* name : column.followers)
        if (const EditorFormControl* design = editorFormControl(name); design && c.has(name))
            c.at(name).Left = design->left + extra;
}

void fitCounters(EditorControls& c) {
    const EditorFormControl* footerDesign = editorFormControl("picFooter");
    const EditorFormControl* labelDesign = editorFormControl(kCounterLabels[0]);
    const EditorFormControl* valueDesign = editorFormControl(kCounterValues[0]);
    if (!footerDesign || !labelDesign || !valueDesign || !c.has("picFooter")) return;
    // Margin and gap come from the first counter's design and are kept at any footer width. With
    // margin 100, gap 100, footer width 9000, value width 1200 and label width 1000, values start
    // at 7700 and labels at 6600.
    const std::int32_t margin = footerDesign->width - (valueDesign->left + valueDesign->width);
    const std::int32_t gap = valueDesign->left - (labelDesign->left + labelDesign->width);
    std::int32_t labelWidth = labelDesign->width, valueWidth = valueDesign->width;
    bool shown = false;
    for (std::size_t i = 0; i < std::size(kCounterLabels); ++i) {
        if (!c.has(kCounterLabels[i]) || !c.visible(kCounterLabels[i])) continue;
        shown = true;
        // All rows share the widest label and the widest value so that they line up; hidden rows
        // do not widen them. A label that exists needs its value control too, as that one is
        // fetched without a check.
        labelWidth = std::max(labelWidth, c.at(kCounterLabels[i]).TextWidth);
        valueWidth = std::max(valueWidth, c.at(kCounterValues[i]).TextWidth);
    }
    const std::int32_t valueLeft = c.at("picFooter").Width - margin - valueWidth;
    const std::int32_t labelLeft = valueLeft - gap - labelWidth;
    // Hidden counters are placed as well, so they already stand in line when shown later.
    for (std::size_t i = 0; i < std::size(kCounterLabels); ++i) {
        if (!c.has(kCounterLabels[i])) continue;
        EditorControl& label = c.at(kCounterLabels[i]);
        EditorControl& value = c.at(kCounterValues[i]);
        label.Left = labelLeft;
        label.Width = labelWidth;
        value.Left = valueLeft;
        value.Width = valueWidth;
    }
    // The fields beside the counters end before them, as the form leaves them apart.
    const EditorFormControl* rateButton = editorFormControl("cmdCurrencyRate");
    const EditorFormControl* language = editorFormControl("cboLanguage");
    if (!rateButton || !language || !c.has("cmdCurrencyRate")) return;
    // The design distance between rate button and counter labels is kept as the labels move left.
    // With no counter shown, the limit is the footer's right edge.
    const std::int32_t apart = labelDesign->left - (rateButton->left + rateButton->width);
    const std::int32_t limit = shown ? labelLeft - apart : c.at("picFooter").Width;
    EditorControl& button = c.at("cmdCurrencyRate");
    // The button moves left only when the limit forces it, and the rate field is then stretched or
    // cut to end exactly where the button begins.
    button.Left = std::min(rateButton->left, limit - button.Width);
    EditorControl& rate = c.at("txtCurrencyRate");
    rate.Width = std::max(0, button.Left - rate.Left);
    EditorControl& languages = c.at("cboLanguage");
    // Measured from the design's right edge rather than the current one, so a field cut by an
    // earlier run widens again once the counters need less room.
    languages.Width = std::max(0, std::min(language->left + language->width, limit) - languages.Left);
    // So do the footer's whole-width rows that stand at the counters' height.
    std::int32_t countersBottom = 0;
    for (const char* name : kCounterLabels)
        if (c.has(name) && c.visible(name))
            countersBottom = std::max(countersBottom, c.at(name).Top + c.at(name).Height);
    // Only rows that start above the lowest visible counter's bottom are cut; lower ones keep
    // their design edge. With no counter visible countersBottom is 0 and the limit does not apply
    // to rows at 0 or below.
    for (const char* name : {"txtLegend", "cboUsoCFDIReceptor", "cboPaymentCondition", "cboFormaDePago"}) {
        const EditorFormControl* design = editorFormControl(name);
        if (!design || !c.has(name)) continue;
        EditorControl& field = c.at(name);
        const std::int32_t right =
            field.Top < countersBottom ? std::min(design->left + design->width, limit) : design->left + design->width;
        field.Width = std::max(0, right - field.Left);
    }
}

}  // namespace

void FitTexts(EditorControls& c) {
    for (const TextColumn& column : kTextColumns) fitColumn(c, column);
    fitCounters(c);
}

}  // namespace editor
