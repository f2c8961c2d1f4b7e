/*
 * Prepares the tax or retention detail for display: taxDetailLinesOf copies the document's lines
 * and totals one kind, and buildTaxDetailView turns them into formatted rows. Both must be given
 * the same taxType, where 1 means taxes and another value retentions.
 */
#include "model/TaxDetailView.h"

#include "model/EngineAccess.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace model {

std::string taxDetailCaption(std::int16_t taxType) {
    return taxType == 1 ? "Detalle de impuestos" : "Detalle de retenciones";
}

TaxDetailView buildTaxDetailView(const TaxDetailLines& details, std::int16_t taxType,
                                 const std::function<std::string(double)>& format) {
    TaxDetailView view;
    view.Caption = taxDetailCaption(taxType);
    // Without lines the view has its caption alone, and TotalText stays empty.
    if (details.Lines.empty()) return view;
    const bool withheld = taxType != 1;
    for (const TaxDetailLine& line : details.Lines)
        if (line.Amount > 0 && line.Retention == withheld)
            view.Rows.push_back({"ID" + line.Key, line.Name, format(line.Amount)});
    // The total comes from the details, not from the rows shown, so it also covers lines whose
    // amount is not above zero.
    view.TotalText = format(details.Total);
    return view;
}

TaxDetailLines taxDetailLinesOf(const clsDocumentTaxDetails& list, std::int16_t taxType) {
    TaxDetailLines out;
    const bool withheld = taxType != 1;
    for (const auto& line : list) {
        out.Lines.push_back({line->Key, line->TaxName, line->Retention, line->Amount});
        // Lines of both kinds are copied but one kind is summed: a tax of 16 and a retention of 10
        // give 16 for type 1.
        if (line->Retention == withheld) out.Total += line->Amount;
    }
    return out;
}

std::string formatInDefaultCurrency(double amount) {
    engine::Engine& eng = currentEngine();
    const std::int32_t currency =
        rt::CLng(engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue("CurrencyID")))));
    return eng.FormatCurrency(amount, currency);
}

}  // namespace model
