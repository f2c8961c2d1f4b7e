// The payment links of documents, as the other areas remove them.
#pragma once

#include <string>

namespace finance {

class DocumentPaymentsService {
public:
    virtual ~DocumentPaymentsService() = default;
    // Soft-deletes the payment links of the listed documents.
    virtual void DeleteDocumentPayments(const std::string& ids) = 0;
};

}  // namespace finance
