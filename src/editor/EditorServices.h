// What the editor panel asks of areas that are not part of it: the delivery tools' products to
// deliver and rack status of a document, and the line comments dialog. Each is a typed service
// (host/Services.h) that its area installs; while one is missing the editor answers as described.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace editor
