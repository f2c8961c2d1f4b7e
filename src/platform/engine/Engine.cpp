/*
 * Backs the engine object, which ties a data layer, a session and a log folder to the free
 * functions for lookups, prices, documents, currency rates and logs. Its methods supply the
 * context those functions need, such as the data layer, the base currency or today's date, and
 * hand the work over. A call by name enters through invoke, finds its handler in a member table
 * shared by the engines, has its arguments converted there and ends in a C++ method or helper.
 * Names missing from that table go on to the form services. An engine is obtained from create,
 * which refuses a null data layer and registers the parameter views first. The module printer is
 * one for the whole program, while the upgrader and the form services belong to a single engine.
 */
#include "platform/engine/Engine.h"

#include <cmath>
#include <limits>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/CostPrice.h"
#include "platform/engine/CreditChecks.h"
#include "platform/engine/Currency.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/NameSplit.h"
#include "platform/engine/Prices.h"
#include "platform/engine/QRCode.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TotalLetter.h"
#include "platform/engine/Values.h"
#include "platform/engine/WebContent.h"
#include "platform/xml/StampOriginalString.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine {

namespace {

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3). NaN, an
// infinity or a result outside 32 bits gives 0, so 3000000000 reads as 0 and is not clamped.
std::int32_t toInt32(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);
    // The range is tested on the rounded value and before the cast, because casting an
    // out-of-range double to an integer is undefined behaviour.
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(r);
}

// Takes a stored count of decimals only when it is between 1 and 32767. Zero counts as not set, so
// with a fallback of 2 a stored 4 gives 4, while 0, -1 and 40000 give 2.
std::int16_t decimalsOr(std::int32_t stored, std::int16_t fallback) {
    if (stored <= 0 || stored > std::numeric_limits<std::int16_t>::max()) return fallback;
    return static_cast<std::int16_t>(stored);
}

}  // namespace

// Private, so an engine can only come from create, which has already checked db. The log folder
// starts as the default one and stays so until setLogDirectory replaces it.
Engine::Engine(std::shared_ptr<DataLayer> db, Session session)
    : db_(std::move(db)), session_(std::move(session)), logDirectory_(defaultLogDirectory()) {}

Engine::~Engine() = default;

// The null test here is what lets the rest of the class dereference db_ without checking it again.
// The views are registered on the data layer before the engine exists, so a caller never holds an
// engine whose views are still to be registered. The last HAVING leaves out orders whose remaining
// sum is only floating-point residue: 0.0000000001 is dropped and 0.5 is kept.
std::shared_ptr<Engine> Engine::create(std::shared_ptr<DataLayer> db, Session session) {
    if (!db) rt::raise(rt::err::ObjectVariableNotSet);
    // What an order still has to deliver, line by line, for the order given as parameter.
    db->registerParameterView("vwQTVProductsToDeliver-DocumentID",
                              "SELECT * FROM vwQTVProductsToDeliver WHERE DocumentID = ?");
    // The live orders of a party with what they still have to deliver, one row per order.
    db->registerParameterView(
        "vwQTVProductsToDeliver-BusinessEntityID",
        "SELECT t.DocumentID, t.DocumentNumber, t.DocumentTypeID, t.DocRecipient, "
        "SUM(t.QtyToBeDelivered) AS QtyToBeDelivered FROM vwQTVProductsToDeliver AS t "
        "INNER JOIN docDocument AS d ON d.DocumentID = t.DocumentID "
        "WHERE t.BusinessEntityID = ? AND t.DocumentTypeID IN (" +
            idText(documentType::kOrder) + ", " + idText(documentType::kPurchaseOrder) +
            ") AND d.DeletedOn Is Null "
            "AND d.CancelledOn Is Null GROUP BY t.DocumentID, t.DocumentNumber, t.DocumentTypeID, "
            "t.DocRecipient HAVING SUM(t.QtyToBeDelivered) > 0.000001");
    // The operations applied to the document given as parameter, each once.
    db->registerParameterView("vwQTVFinancePayment-DocumentID",
                              "SELECT DISTINCT FinancialOperationID FROM docDocumentPayment WHERE DocumentID = ? "
                              "AND FinancialOperationID > 0 AND DeletedOn Is Null");
    // make_shared cannot reach the private constructor, hence the plain new. The move of db has to
    // stay after the registrations above, since it leaves db empty.
    return std::shared_ptr<Engine>(new Engine(std::move(db), std::move(session)));
}

std::string Engine::className() const { return "BaltrumLib"; }

// Passing null removes the installed services, and the next call to formServices then builds the
// base object.
void Engine::setFormServices(std::shared_ptr<FormServices> services) { formServices_ = std::move(services); }

