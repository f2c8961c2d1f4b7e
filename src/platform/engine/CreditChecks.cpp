#include "CreditChecks.h"

#include <ctime>

#include "DataLayer.h"
#include "Values.h"

namespace engine {

namespace {

// The customer's business entity, or 0 when the customer does not exist.
std::int32_t customerEntity(DataLayer& db, std::int32_t customerID) {
    return toId(db.DLookup("BusinessEntityID", "orgCustomer", "CustomerID=?", {rt::Variant(customerID)}));
}

}  // namespace

bool verifyCreditLimit(DataLayer& db, std::int32_t customerID, std::int32_t moduleID, double coef, double total,
                       std::int32_t documentID) {
    static_cast<void>(moduleID);  // the limit is the customer's in every module
    const double limit = toNumber(db.DLookup("CreditLimit", "orgCustomer", "CustomerID=?", {rt::Variant(customerID)}));
    if (limit <= 0) return true;
    const std::int32_t entity = customerEntity(db, customerID);
    const double balance = toNumber(db.ExecuteScalar(
        "SELECT Sum(Balance) FROM docDocument WHERE BusinessEntityID=? AND DocumentTypeID=5 AND DocRecipientID=1 "
        "AND DeletedOn Is Null AND CancelledOn Is Null AND DocumentID<>?",
        {rt::Variant(entity), rt::Variant(documentID)}));
    const double allowed = limit * (coef > 0 ? coef : 1);
    return roundValue(balance + total, 2) <= roundValue(allowed, 2) + 0.005;
}

bool verifyCreditLimitOverdue(DataLayer& db, std::int32_t customerID) {
    const std::int32_t entity = customerEntity(db, customerID);
    if (entity == 0) return false;
    char today[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    const rt::Variant found = db.ExecuteScalar(
        "SELECT Count(*) FROM docDocument AS d INNER JOIN docDocumentPaymentAgenda AS a ON a.DocumentID = d.DocumentID "
        "WHERE d.BusinessEntityID=? AND d.DocumentTypeID=5 AND d.DocRecipientID=1 AND d.DeletedOn Is Null "
        "AND d.CancelledOn Is Null AND d.Balance>=0.005 AND a.DatePayment<?",
        {rt::Variant(entity), rt::Variant(std::string(today))});
    return toNumber(found) > 0;
}

double getProportionalAmountPerc(DataLayer& db, std::int32_t kitProductID, std::int32_t componentProductID) {
    const rt::Variant kit(kitProductID);
    const rt::Variant component(componentProductID);
    const char* priced =
        "SELECT Sum(c.Quantity * IIf(p.PriceList Is Null, 0, p.PriceList)) FROM orgProductComponent AS c "
        "LEFT JOIN orgProduct AS p ON p.ProductID = c.ComponentProductID WHERE c.ProductID=?";
    const double all = toNumber(db.ExecuteScalar(priced, {kit}));
    if (all > 0) {
        const double part = toNumber(db.ExecuteScalar(std::string(priced) + " AND c.ComponentProductID=?", {kit, component}));
        return part / all;
    }
    const char* counted = "SELECT Sum(Quantity) FROM orgProductComponent WHERE ProductID=?";
    const double quantities = toNumber(db.ExecuteScalar(counted, {kit}));
    if (quantities <= 0) return 0;
    return toNumber(db.ExecuteScalar(std::string(counted) + " AND ComponentProductID=?", {kit, component})) / quantities;
}

}  // namespace engine
