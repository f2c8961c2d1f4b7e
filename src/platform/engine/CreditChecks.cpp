#include "platform/engine/CreditChecks.h"

#include <ctime>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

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
    // The document being edited is counted once: through `total`, not through its stored balance.
    const double balance = toNumber(
        db.ExecuteScalar("SELECT Sum(Balance) FROM vwQTVCustomerBalance WHERE BusinessEntityID=? AND DocumentID<>?",
                         {rt::Variant(entity), rt::Variant(documentID)}));
    // The coefficient's sign says whether the document adds to the balance or takes from it.
    const double sign = coef > 0 ? 1.0 : (coef < 0 ? -1.0 : 0.0);
    double rate = 1;
    if (documentID > 0) {
        rate = toNumber(db.DLookup("Rate", "docDocument", "DocumentID=?", {rt::Variant(documentID)}));
        if (rate == 0) rate = 1;
    }
    return balance + sign * total * rate <= limit + 0.005;
}

bool verifyCreditLimitOverdue(DataLayer& db, std::int32_t customerID) {
    const std::int32_t entity = customerEntity(db, customerID);
    if (entity == 0) return false;
    char today[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    // An instalment past its date with more than a cent unpaid; a document without instalments
    // counts by its last payment date and its balance.
    const rt::Variant found = db.ExecuteScalar(
        "SELECT Count(*) FROM vwQTVCustomerBalance AS b INNER JOIN docDocument AS d ON d.DocumentID = b.DocumentID "
        "WHERE b.BusinessEntityID=? AND ("
        "Exists (SELECT 1 FROM docDocumentPaymentAgenda AS a WHERE a.DocumentID = b.DocumentID AND a.DeletedOn Is Null "
        "AND a.DatePayment<? AND Nz(a.Total, 0) - Nz(a.TotalPaid, 0) > 0.01) "
        "OR (Not Exists (SELECT 1 FROM docDocumentPaymentAgenda AS n WHERE n.DocumentID = b.DocumentID "
        "AND n.DeletedOn Is Null) AND d.DateLastPayment<? AND b.Balance > 0.01))",
        {rt::Variant(entity), rt::Variant(std::string(today)), rt::Variant(std::string(today))});
    return toNumber(found) > 0;
}

double getProportionalAmountPerc(DataLayer& db, std::int32_t kitProductID, std::int32_t componentProductID) {
    const rt::Variant kit(kitProductID);
    const rt::Variant component(componentProductID);
    const char* priced =
        "SELECT Sum(c.Quantity * IIf(p.PriceList Is Null, 0, p.PriceList)) FROM orgProductComponent AS c "
        "LEFT JOIN orgProduct AS p ON p.ProductID = c.ComponentProductID WHERE c.ProductID=?";
    const bool member = !db.DLookup("ComponentProductID", "orgProductComponent", "ProductID=? AND ComponentProductID=?",
                                    {kit, component})
                             .isNull();
    if (!member) return 0;
    const double all = toNumber(db.ExecuteScalar(priced, {kit}));
    if (all > 0) {
        // Per unit of the component: its quantity in the kit multiplies the factor when the line is made.
        const double price = toNumber(db.DLookup("PriceList", "orgProduct", "ProductID=?", {component}));
        return price / all;
    }
    const char* counted = "SELECT Sum(Quantity) FROM orgProductComponent WHERE ProductID=?";
    const double quantities = toNumber(db.ExecuteScalar(counted, {kit}));
    if (quantities <= 0) return 0;
    return 1.0 / quantities;
}

}  // namespace engine
