/*
 * Fills the two print tables from a voucher held in memory: one row per item for an invoice, one
 * per related document for a payment, with the voucher's header repeated in each row. A row is
 * built as an ordered list of column names and values: headerColumns starts it afresh, the other
 * helpers append or replace columns, and insertRow writes it. The order matters, because the
 * INSERT text is built from the first row and reused for the rest. The catalogue cache and the
 * INSERT text live for one print call.
 */
#include "cfdi/CFDIPrintRows.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "cfdi/PrintedAmounts.h"
#include "cfdi/TaxLineText.h"
#include "model/CfdiVerification.h"
#include "model/SatCancellationState.h"
#include "model/clsDoctoRelacionado.h"
#include "model/clsDoctoRelacionados.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/report/ReportTemplate.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace cfdi {

namespace {

using PrintColumns = std::vector<std::pair<const char*, rt::Variant>>;

rt::Variant printNullWhenEmpty(const std::string& text) {
    return text.empty() ? rt::Variant::null() : rt::Variant(text);
}
// The limit counts characters, not bytes, so accented text keeps as many letters as plain text.
rt::Variant printCut(const std::string& text, std::size_t n) {
    return text.empty() ? rt::Variant::null() : rt::Variant(firstCharacters(text, n));
}
// Written only when not empty (an unwritten column stays Null, as a new row has it).
rt::Variant whenNotEmpty(const std::string& text) { return printNullWhenEmpty(text); }

// "YYYY-MM-DD HH:NN:SS" of a date value; a value never set is the zero date.
std::string printDateText(const rt::Variant& value) {
    // Stays 0 for Null or Empty, so the issue date is written as a text in every case; stampedOn
    // below gives Null instead.
    double d = 0;
    if (!value.isNull() && !value.isEmpty()) engine::readNumber(value, d);
    return rt::isoDateTime(d);
}

rt::Variant stampedOn(const rt::Variant& value) {
    double d = 0;
    if (value.isNull() || value.isEmpty() || !engine::readNumber(value, d) || d == 0) return rt::Variant::null();
    return rt::Variant(rt::isoDateTime(d));
}

// What the printed invoice shows a customer: the series, the issuer's address, the amounts as
// money, the total in words and the currency with its rate when it is not the peso.
void customerTexts(PrintColumns& c, const model::clsDocument& r) {
    // The parts join with single spaces: "Juárez", "12" and "3" give "Juárez 12 int. 3", and an
    // interior number alone gives "int. 3".
    std::string street = r.DireccionCalle;
    if (!r.DireccionNoExterior.empty()) street += (street.empty() ? "" : " ") + r.DireccionNoExterior;
    if (!r.DireccionNoInterior.empty()) street += (street.empty() ? "int. " : " int. ") + r.DireccionNoInterior;
    const std::string zip = r.DireccionCodigoPostal.empty() ? "" : "C.P. " + r.DireccionCodigoPostal;
    // A voucher without a currency counts as pesos, here and in the total in words.
    const bool peso = r.Moneda.empty() || r.Moneda == "MXN";
    const double total = model::voucherTotalOf(r);
    std::string currency = r.Moneda.empty() ? std::string("MXN") : r.Moneda;
    // "USD" at 17.25 prints "USD, tipo de cambio 17.2500"; a rate of 0 leaves the code alone.
    if (!peso && r.Rate > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.4f", r.Rate);
        currency += ", tipo de cambio " + std::string(rate);
    }
    // Appended without a check for names already present, so none of these may be in the header
    // columns: a name listed twice would appear twice in the INSERT.
    c.insert(c.end(),
             {{"Serie", printNullWhenEmpty(r.FolioPrefix)},
              {"DomicilioEmisor", printNullWhenEmpty(JoinPresent({street, r.DireccionColonia, r.DireccionMunicipio,
                                                                  r.DireccionEstado, r.DireccionPais, zip}))},
              {"ImporteSubTotal", rt::Variant(MoneyText(r.SubTotal))},
              {"ImporteDescuento", rt::Variant(MoneyText(r.TotalDiscount))},
              {"ImporteTrasladados", rt::Variant(MoneyText(r.TotalTax))},
              {"ImporteRetenidos", rt::Variant(MoneyText(r.TotalRetention))},
              {"ImporteLocalesTrasladados", rt::Variant(MoneyText(r.ImpuestosLocalesTrasladados))},
              {"ImporteLocalesRetenidos", rt::Variant(MoneyText(r.ImpuestosLocalesRetenidos))},
              {"ImporteTotal", rt::Variant(MoneyText(total))},
              {"ImporteConLetra", rt::Variant(AmountInWords(total, peso ? std::string("MXN") : r.Moneda))},
              {"MonedaTipoCambio", rt::Variant(currency)}});
}

// The SAT catalogue descriptions, each code looked up once per print.
class PrintCatalogue {
public:
    // Keeps a reference to the data layer, which must outlive the catalogue.
    explicit PrintCatalogue(engine::DataLayer& db) : db_(db) {}
    rt::Variant value(const char* view, const std::string& code) {
        // The separator keeps view and code apart, so that two different pairs cannot run together
        // into the same key.
        const std::string key = std::string(view) + "\x1f" + code;
        // A plain search in order: a print asks for few distinct codes, since its rows share one
        // voucher header.
        for (const auto& [k, v] : seen_)
            if (k == key) return v;
        rt::Variant v = db_.DLookup("Value", view, "Clave=?", {rt::Variant(code)});
        // The result is kept whatever it is, so a code the view lacks is not looked up again for
        // the next row either.
        seen_.emplace_back(key, v);
        return v;
    }

private:
    engine::DataLayer& db_;
    std::vector<std::pair<std::string, rt::Variant>> seen_;
};

// A code with the SAT's name for it ("01 - Efectivo"); the code as read when the catalogue lacks it.
rt::Variant catalogueName(PrintCatalogue& catalogue, const char* view, const std::string& code) {
    const rt::Variant name = catalogue.value(view, code);
    return name.isNull() || name.isEmpty() ? rt::Variant(code) : name;
}

// A payment's date as the page shows its dates ("2026-12-17"), with its time only when it has
// one ("2026-12-17 12:30:00"); a text that is not a date stays as read.
std::string paymentDateText(const std::string& text) {
    // Only the length and the two hyphens are tested, not whether the digits form a real date.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return text;
    // The character between date and time is skipped: "2026-12-17T12:30:00" gives "2026-12-17
    // 12:30:00". A text of 10 to 18 characters has no full time and keeps its date alone.
    std::string time = text.size() >= 19 ? text.substr(11, 8) : std::string();
    if (time == "00:00:00") time.clear();
    return text.substr(0, 10) + (time.empty() ? "" : " " + time);
}

// Table A of both print tables: the voucher's header, parties, stamp and taxes.
void headerColumns(PrintColumns& c, std::int32_t id, const model::clsDocument& r) {
    // Assigns the whole list, which drops the previous row's columns. It must therefore run first
    // for each row, before a helper appends or replaces anything.
    c = {{"ID", rt::Variant(id)},
         {"FechaEmision", rt::Variant(printDateText(r.FechaEmision))},
         {"Total", rt::Variant(model::voucherTotalOf(r))},
         {"Descuento", rt::Variant(r.TotalDiscount)},
         {"SubTotal", rt::Variant(r.SubTotal)},
         {"TipoCambio", rt::Variant(r.Rate)},
         {"Moneda", printNullWhenEmpty(r.Moneda)},
         {"FormaDePago", printCut(r.FormaDePago, 50)},
         {"Folio", printNullWhenEmpty(r.Folio)},
         {"RegimenFiscal", printNullWhenEmpty(r.RegimenFiscal)},
         {"LugarExpedicion", printNullWhenEmpty(r.LugarExpedicion)},
         {"MetodoDePago", printCut(r.MetodoDePago, 50)},
         {"SelloDigitalEmisor", printNullWhenEmpty(r.SelloDigitalEmisor)},
         {"NoCertificadoEmisor", printNullWhenEmpty(r.NoCertificadoEmisor)},
         {"RazonSocialReceptor", printNullWhenEmpty(r.RazonSocialReceptor)},
         {"NoCertificadoSAT", printNullWhenEmpty(r.noCertificadoSAT)},
         {"SelloDigitalSAT", printNullWhenEmpty(r.selloSAT)},
         {"SelloCFD", printNullWhenEmpty(r.selloCFD)},
         {"CadenaOriginal", printNullWhenEmpty(r.CadenaOriginal)},
         {"RFCEmisor", rt::Variant(r.RFCEmisor)},
         {"RazonSocial", printNullWhenEmpty(r.RazonSocialEmisor)},
         {"Pais", printNullWhenEmpty(r.DireccionPais)},
         {"Calle", printCut(r.DireccionCalle, 255)},
         {"Estado", printCut(r.DireccionEstado, 50)},
         {"Colonia", printCut(r.DireccionColonia, 255)},
         {"Municipio", printCut(r.DireccionMunicipio, 255)},
         {"NoExterior", printCut(r.DireccionNoExterior, 50)},
         {"NoInterior", printCut(r.DireccionNoInterior, 50)},
         {"CodigoPostal", printCut(r.DireccionCodigoPostal, 50)},
         {"RFCReceptor", rt::Variant(r.RFCReceptor)},
         {"ReceptorPais", printNullWhenEmpty(r.ReceptorPais)},
         {"ReceptorCalle", printCut(r.ReceptorCalle, 255)},
         {"ReceptorEstado", printCut(r.ReceptorEstado, 50)},
         {"ReceptorColonia", printCut(r.ReceptorColonia, 255)},
         {"ReceptorMunicipio", printCut(r.ReceptorMunicipio, 255)},
         {"ReceptorNoExterior", printCut(r.ReceptorNoExterior, 50)},
         {"ReceptorNoInterior", printCut(r.ReceptorNoInterior, 50)},
         {"ReceptorCodigoPostal", printCut(r.ReceptorCodigoPostal, 50)},
         {"UUID", printNullWhenEmpty(r.UUID)},
         // A voucher not stamped (a draft) has no certification date.
         {"FechaCertificacion", stampedOn(r.FechaTimbrado)},
         {"TotalImpuestosTrasladados", rt::Variant(r.TotalTax)},
         {"TotalImpuestosRetenidos", rt::Variant(r.TotalRetention)},
         {"ImpuestosLocalesRetenidos", rt::Variant(r.ImpuestosLocalesRetenidos)},
         {"ImpuestosLocalesTrasladados", rt::Variant(r.ImpuestosLocalesTrasladados)},
         {"IVA0", rt::Variant(r.IVA0)},
         {"IVA16", rt::Variant(r.IVA16)},
         {"IEPS", rt::Variant(r.IEPS)},
         {"IVARetenido", rt::Variant(r.IVARetenido)},
         {"ISRRetenido", rt::Variant(r.ISRRetenido)}};
}

// Replaces the value where the column already stands and appends it only when absent. This keeps
// each name once in the INSERT and leaves the column order unchanged, which insertRow relies on.
void setPrintColumn(PrintColumns& c, const char* name, rt::Variant value) {
    for (auto& [n, v] : c)
        if (std::string_view(n) == name) {
            v = std::move(value);
            return;
        }
    c.emplace_back(name, std::move(value));
}

// The 3.3 columns both tables share (table B of the payment table, the second table of the
// invoice table), in their order.
void version33Columns(PrintColumns& c, model::clsDocument& r, PrintCatalogue& catalogue) {
    // Replaces the code headerColumns wrote with the catalogue's value. Unlike catalogueName, it
    // does not fall back to the code when the view lacks it.
    if (!r.RegimenFiscal.empty())
        setPrintColumn(c, "RegimenFiscal", catalogue.value("vwcboAnexo20v33_RegimenFiscal", r.RegimenFiscal));
    // Residence and tax registration number go together: "USA" writes both, while "MEX" or an
    // empty residence leaves both Null.
    const bool foreign = !r.ReceptorResidenciaFiscal.empty() && r.ReceptorResidenciaFiscal != "MEX";
    setPrintColumn(c, "ResidenciaFiscal", foreign ? rt::Variant(r.ReceptorResidenciaFiscal) : rt::Variant::null());
    setPrintColumn(c, "NumRegIdTrib", foreign ? rt::Variant(r.ReceptorNumRegIdTrib) : rt::Variant::null());
    setPrintColumn(c, "UsoCFDI",
                   r.ReceptorUsoCFDI.empty() ? rt::Variant::null()
                                             : catalogue.value("vwcboAnexo20v33_UsoCFDI", r.ReceptorUsoCFDI));
}

// Runs after headerColumns, whose payment method and form it replaces with catalogue values. An
// empty MetodoDePago keeps the Null already there.
void closingColumns(PrintColumns& c, model::clsDocument& r, PrintCatalogue& catalogue) {
    setPrintColumn(c, "CondicionDePago", whenNotEmpty(r.CondicionesDePago));
    if (!r.MetodoDePago.empty())
        setPrintColumn(c, "MetodoDePago", catalogue.value("vwcboAnexo20v33_MetodoDePago", r.MetodoDePago));
    // Changes the record itself, not just the row: the caller's voucher holds "99" after the
    // print, and the later rows start from it.
    if (r.FormaDePago.empty()) r.FormaDePago = "99";
    setPrintColumn(c, "FormaDePago", catalogue.value("vwcboAnexo20v33_FormaPago", r.FormaDePago));
    const bool related = !r.CfdiRelacionadosTipoRelacion.empty();
    setPrintColumn(c, "CfdiRelacionadosTipoRelacion",
                   related ? catalogue.value("vwcboAnexo20v33_TipoRelacion", r.CfdiRelacionadosTipoRelacion)
                           : rt::Variant::null());
    // A relation type without related vouchers still prints its type; the list of UUIDs is then
    // Null.
    std::optional<std::string> list = related ? relatedUUIDList(r) : std::nullopt;
    setPrintColumn(c, "CfdiRelacionadosUUID", list ? rt::Variant(*list) : rt::Variant::null());
}

// One INSERT text per column set, so the data layer keeps one prepared statement for the print.
void insertRow(engine::DataLayer& db, const char* table, const PrintColumns& c, std::string& sql) {
    // Built once, from the first row given with this `sql`. Later rows must bring the same columns
    // in the same order, because their values are bound by position alone. Column sets that differ
    // need a string of their own.
    if (sql.empty()) {
        std::string names;
        std::string marks;
        for (const auto& [name, value] : c) {
            names += names.empty() ? "" : ", ";
            names += name;
            marks += marks.empty() ? "?" : ", ?";
        }
        // Table and column names are joined into the text and so must be constants of the code;
        // the values go as parameters.
        sql = std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")";
    }
    engine::Params params;
    params.reserve(c.size());
    for (const auto& [name, value] : c) params.push_back(value);
    db.ExecuteNonQuery(sql, params);
}

}  // namespace