// Creates the base services on first need, bound to this engine, and keeps them for later calls.
// The reference points into the object held by formServices_, so it should not be kept across a
// call to setFormServices, which may release that object.
FormServices& Engine::formServices() {
    if (!formServices_) formServices_ = std::make_shared<FormServices>(*this);
    return *formServices_;
}

// Decides who answers a late-bound call by name alone, before looking at the kind asked for.
rt::Variant Engine::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    const rt::MemberTable& own = memberTable();
    // A name the engine has under one kind stays with the engine for the other kinds too. UserID,
    // for instance, is registered only for Get, yet a Let on it goes to the base invoke and is not
    // passed on to the form services.
    for (rt::CallKind k : {rt::CallKind::Get, rt::CallKind::Let, rt::CallKind::Set, rt::CallKind::Method})
        if (own.find(name, k)) return rt::Object::invoke(name, kind, args);
    return formServices().invoke(name, kind, args);
}

// ---- Defaults ----------------------------------------------------------------------------

std::int32_t Engine::defaultNumber(std::string_view key) {
    // The default is stored as text, so it is read as a number first and then rounded by toInt32.
    // A number too large for 32 bits therefore reads 0, the same as a stored 0.
    return toInt32(toNumber(rt::Variant(GetDefaultValue(key))));
}

// This is the base currency that the rate methods and the omitted currency arguments rely on. The
// engine keeps no copy and asks GetDefaultValue on each call.
std::int32_t Engine::CurrencyID() {
    const std::int32_t id = defaultNumber("CurrencyID");
    return id == 0 ? 3 : id;
}
std::int32_t Engine::CountryID() { return defaultNumber("CountryID"); }
std::int32_t Engine::BTVersion() { return defaultNumber("BTVersion"); }
// Compares the number without rounding it, unlike the defaults read through defaultNumber: a value
// of 0.4 is true here, where rounding would have made it 0.
bool Engine::NF() { return toNumber(rt::Variant(GetDefaultValue("NF"))) != 0.0; }
std::int16_t Engine::NumDecimalesMoneda() { return decimalsOr(defaultNumber("NumDecimalesMoneda"), 2); }
std::int16_t Engine::NumDecimalesPUnitario() { return decimalsOr(defaultNumber("NumDecimalesPUnitario"), 6); }
std::int16_t Engine::NumDecimalesConceptos() { return decimalsOr(defaultNumber("NumDecimalesConceptos"), 6); }

// ---- Lookups and settings ------------------------------------------------------------------

rt::Variant Engine::DLookup(std::string_view expression, std::string_view domain, std::string_view criteria,
                            const Params& params) {
    // The engine:: prefix is required in these forwarders. Inside the class the plain name finds
    // the member first and hides the namespace function, so without it the call would not reach
    // the function in Lookups.h.
    return engine::DLookup(*db_, expression, domain, criteria, params);
}
rt::Variant Engine::Dlookupvalue(std::string_view expression, std::string_view domain, std::string_view criteria,
                                 const Params& params) {
    return engine::Dlookupvalue(*db_, expression, domain, criteria, params);
}
bool Engine::TableExists(std::string_view name) { return engine::TableExists(*db_, name); }
bool Engine::FieldExistsInTable(std::string_view column, std::string_view table) {
    return engine::FieldExistsInTable(*db_, column, table);
}
std::string Engine::GetDefaultValue(std::string_view key) { return engine::GetDefaultValue(*db_, key); }
void Engine::SaveDefaultValue(std::string_view key, const rt::Variant& value) {
    engine::SaveDefaultValue(*db_, key, value);
}
std::string Engine::GetModuleParameter(std::int32_t moduleID, std::string_view key) {
    return engine::GetModuleParameter(*db_, moduleID, key);
}
std::int32_t Engine::GetModuleID(std::string_view name) { return engine::GetModuleID(*db_, name); }
std::int32_t Engine::GetModuleIDDocumentType(std::int32_t documentTypeID, std::int32_t docRecipientID) {
    return engine::GetModuleIDDocumentType(*db_, documentTypeID, docRecipientID);
}
std::string Engine::GetModuleDLLName(std::int32_t moduleID) { return engine::GetModuleDLLName(*db_, moduleID); }

// ---- Money -------------------------------------------------------------------------------------

std::string Engine::FormatCurrency(double amount, std::int32_t currencyID) {
    return engine::FormatCurrency(*db_, amount, currencyID);
}
std::string Engine::GetQRCode(std::string_view text) { return engine::GetQRCode(text); }

std::string Engine::GetCadenaOriginalTFD(std::string_view xmlText, const std::string& xsltPath) {
    return xml::stampOriginalString(xmlText, xsltPath);
}

