#include "DeleteDocumentPayments.h"

#include "DeletePaymentSQL.h"
#include "host/HostHooks.h"
#include "host/IdList.h"

namespace finance {

void DeleteDocumentPayments(const std::string& ids) {
    const std::vector<std::int32_t> list = document::ParseIdList(ids);
    if (list.empty()) return;
    DeletePaymentSQL("DocumentID IN(" + document::JoinIds(list) + ")", "Document.modMain.DeleteDocumentPayments");
}

void installDeleteDocumentPayments() { document::moduleProcedures().DeleteDocumentPayments = DeleteDocumentPayments; }

namespace {
// The window's Delete finds it as soon as the library is loaded.
const bool installedAtLoad = [] {
    installDeleteDocumentPayments();
    return true;
}();
}  // namespace

}  // namespace finance
