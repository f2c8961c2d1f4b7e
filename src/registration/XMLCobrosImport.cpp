/*
 * Turns a list of file records into loaded receipts, gives their values as display text and hands
 * chosen receipts to ProcessXML for booking. load comes first, because the row and import methods
 * look receipts up by key in the collection it fills. That collection is the one state they share,
 * and each load replaces it. Outcomes reach the user through message boxes, with an exclamation as
 * soon as one receipt fails.
 */
#include "registration/XMLCobrosImport.h"

#include <algorithm>

#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/ui/MessageService.h"
#include "registration/ProcessXML.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace registration {

namespace {

constexpr const char* kReceiptsImportedTitle = "Importación XML de cobro";

std::string standardAmount(double amount) { return rt::Format(rt::Variant(amount), "Standard"); }
std::string mediumDate(const rt::Variant& date) { return rt::Format(date, "Medium Date"); }

}  // namespace

XMLCobrosImport::XMLCobrosImport() : receipts_(std::make_shared<clsXMLCobros>()) {}

// Starts from a new collection, so keys returned by an earlier load hold good only if this one
// loads them again.
std::vector<std::string> XMLCobrosImport::load(const model::clsDocuments& XMLFiles) {
    receipts_ = std::make_shared<clsXMLCobros>();
    std::vector<std::string> listed;
    for (const auto& file : XMLFiles) {
        const std::string& name = file->XMLFileName;
        // Tested before Add because the collection raises an error on a key it already holds,
        // which would end the whole listing instead of skipping one file.
        const bool held =
            std::any_of(receipts_->begin(), receipts_->end(), [&](const auto& r) { return rt::iequals(r->Key, name); });
        if (held) {
            // Another file of the same name in other letter case: its receipt could not be told apart.
            ui::showExclamation("El archivo " + name + " se llama como otro de la carpeta; no se lista.",
                                kReceiptsImportedTitle);
            continue;
        }
        // The receipt is added first because LoadXML finds its file through the Key that Add sets.
        // One that fails is taken out again, so the collection and the returned names stay in
        // step.
        if (receipts_->Add(name)->LoadXML())
            listed.push_back(name);
        else
            receipts_->Remove(rt::Variant(name));
    }
    return listed;
}

std::vector<std::string> XMLCobrosImport::receiptRow(const clsXMLCobro& receipt) {
    return {mediumDate(receipt.Fecha), receipt.EmisorNombre, standardAmount(receipt.Total), receipt.Moneda,
            receipt.Referencia,        receipt.CodigoRastreo};
}

// The last column is the applied amount times the exchange rate: 100 applied at 18.5 is shown as
// 1850. A concept without a rate keeps 0 there, and the product is 0 too.
std::vector<std::string> XMLCobrosImport::conceptRow(const clsXMLCobroItem& item) {
    return {mediumDate(item.Fecha),
            item.Serie + item.Folio,
            standardAmount(item.MontoDocumento),
            item.DivisaDocumento,
            standardAmount(item.MontoAplicado),
            item.DivisaMontoAplicado,
            rt::CStr(rt::Variant(item.TipoDeCambio)),
            standardAmount(item.MontoAplicado * item.TipoDeCambio)};
}

// A key that is not held raises an error from Item; a receipt without concepts gives an empty
// list.
std::vector<std::vector<std::string>> XMLCobrosImport::conceptRows(const std::string& key) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& item : *receipts_->Item(rt::Variant(key))->XMLCobroItems()) rows.push_back(conceptRow(*item));
    return rows;
}

void XMLCobrosImport::importSelected(const std::string& key) {
    if (ProcessXML(*receipts_, key) == ReceiptBooking::Failed)
        ui::showExclamation("El XML " + key + " no se importó.", kReceiptsImportedTitle);
    else
        ui::showInfo("XML Importado", kReceiptsImportedTitle);
}

void XMLCobrosImport::importAll(const std::vector<std::string>& keys) {
    int booked = 0;
    int failed = 0;
    // The conditional picks which counter the 1 is added to. Every outcome other than Failed
    // counts as booked.
    for (const std::string& key : keys) (ProcessXML(*receipts_, key) == ReceiptBooking::Failed ? failed : booked) += 1;
    const std::string text = importedText(booked, failed);
    if (failed > 0)
        ui::showExclamation(text, kReceiptsImportedTitle);
    else
        ui::showInfo(text, kReceiptsImportedTitle);
}

// With 3 booked and 1 failed the text is "3 XML importados", a line break and "1 XML no se
// importaron"; with no failures the second line is left out.
std::string XMLCobrosImport::importedText(int booked, int failed) {
    std::string text = std::to_string(booked) + " XML importados";
    if (failed > 0) text += "\r\n" + std::to_string(failed) + " XML no se importaron";
    return text;
}

}  // namespace registration