std::string Engine::GetCadenaOriginalTFD(const xml::XmlDocument& cfdi, const std::string& xsltPath) {
    return xml::stampOriginalString(cfdi, xsltPath);
}

std::string Engine::GetTotalLetter(double amount, std::int32_t currencyID) {
    return engine::GetTotalLetter(*db_, amount, currencyID);
}
// The base currency is read once and used both as the base and as the target, so this gives the
// rate of currencyID to the base currency for today.
double Engine::getcurrencyRate(std::int32_t currencyID) {
    const std::int32_t base = CurrencyID();
    return engine::getcurrencyRate(*db_, base, currencyID, rt::Today(), base);
}
// Here the target may differ from the base currency, which is still passed separately as the
// second argument.
double Engine::getcurrencyRate(std::int32_t currencyID, double date, std::int32_t toCurrencyID) {
    return engine::getcurrencyRate(*db_, CurrencyID(), currencyID, date, toCurrencyID);
}
double Engine::GetRateCurrencyDate(std::int32_t a, std::int32_t b, double date) {
    return engine::GetRateCurrencyDate(*db_, CurrencyID(), a, b, date);
}
// Asks for today's date and returns a whole number, whereas GetRateCurrencyDate returns a double
// for a date of the caller's choice, so the two are not interchangeable.
std::int32_t Engine::GetRateCurrencies(std::int32_t a, std::int32_t b) {
    return engine::GetRateCurrencies(*db_, CurrencyID(), a, b, rt::Today());
}

// ---- Documents ------------------------------------------------------------------------------------

void Engine::AffectStock(std::int32_t documentID) { affectStock(*this, documentID); }
void Engine::AffectStockNew(std::int32_t documentID) { affectStock(*this, documentID); }
void Engine::UpdateDocumentPaidInfo(std::int32_t documentID) { updateDocumentPaidInfo(*this, documentID); }
// Works from the two amounts alone and needs no document or data layer, so it can be asked about
// totals that are not saved yet.
std::int16_t Engine::GetStatusPaidID(double total, double paid) { return statusPaid(total, paid); }
void Engine::UpdateStatusDelivery(std::int32_t documentID) { updateStatusDelivery(*this, documentID); }

// Adds one history row per call and touches no earlier row, so recording the same status twice
// leaves two rows. A document id of 0 or below, or another status type, returns without writing
// and without an error.
void Engine::UpdateStatus(std::int32_t moduleID, std::int32_t documentID, std::int32_t statusTypeID,
                          std::int16_t status) {
    if (documentID <= 0 || statusTypeID != statusType::kExtra) return;  // only the extra status has a history
    (void)moduleID;
    // The values are bound in the order of the column list, so both lists must change together.
    // The user is the one in the session at the time of the call, and the moment is stored as ISO
    // text.
    db_->ExecuteNonQuery(
        "INSERT INTO docDocumentStatus (DocumentID, StatusExtraID, UserID, DateStatus) VALUES (?, ?, ?, ?)",
        {rt::Variant(documentID), rt::Variant(status), rt::Variant(UserID()), rt::Variant(rt::isoDateTime(rt::Now()))});
}

namespace {
// Holds the single printer shared by every engine. Being a local static, it is built on first use,
// so a printer can be installed even while other global objects are still being initialised.
Engine::ModulePrinter& modulePrinterSlot() {
    static Engine::ModulePrinter printer;
    return printer;
}
}  // namespace

// Static, so it needs no engine and affects all of them. Installing an empty function removes the
// printer, and PrintModule then goes back to writing to the log.
void Engine::setModulePrinter(ModulePrinter printer) { modulePrinterSlot() = std::move(printer); }

void Engine::PrintModule(std::int32_t moduleID, std::int32_t documentID, std::int32_t mode) {
    // The test matters because calling an empty std::function throws. The call runs through the
    // stored function itself and not a copy, so a printer must not call setModulePrinter while it
    // is running.
    if (const ModulePrinter& printer = modulePrinterSlot()) {
        printer(moduleID, documentID, mode);
        return;
    }
    WriteToLog("PrintModule " + std::to_string(moduleID) + " " + std::to_string(documentID) + ": sin impresora");
}
void Engine::DeletedCancelAutogeneratedDocuments(std::int32_t documentID, bool deleteCounterpart) {
    deletedCancelAutogeneratedDocuments(*this, documentID, deleteCounterpart);
}
double Engine::GetCostPrice(std::int32_t productID) { return getCostPrice(*this, productID); }
bool Engine::VerifyCreditLimit(std::int32_t customerID, std::int32_t moduleID, double coef, double total,
                               std::int32_t documentID) {
    return verifyCreditLimit(*db_, customerID, moduleID, coef, total, documentID);
}
bool Engine::VerifyCreditLimitOverdue(std::int32_t customerID) { return verifyCreditLimitOverdue(*db_, customerID); }
double Engine::GetProportionalAmountPerc(std::int32_t kitProductID, std::int32_t componentProductID) {
    return getProportionalAmountPerc(*db_, kitProductID, componentProductID);
}

