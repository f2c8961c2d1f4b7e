/*
 * Turns a list of document ids into one filter for DeletePaymentSQL and offers that as a service.
 */
#include "finance/DeleteDocumentPayments.h"

#include "finance/DeletePaymentSQL.h"
#include "host/IdList.h"
#include "model/Services.h"
#include "model/services/DocumentPaymentsService.h"

namespace finance {

void DeleteDocumentPayments(const std::string& ids) {
    const std::vector<std::int32_t> list = document::ParseIdList(ids);
    // Without this an empty list would build "IN()", which is not a valid filter.
    if (list.empty()) return;
    DeletePaymentSQL("DocumentID IN(" + document::JoinIds(list) + ")", "Document.modMain.DeleteDocumentPayments");
}

namespace {

class DocumentPaymentsProvider final : public DocumentPaymentsService {
public:
    // The qualified name is needed: unqualified, the method would call itself.
    void DeleteDocumentPayments(const std::string& ids) override { finance::DeleteDocumentPayments(ids); }
};

}  // namespace

void installDeleteDocumentPayments() {
    document::services().set<DocumentPaymentsService>(std::make_shared<DocumentPaymentsProvider>());
}

}  // namespace finance