// Counts UTF-8 characters and cuts only where one begins, so a letter of several bytes is never
// split. For "año" and n = 2, the byte of "o" is reached with the count at 2, and the three bytes
// of "añ" are returned. A text of n characters or fewer comes back whole.
std::string firstCharacters(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == n) return std::string(text.substr(0, i));
        ++count;
    }
    return std::string(text);
}

// Carries the image inside the text, so the page needs no separate file. The prefix holds only as
// long as GetQRCode gives a PNG in base64.
std::string qrDataUri(model::clsDocument& record) { return "data:image/png;base64," + record.GetQRCode(); }

// Joins the UUIDs as markup, at most 255 characters in all. With UUIDs of 36 characters, six take
// 6 × 36 + 5 × 4 = 236 and fit; seven take 276, so the text is cut to 250, which keeps six and the
// first ten characters of the seventh, and "..." brings it to 253.
std::optional<std::string> relatedUUIDList(const model::clsDocument& record) {
    // A record whose related list is missing or of another class gives no list, just like an empty
    // one.
    auto related = std::dynamic_pointer_cast<model::clsDocuments>(record.CfdiRelacionados);
    if (!related || related->Count() == 0) return std::nullopt;
    std::string list;
    for (const auto& r : *related) {
        if (!list.empty()) list += "<br>";
        list += report::htmlEscape(r->UUID);
    }
    // Measured on the finished markup, so each "<br>" counts four and an escaped character counts
    // its whole entity.
    std::size_t characters = 0;
    for (const char ch : list)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++characters;
    if (characters <= 255) return list;
    std::string cut = firstCharacters(list, 250);
    // The cut may not leave half a "<br>" or half an entity, which the page would read as markup.
    const std::size_t lt = cut.rfind('<');
    // Only the last tag can be incomplete, since the cut removes the end alone: a text ending in
    // "<b" loses those two characters.
    if (lt != std::string::npos && cut.find('>', lt) == std::string::npos) cut.erase(lt);
    const std::size_t amp = cut.rfind('&');
    // The same for an entity: a trailing "&am" has no ";" after it and goes, while a complete
    // "&amp;" stays.
    if (amp != std::string::npos && cut.find(';', amp) == std::string::npos) cut.erase(amp);
    return cut + "...";
}

int writeInvoicePrintRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& record,
                          const std::string& qr) {
    // Clears the rows of an earlier print of this voucher first, so that printing again does not
    // double them. A voucher without items ends with no rows and a result of 0.
    db.ExecuteNonQuery("DELETE FROM docDocumentCFDIPrintTMP WHERE ID=?", {rt::Variant(DocSATID)});
    PrintCatalogue catalogue(db);
    const bool v33 = record.Version == "3.3";
    std::string sql;
    int rows = 0;
    PrintColumns c;
    // The voucher's taxes and its cancellation state are the same in every row, so both are worked
    // out once before the loop.
    const std::optional<std::string> voucherTaxes = voucherTaxesHtml(record);
    const rt::Variant state = printNullWhenEmpty(model::PrintedCancellationState(db, record.UUID));
    for (const auto& item : *record.DocumentItems()) {
        headerColumns(c, DocSATID, record);
        c.emplace_back("EstadoCFDI", state);
        c.insert(c.end(), {{"DetailQuantity", rt::Variant(item->Quantity)},
                           {"DetailUnit", printNullWhenEmpty(item->Unit)},
                           {"DetailProductKey", printCut(item->ProductKey, 50)},
                           {"DetailDescription", printCut(item->Description, 255)},
                           {"DetailUnitPrice", rt::Variant(item->UnitPrice)},
                           {"DetailTotal", rt::Variant(item->Total)},
                           {"QR", rt::Variant(qr)}});
        customerTexts(c, record);
        c.insert(c.end(), {{"DetailImportePrecio", rt::Variant(PriceText(item->UnitPrice))},
                           {"DetailImporteDescuento", rt::Variant(MoneyText(item->Descuento))},
                           {"DetailImporte", rt::Variant(MoneyText(item->Total))}});
        // The same column set for every version: what a version does not write stays Null.
        for (const char* name :
             {"ResidenciaFiscal", "NumRegIdTrib", "UsoCFDI", "DetailClaveProdServ", "DetailClaveUnidad",
              "DetalleDescuento", "CondicionDePago", "CfdiRelacionadosTipoRelacion", "CfdiRelacionadosUUID"})
            c.emplace_back(name, rt::Variant::null());
        // Every tax line under its own code and rate, whatever the code.
        const std::optional<std::string> lineTaxes = conceptTaxesHtml(*item);
        // Null, not an empty text, when the item has no tax lines to show.
        c.emplace_back("DetailImpuestos", lineTaxes ? rt::Variant(*lineTaxes) : rt::Variant::null());
        c.emplace_back("DesgloseImpuestos", voucherTaxes ? rt::Variant(*voucherTaxes) : rt::Variant::null());
        // Replaces values in the placeholders added above, so the number and order of columns stay
        // as they were and one INSERT text serves all rows.
        if (v33) {
            version33Columns(c, record, catalogue);
            setPrintColumn(c, "DetailClaveProdServ", whenNotEmpty(item->ClaveProdServ));
            // Written even when empty, whereas an empty ClaveProdServ becomes Null.
            setPrintColumn(c, "DetailClaveUnidad", rt::Variant(item->ClaveUnidad));
            setPrintColumn(c, "DetalleDescuento", rt::Variant(item->Descuento));
            closingColumns(c, record, catalogue);
        }
        insertRow(db, "docDocumentCFDIPrintTMP", c, sql);
        ++rows;
    }
    return rows;
}

int writePaymentPrintRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& record,
                          const std::string& qr) {
    // Done before the related documents are examined, so a payment without such a list also loses
    // the rows of its earlier print and returns 0.
    db.ExecuteNonQuery("DELETE FROM docDocumentCFDIPagoPrintTMP WHERE ID=?", {rt::Variant(DocSATID)});
    auto related = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(record.DoctoRelacionados);
    if (!related) return 0;
    PrintCatalogue catalogue(db);
    const bool v33 = record.Version == "3.3";
    // The two versions write different column sets, so each has its own INSERT text. The version
    // cannot change between rows, so a call fills just one of them.
    std::string sql;
    std::string sqlOlder;
    int rows = 0;
    PrintColumns c;
    const rt::Variant state = printNullWhenEmpty(model::PrintedCancellationState(db, record.UUID));
    for (const auto& dr : *related) {
        headerColumns(c, DocSATID, record);
        c.emplace_back("QR", rt::Variant(qr));
        c.emplace_back("EstadoCFDI", state);
        if (v33) {
            // No placeholders are needed here: both helpers set the same columns for each row of a
            // voucher, whether a value is present or Null. The INSERT text from the first row
            // therefore fits the rest.
            version33Columns(c, record, catalogue);
            closingColumns(c, record, catalogue);
            // The payment's own fields repeat in each row; only the DR_ columns change with the
            // related document.
            c.insert(c.end(),
                     {{"Pago_FechaPago", whenNotEmpty(record.FechaPago)},
                      {"Pago_FormaDePagoP", whenNotEmpty(record.FormaDePagoP)},
                      {"Pago_MonedaP", whenNotEmpty(record.MonedaP)},
                      {"Pago_TipoCambioP", whenNotEmpty(record.TipoCambioP)},
                      {"Pago_Monto", whenNotEmpty(record.Monto)},
                      {"RfcEmisorCtaOrd", whenNotEmpty(record.RfcEmisorCtaOrd)},
                      {"RfcEmisorCtaBen", whenNotEmpty(record.RfcEmisorCtaBen)},
                      {"NomBancoOrdExt", whenNotEmpty(record.NomBancoOrdExt)},
                      {"CtaOrdenante", whenNotEmpty(record.CtaOrdenante)},
                      {"CtaBeneficiario", whenNotEmpty(record.CtaBeneficiario)},
                      {"Pago_NumOperacion", whenNotEmpty(record.NumOperacion)},
                      {"Pago_TipoCadPago",
                       rt::Variant(record.TipoCadPago.empty() ? std::string("00 - NO APLICA") : record.TipoCadPago)},
                      {"Pago_CertPago", whenNotEmpty(record.CertPago)},
                      {"Pago_CadPago", whenNotEmpty(record.CadPago)},
                      {"Pago_SelloPago", whenNotEmpty(record.SelloPago)},
                      {"DR_IdDocumento", whenNotEmpty(dr->IdDocumento)},
                      {"DR_Serie", whenNotEmpty(dr->Serie)},
                      {"DR_Folio", whenNotEmpty(dr->Folio)},
                      {"DR_MonedaDR", whenNotEmpty(dr->MonedaDR)},
                      {"DR_TipoCambioDR", rt::Variant(dr->TipoCambioDR)},
                      {"DR_MetodoDePagoDR", whenNotEmpty(dr->MetodoDePagoDR)},
                      {"DR_NumParcialidad", rt::Variant(dr->NumParcialidad)},
                      {"DR_ImpSaldoAnt", rt::Variant(dr->ImpSaldoAnt)},
                      {"DR_ImpPagado", rt::Variant(dr->ImpPagado)},
                      {"DR_ImpSaldoInsoluto", rt::Variant(dr->ImpSaldoInsoluto)}});
            // As a customer reads them: money, and no rate for a document in the payment's currency.
            double monto = 0;
            // The amount is held as text in the record and read as a number only for the money
            // format. An empty Monto leaves ImporteMonto Null, so it does not print as zero.
            engine::readNumber(std::string_view(record.Monto), monto);
            char rate[32];
            // Six decimals here against four for the voucher's own rate: 17.25 becomes
            // "17.250000". The text is used only when the rate is above 0.
            std::snprintf(rate, sizeof rate, "%.6f", dr->TipoCambioDR);
            // Appended directly, so these names must differ from all those above: FormaDePagoP,
            // with the catalogue's name, stands beside Pago_FormaDePagoP, which keeps the value as
            // read.
            c.insert(
                c.end(),
                {{"Serie", printNullWhenEmpty(record.FolioPrefix)},
                 {"FechaDePago", printNullWhenEmpty(paymentDateText(record.FechaPago))},
                 {"FormaDePagoP", record.FormaDePagoP.empty()
                                      ? rt::Variant::null()
                                      : catalogueName(catalogue, "vwcboAnexo20v33_FormaPago", record.FormaDePagoP)},
                 {"TipoCadenaPago",
                  record.TipoCadPago.empty()
                      ? rt::Variant::null()
                      : catalogueName(catalogue, "vwcboAnexo20v33_TipoCadenaPago", record.TipoCadPago)},
                 {"ImporteMonto", record.Monto.empty() ? rt::Variant::null() : rt::Variant(MoneyText(monto))},
                 {"DR_TipoCambio", dr->TipoCambioDR > 0 ? rt::Variant(std::string(rate)) : rt::Variant::null()},
                 {"DR_ImporteSaldoAnt", rt::Variant(MoneyText(dr->ImpSaldoAnt))},
                 {"DR_ImportePagado", rt::Variant(MoneyText(dr->ImpPagado))},
                 {"DR_ImporteSaldoInsoluto", rt::Variant(MoneyText(dr->ImpSaldoInsoluto))}});
            insertRow(db, "docDocumentCFDIPagoPrintTMP", c, sql);
        } else {
            // Older payments write table A alone.
            insertRow(db, "docDocumentCFDIPagoPrintTMP", c, sqlOlder);
        }
        // Counts rows of either version, so the result is the number of related documents written.
        ++rows;
    }
    return rows;
}

}  // namespace cfdi