double Engine::GetProductStock(std::int32_t productID, std::int32_t depotID, std::string_view unit,
                               std::string_view matrixKey1, std::string_view matrixKey2) {
    return productStock(*db_, productID, depotID, unit, matrixKey1, matrixKey2);
}
std::vector<double> Engine::GetProductStocks(std::int32_t depotID, const std::vector<StockKey>& keys,
                                             const StockProductFactsMap* known) {
    return productStocks(*db_, depotID, keys, known);
}
double Engine::GetSalePrice(std::int32_t customerID, std::int32_t productID, std::int32_t currencyID, double rate,
                            double quantity, std::int32_t priceListID) {
    return salePrice(*this, customerID, productID, currencyID, rate, quantity, priceListID);
}
// Fills in the base currency, a rate of 1, a quantity of 1 and 0 for the price list, then takes
// the same path as the full overload.
double Engine::GetSalePrice(std::int32_t customerID, std::int32_t productID) {
    return salePrice(*this, customerID, productID, CurrencyID(), 1, 1, 0);
}
double Engine::GetBuyPrice(std::int32_t supplierID, std::int32_t productID, std::int32_t currencyID, double rate) {
    return buyPrice(*this, supplierID, productID, currencyID, rate);
}
double Engine::GetBusinessEntitySalePrice(std::int32_t businessEntityID, std::int32_t productID,
                                          std::int32_t currencyID, double rate, double quantity) {
    return businessEntitySalePrice(*this, businessEntityID, productID, currencyID, rate, quantity);
}
double Engine::GetProductDiscountPriceList(std::int32_t customerID, std::int32_t productID, double quantity) {
    return productDiscountPriceList(*this, customerID, productID, quantity);
}

// ---- Logs ---------------------------------------------------------------------------------------

void Engine::WriteToLog(std::string_view text) noexcept { appendLogLine(logDirectory_, session_.UserID, text); }

// An audit failure must not disturb the operation being audited, so it is turned into a trace line
// and the caller is not told.
void Engine::WriteToTableLog(std::string_view action, std::string_view whereText, std::string_view library,
                             std::string_view object, std::string_view procedure) noexcept {
    try {
        insertTableLog(*db_, session_.UserID, action, whereText, library, object, procedure);
    } catch (const std::exception& e) {
        // Building the message allocates memory and can itself throw. Without this inner try such
        // an exception would escape a noexcept function and terminate the program, so the message
        // is given up instead.
        try {
            WriteToLog("WriteToTableLog " + std::string(action) + " " + std::string(whereText) + ": " + e.what());
        } catch (...) {
        }
    } catch (...) {
        // A plain literal needs no allocation to become a string_view, so no inner try is needed
        // here.
        WriteToLog("WriteToTableLog: error desconocido");
    }
}

// ---- Upgrade ------------------------------------------------------------------------------------

void Engine::ArrangeDBNewDLLVersion(std::int32_t productID, std::string_view dllName, std::string_view dllVersion,
                                    std::int32_t moduleID) {
    if (!upgrader_) return;
    // The names are copied into the request, so it does not depend on the text behind the
    // string_view parameters. The values follow the field order of DllVersionRequest, and
    // reordering that struct would break this line.
    DllVersionRequest request{productID, std::string(dllName), std::string(dllVersion), moduleID};
    upgrader_(*this, request);
}

// ---- Late-bound surface --------------------------------------------------------------------------

