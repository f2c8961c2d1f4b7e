// The editor's conversions of the stored document: into an invoice, a sale or purchase, an order,
// a purchase order, a quotation or an opportunity, and a globalized document into its customer
// credit note. The window's and the editor's values are handed to the Qt-free conversions
// (CopyToInvoice, CopyToSale, CopyToQuote, CopyToPurchaseOrder, GenerateCreditNote) with the
// library's folio service, document windows, stamping and counterpart documents. The hand-overs:
// an order to the delivery generator, and the editor's part of the unsaved copy of the document.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class ConversionsController : public QObject {
public:
    ConversionsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    void CopyToInvoice();
    void CopyToSale();
    void CopyToOrder();
    void CopyToQuote();
    void CopyToOpportunity();
    void GenerateCreditNote();
    void CopyToPurchaseOrder();
    // Hands the order to the delivery generator with the chosen depot and representative.
    void GenerateDocumentDelivery();
    // The editor's part of the unsaved copy of the open document.
    void ClearDataForDocumentCopy();

private:
    // The delivery date the logistics tabs propose for an order time, while the panel lives.
    std::function<std::string(double)> deliveryDate();

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    // Left by the conversion to invoice: the document the open one came from (itself when it
    // came from none) and the CFDi form-of-payment codes of the party's default account.
    std::int32_t parentDocumentID_ = 0;
    std::string cfdFormOfPaymentCodes_;
};

}  // namespace editor
