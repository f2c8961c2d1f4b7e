// What the editor panel asks of areas that are not part of it: the delivery tools' products to
// deliver and rack status of a document, the line comments dialog and the payments of a save. Each is a typed service
// (model/Services.h) that its area installs; while one is missing the editor answers as described.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/AffectPaymentOnSave.h"
#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace editor {

// The products to deliver of a document. Without it the delivered badge shows the stored status.
class DeliverItemsService {
public:
    virtual ~DeliverItemsService() = default;
    // (ordered, delivered) quantities of the document's products, from its lines.
    virtual std::vector<std::pair<double, double>> DeliverItems(std::int32_t DocumentID,
                                                                const model::clsDocumentItems& lines) = 0;
    // The deliverable items themselves (a late-bound list: Item, Count, ...) with their
    // quantities, rebuilt in one pass. A source that gives only quantities answers no list.
    struct Refreshed {
        rt::ObjectRef items;
        std::vector<std::pair<double, double>> quantities;
    };
    virtual Refreshed RefreshDeliverItems(std::int32_t DocumentID, const model::clsDocumentItems& lines) {
        return {nullptr, DeliverItems(DocumentID, lines)};
    }
};

// The rack status of a document. Without it the save leaves StatusRackID as it is.
class RackStatusService {
public:
    virtual ~RackStatusService() = default;
    // The rack status of the document's lines of one sign (1 or -1).
    virtual std::int16_t RackStatus(std::int32_t DocumentID, std::int16_t sign) = 0;
};

// The line comments dialog. Without it the double-click on Comments changes nothing.
class CommentsDialogService {
public:
    virtual ~CommentsDialogService() = default;
    // True with the edited text unless the user cancelled.
    virtual bool EditComments(std::string& comments) = 0;
};

// The payment operations a save makes for the lines of an expense document, as the expense
// documents install them. Without it the editor records them with its own.
class PaymentOnSaveService {
public:
    virtual ~PaymentOnSaveService() = default;
    // Finds or adds the document's operation of that line and partiality and fills it.
    virtual void AffectPayment(std::int32_t DocumentID, const LinePayment& payment) = 0;
    // Retires the document's paid-on-save operations whose keys are not among `paid`.
    virtual void RemoveOtherPayments(std::int32_t DocumentID, const std::vector<PaymentKey>& paid) = 0;
};

}  // namespace editor