namespace {

// The cast is unchecked and relies on the handlers below being reached only through Engine's own
// member table. They must not be added to the table of another class.
Engine& engineOf(rt::Object& o) { return static_cast<Engine&>(o); }

// Raises WrongArguments when there are too many arguments and ArgumentNotOptional when a required
// one is absent or skipped. With limits 2 and 4, five arguments raise the first error and one
// argument raises the second. An explicit Null counts as present. Once this has passed, a handler
// may index the required arguments directly.
void checkArity(const rt::Args& a, std::size_t required, std::size_t most) {
    if (a.size() > most) rt::raise(rt::err::WrongArguments);
    for (std::size_t i = 0; i < required; ++i)
        if (i >= a.size() || a[i].isMissing()) rt::raise(rt::err::ArgumentNotOptional);
}

// False both for a position past the end and for one the caller skipped, so handlers treat the two
// alike. The size test must come first, as it guards the index.
bool given(const rt::Args& a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }

// Reads an optional argument without indexing past the end; an absent one becomes a default
// Variant.
rt::Variant arg(const rt::Args& a, std::size_t i) { return given(a, i) ? a[i] : rt::Variant(); }

// Text of an argument; Null, Empty and an omitted argument read "".
std::string text(const rt::Args& a, std::size_t i) {
    if (!given(a, i) || a[i].isNull() || a[i].isEmpty()) return {};
    return rt::CStr(a[i]);
}

// Number of an argument, read as the engine reads numbers; omitted reads 0; not a number raises 13.
double number(const rt::Args& a, std::size_t i) {
    // An absent argument is 0 here, so a handler whose default is something else, such as a rate
    // of 1, has to test given before calling this.
    if (!given(a, i)) return 0.0;
    double v = 0;
    if (!readNumber(a[i], v)) rt::raise(rt::err::TypeMismatch);
    return v;
}

// Reads a whole-number argument and raises Overflow where toInt32 alone would quietly give 0. The
// limit is checked before rounding and on the absolute value, so the accepted range is -2147483647
// to 2147483647. A fraction is rounded: 7.5 becomes 8, and an omitted argument becomes 0.
std::int32_t id(const rt::Args& a, std::size_t i) {
    const double v = number(a, i);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) rt::raise(rt::err::Overflow);
    return toInt32(v);
}

// Only an omitted argument means today. An explicit Null is handed to CDate and is not replaced by
// today.
double dateArg(const rt::Args& a, std::size_t i) { return given(a, i) ? rt::CDate(a[i]) : rt::Today(); }

// Values after the fixed arguments, bound to "?" placeholders; an array is expanded.
Params boundValues(const rt::Args& a, std::size_t from) {
    // Order is kept, since each value pairs with a placeholder by position: an array (1, 2)
    // followed by 5 binds 1, 2, 5. Arrays are opened one level deep, and a start past the last
    // argument gives an empty list.
    Params p;
    for (std::size_t i = from; i < a.size(); ++i) {
        if (a[i].isArray())
            p.insert(p.end(), a[i].array().begin(), a[i].array().end());
        else
            p.push_back(a[i]);
    }
    return p;
}

// The members below are registered only through get and call, so the engine's own table has no Let
// or Set entry and its properties are read-only to late-bound callers.
rt::Member get(std::string name, const rt::Handler& h) { return rt::Member{std::move(name), rt::CallKind::Get, h}; }
rt::Member call(std::string name, const rt::Handler& h) { return rt::Member{std::move(name), rt::CallKind::Method, h}; }

// Builds the table of names that late-bound callers use. The handlers capture nothing and receive
// the object on each call, which is what lets one table serve every engine; state belonging to one
// engine must not be captured here.
rt::MemberTable buildMembers() {
    using rt::Args;
    using rt::Object;
    using rt::Variant;
    rt::MemberTable t;
    t.add(get("DataLayer", [](Object& o, Args& a) {
        checkArity(a, 0, 0);
        return Variant(rt::ObjectRef(engineOf(o).dataLayer()));
    }));

    // Session.
    t.add(get("UserID", [](Object& o, Args&) { return Variant(engineOf(o).UserID()); }));
    // The property getters below do not look at their argument list, so surplus arguments are
    // ignored, while DataLayer above raises on them. The session is read at call time, so a later
    // setSession shows at once.
    t.add(get("UserName", [](Object& o, Args&) { return Variant(engineOf(o).UserName()); }));
    t.add(get("GroupID", [](Object& o, Args&) { return Variant(engineOf(o).GroupID()); }));
    t.add(get("UserLanguageID", [](Object& o, Args&) { return Variant(engineOf(o).UserLanguageID()); }));
    t.add(get("OwnedBusinessEntityID", [](Object& o, Args&) { return Variant(engineOf(o).OwnedBusinessEntityID()); }));
    t.add(get("ProductID", [](Object& o, Args&) { return Variant(engineOf(o).ProductID()); }));
    t.add(get("SoftwareVersion", [](Object& o, Args&) { return Variant(engineOf(o).SoftwareVersion()); }));
    // From here to the decimals, the values come from the installation defaults through the
    // engine's methods and not from the session, so changing the session does not alter them.
    t.add(get("CurrencyID", [](Object& o, Args&) { return Variant(engineOf(o).CurrencyID()); }));
    t.add(get("CountryID", [](Object& o, Args&) { return Variant(engineOf(o).CountryID()); }));
    t.add(get("BTVersion", [](Object& o, Args&) { return Variant(engineOf(o).BTVersion()); }));
    t.add(get("NF", [](Object& o, Args&) { return Variant(engineOf(o).NF()); }));
    t.add(get("NumDecimalesMoneda", [](Object& o, Args&) { return Variant(engineOf(o).NumDecimalesMoneda()); }));
    t.add(get("NumDecimalesPUnitario", [](Object& o, Args&) { return Variant(engineOf(o).NumDecimalesPUnitario()); }));
    t.add(get("NumDecimalesConceptos", [](Object& o, Args&) { return Variant(engineOf(o).NumDecimalesConceptos()); }));

    // Lookups.
    t.add(call("DLookup", [](Object& o, Args& a) {
        // Passing the actual count as the maximum removes the upper limit, because whatever
        // follows the criteria is bound to its placeholders. Leaving the criteria out gives an
        // empty string.
        checkArity(a, 2, a.size());
        return engineOf(o).DLookup(text(a, 0), text(a, 1), text(a, 2), boundValues(a, 3));
    }));
    t.add(call("Dlookupvalue", [](Object& o, Args& a) {
        checkArity(a, 2, a.size());
        return engineOf(o).Dlookupvalue(text(a, 0), text(a, 1), text(a, 2), boundValues(a, 3));
    }));
    // Three different operations share this name and are told apart by the number of argument
    // positions, skipped ones included.
    t.add(call("getValue", [](Object& o, Args& a) {
        checkArity(a, 1, a.size());
        if (a.size() == 1) return getValue(a[0]);
        // With two arguments the second is read as a number, so an expression and a domain alone
        // are not taken as a lookup. A caller who wants one without criteria has to pass an empty
        // third argument.
        if (a.size() == 2) return Variant(getValue(arg(a, 0), id(a, 1)));
        return engineOf(o).Dlookupvalue(text(a, 0), text(a, 1), text(a, 2), boundValues(a, 3));
    }));
    t.add(call("GetFormatedDateValue", [](Object&, Args& a) {
        checkArity(a, 0, 1);
        return GetFormatedDateValue(arg(a, 0));
    }));
    t.add(call("FormatCurrency", [](Object& o, Args& a) {
        checkArity(a, 1, 2);
        // The base currency is looked up only when the argument is absent. An explicit 0 is passed
        // on as 0 and is not replaced.
        const std::int32_t currency = given(a, 1) ? id(a, 1) : engineOf(o).CurrencyID();
        return Variant(engineOf(o).FormatCurrency(number(a, 0), currency));
    }));
    t.add(call("Pad", [](Object&, Args& a) {
        checkArity(a, 2, 4);
        // The third and fourth arguments are optional and reach Pad as empty strings when omitted.
        return Variant(Pad(arg(a, 0), id(a, 1), text(a, 2), text(a, 3)));
    }));
    t.add(call("GetSerialNumberPrefix", [](Object&, Args& a) {
        checkArity(a, 1, 1);
        return Variant(GetSerialNumberPrefix(text(a, 0)));
    }));
    t.add(call("GetSerialNumberNumValue", [](Object&, Args& a) {
        checkArity(a, 1, 1);
        return Variant(GetSerialNumberNumValue(text(a, 0)));
    }));
    t.add(call("GetContactPartName", [](Object&, Args& a) {
        checkArity(a, 2, 2);
        return Variant(GetContactPartName(text(a, 0), text(a, 1)));
    }));
    t.add(call("GetContactValue", [](Object&, Args& a) {
        checkArity(a, 2, 2);
        return Variant(GetContactValue(text(a, 0), text(a, 1)));
    }));
    t.add(call("GetLastDayMonth", [](Object&, Args& a) {
        checkArity(a, 1, 1);
        return Variant(GetLastDayMonth(a[0]));
    }));
    t.add(call("TableExists", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).TableExists(text(a, 0)));
    }));
    t.add(call("FieldExistsInTable", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).FieldExistsInTable(text(a, 0), text(a, 1)));
    }));
    t.add(call("FieldExists", [](Object&, Args& a) {
        checkArity(a, 2, 2);
        return Variant(FieldExists(text(a, 0), a[1]));
    }));
    t.add(call("GetFieldType", [](Object&, Args& a) {
        checkArity(a, 2, 2);
        // The order is the reverse of FieldExists: here the object comes first and the field name
        // second.
        return Variant(GetFieldType(a[0], text(a, 1)));
    }));

    // Settings.
    t.add(call("GetCadenaOriginalTFD", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        // Arguments arrive as text, so late-bound callers reach the overload that takes XML text;
        // the one for an already parsed document is for C++ callers.
        return Variant(engineOf(o).GetCadenaOriginalTFD(text(a, 0), text(a, 1)));
    }));
    t.add(call("GetQRCode", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).GetQRCode(text(a, 0)));
    }));
    t.add(call("GetDefaultValue", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).GetDefaultValue(text(a, 0)));
    }));
    t.add(call("SaveDefaultValue", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        // The value is passed on as the Variant it came in, without going through text, so Null
        // and an empty string remain distinct up to SaveDefaultValue.
        engineOf(o).SaveDefaultValue(text(a, 0), a[1]);
        return Variant();
    }));
    t.add(call("GetModuleParameter", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).GetModuleParameter(id(a, 0), text(a, 1)));
    }));
    t.add(call("GetModuleID", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).GetModuleID(text(a, 0)));
    }));
    t.add(call("GetModuleIDDocumentType", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).GetModuleIDDocumentType(id(a, 0), id(a, 1)));
    }));
    t.add(call("GetModuleDLLName", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).GetModuleDLLName(id(a, 0)));
    }));

    // Money.
    t.add(call("GetTotalLetter", [](Object& o, Args& a) {
        checkArity(a, 1, 2);
        const std::int32_t currency = given(a, 1) ? id(a, 1) : engineOf(o).CurrencyID();
        return Variant(engineOf(o).GetTotalLetter(number(a, 0), currency));
    }));
    t.add(call("getcurrencyRate", [](Object& o, Args& a) {
        checkArity(a, 1, 3);
        // Date and target default independently, so a caller can skip the date and still name the
        // target: (5, skipped, 2) asks for the rate of currency 5 to currency 2 today.
        const std::int32_t to = given(a, 2) ? id(a, 2) : engineOf(o).CurrencyID();
        return Variant(engineOf(o).getcurrencyRate(id(a, 0), dateArg(a, 1), to));
    }));
    t.add(call("GetRateCurrencyDate", [](Object& o, Args& a) {
        checkArity(a, 2, 3);
        return Variant(engineOf(o).GetRateCurrencyDate(id(a, 0), id(a, 1), dateArg(a, 2)));
    }));
    t.add(call("GetRateCurrencies", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).GetRateCurrencies(id(a, 0), id(a, 1)));
    }));

    // Web content: an https address read with a time limit and a size cap.
    t.add(call("GetWebContent", [](Object&, Args& a) {
        checkArity(a, 1, 1);
        // Uses CStr directly and not text, so a Null address is left to CStr and does not silently
        // become an empty one.
        return Variant(GetWebContent(rt::CStr(a[0])));
    }));

    // Documents.
    t.add(call("AffectStock", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        engineOf(o).AffectStock(id(a, 0));
        return Variant();
    }));
    t.add(call("AffectStockNew", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        engineOf(o).AffectStockNew(id(a, 0));
        return Variant();
    }));
    t.add(call("UpdateDocumentPaidInfo", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        engineOf(o).UpdateDocumentPaidInfo(id(a, 0));
        return Variant();
    }));
    t.add(call("GetStatusPaidID", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).GetStatusPaidID(number(a, 0), number(a, 1)));
    }));
    t.add(call("UpdateStatusDelivery", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        engineOf(o).UpdateStatusDelivery(id(a, 0));
        return Variant();
    }));
    t.add(call("UpdateStatus", [](Object& o, Args& a) {
        checkArity(a, 4, 4);
        engineOf(o).UpdateStatus(id(a, 0), id(a, 1), id(a, 2), static_cast<std::int16_t>(id(a, 3)));
        return Variant();
    }));
    t.add(call("PrintModule", [](Object& o, Args& a) {
        checkArity(a, 3, 3);
        engineOf(o).PrintModule(id(a, 0), id(a, 1), id(a, 2));
        return Variant();
    }));
    t.add(call("DeletedCancelAutogeneratedDocuments", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        engineOf(o).DeletedCancelAutogeneratedDocuments(id(a, 0), rt::CBool(a[1]));
        return Variant();
    }));
    t.add(call("GetCostPrice", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).GetCostPrice(id(a, 0)));
    }));
    t.add(call("VerifyCreditLimit", [](Object& o, Args& a) {
        checkArity(a, 3, 5);
        // Testing the size is enough here, because number and id already read 0 for a position
        // that was skipped. Leaving out the total or the document therefore means 0 in both cases.
        return Variant(engineOf(o).VerifyCreditLimit(id(a, 0), id(a, 1), number(a, 2), a.size() > 3 ? number(a, 3) : 0,
                                                     a.size() > 4 ? id(a, 4) : 0));
    }));
    t.add(call("VerifyCreditLimitOverdue", [](Object& o, Args& a) {
        checkArity(a, 1, 1);
        return Variant(engineOf(o).VerifyCreditLimitOverdue(id(a, 0)));
    }));
    t.add(call("GetProportionalAmountPerc", [](Object& o, Args& a) {
        checkArity(a, 2, 2);
        return Variant(engineOf(o).GetProportionalAmountPerc(id(a, 0), id(a, 1)));
    }));
    // GetProductStock(product[, depot[, unit[, matrix key 1, matrix key 2]]]).
    t.add(call("GetProductStock", [](Object& o, Args& a) {
        checkArity(a, 1, 5);
        // Passing only product 7 asks for 7, depot 0 and empty unit and keys, which covers every
        // depot and every matrix cell.
        return Variant(
            engineOf(o).GetProductStock(id(a, 0), given(a, 1) ? id(a, 1) : 0, text(a, 2), text(a, 3), text(a, 4)));
    }));
    // GetSalePrice(customer, product[, currency, rate, quantity, <never given>, price list]).
    t.add(call("GetSalePrice", [](Object& o, Args& a) {
        checkArity(a, 2, 7);
        Engine& e = engineOf(o);
        if (a.size() <= 2) return Variant(e.GetSalePrice(id(a, 0), id(a, 1)));
        // Each optional value has its own default, so (10, 20, skipped, skipped, 3) means the base
        // currency, rate 1, quantity 3 and price list 0. The sixth position is passed over, and a
        // price list has to be in the seventh to be seen.
        return Variant(e.GetSalePrice(id(a, 0), id(a, 1), given(a, 2) ? id(a, 2) : e.CurrencyID(),
                                      given(a, 3) ? number(a, 3) : 1, given(a, 4) ? number(a, 4) : 1,
                                      given(a, 6) ? id(a, 6) : 0));
    }));
    t.add(call("GetBuyPrice", [](Object& o, Args& a) {
        checkArity(a, 2, 4);
        Engine& e = engineOf(o);
        // Currency and rate default separately: a currency given without a rate is used with a
        // rate of 1, and no rate is looked up here.
        return Variant(
            e.GetBuyPrice(id(a, 0), id(a, 1), given(a, 2) ? id(a, 2) : e.CurrencyID(), given(a, 3) ? number(a, 3) : 1));
    }));
    t.add(call("GetBusinessEntitySalePrice", [](Object& o, Args& a) {
        checkArity(a, 2, 5);
        Engine& e = engineOf(o);
        return Variant(e.GetBusinessEntitySalePrice(id(a, 0), id(a, 1), given(a, 2) ? id(a, 2) : e.CurrencyID(),
                                                    given(a, 3) ? number(a, 3) : 1, given(a, 4) ? number(a, 4) : 1));
    }));
    // GetProductDiscountPriceList(customer, product[, quantity, SalePriceTypeID]).
    t.add(call("GetProductDiscountPriceList", [](Object& o, Args& a) {
        checkArity(a, 2, 4);
        // An omitted quantity is sent as -1, matching the default in the C++ declaration, which
        // keeps it distinct from an explicit 0.
        return Variant(engineOf(o).GetProductDiscountPriceList(id(a, 0), id(a, 1), given(a, 2) ? number(a, 2) : -1));
    }));

    // Logs: never raise, whatever they are given.
    t.add(call("WriteToLog", [](Object& o, Args& a) {
        // There is no arity check, since that would raise. Called with no argument this writes an
        // empty line text, and surplus arguments are ignored.
        std::string line;
        try {
            // Converting the argument can raise, for instance when it has no text form, so the
            // conversion is guarded and a fixed text is logged in its place.
            line = text(a, 0);
        } catch (...) {
            line = "(texto ilegible)";
        }
        engineOf(o).WriteToLog(line);
        return Variant();
    }));
    t.add(call("WriteToTableLog", [](Object& o, Args& a) {
        // The five parts are action, where text, library, object and procedure, in the order
        // WriteToTableLog takes them. Each is converted in its own try, so one unreadable value
        // leaves only its own part empty and the audit row keeps the others.
        std::string parts[5];
        for (std::size_t i = 0; i < 5; ++i) {
            try {
                parts[i] = text(a, i);
            } catch (...) {
            }
        }
        engineOf(o).WriteToTableLog(parts[0], parts[1], parts[2], parts[3], parts[4]);
        return Variant();
    }));

    // Upgrade.
    t.add(call("ArrangeDBNewDLLVersion", [](Object& o, Args& a) {
        checkArity(a, 4, 4);
        engineOf(o).ArrangeDBNewDLLVersion(id(a, 0), text(a, 1), text(a, 2), id(a, 3));
        return Variant();
    }));
    return t;
}

}  // namespace

// The table is built on the first call and then kept for the life of the program. The language
// makes the initialisation of a local static safe across threads, and invoke can look names up
// here on each call without rebuilding anything.
const rt::MemberTable& Engine::memberTable() const {
    static const rt::MemberTable table = buildMembers();
    return table;
}

}  // namespace engine
