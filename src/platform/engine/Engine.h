// The engine object that the host hands to the module as `BaltrumLib`: one object holding the
// data layer, the session and the non-visual services (lookups, settings, rounding, amounts in
// words, currency rates, logs, database upgrade). Late-bound callers reach the members by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Session.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace xml {
class XmlDocument;
}

namespace engine {

class Engine;
class FormServices;

// What a library asks of ArrangeDBNewDLLVersion.
struct DllVersionRequest {
    std::int32_t ProductID = 0;
    std::string DllName;
    std::string DLLVersion;
    std::int32_t ModuleID = 0;
};
// Brings the database up to a library's version (migrations, setup catalogue, version row) or
// raises. The program installs it at start-up; the engine has none of its own.
using DatabaseUpgrader = std::function<void(Engine& engine, const DllVersionRequest& request)>;

class Engine : public rt::Object {
public:
    static std::shared_ptr<Engine> create(std::shared_ptr<DataLayer> db, Session session = {});
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    DataLayer& db() const noexcept { return *db_; }
    const std::shared_ptr<DataLayer>& dataLayer() const noexcept { return db_; }

    // ---- Session (set by the program) ---------------------------------------------------
    const Session& session() const noexcept { return session_; }
    void setSession(Session s) { session_ = std::move(s); }
    std::int32_t UserID() const noexcept { return session_.UserID; }
    const std::string& UserName() const noexcept { return session_.UserName; }
    std::int32_t GroupID() const noexcept { return session_.GroupID; }
    std::int32_t UserLanguageID() const noexcept { return session_.UserLanguageID; }
    std::int32_t OwnedBusinessEntityID() const noexcept { return session_.OwnedBusinessEntityID; }
    std::int32_t ProductID() const noexcept { return session_.ProductID; }
    const std::string& SoftwareVersion() const noexcept { return session_.SoftwareVersion; }

    // ---- Values read from the installation defaults ---------------------------------------
    std::int32_t CurrencyID();             // default "CurrencyID", 3 when it reads 0
    std::int32_t CountryID();              // default "CountryID"
    std::int32_t BTVersion();              // default "BTVersion", 0 when missing
    bool NF();                             // default "NF" <> 0
    std::int16_t NumDecimalesMoneda();     // default of the same name, else 2
    std::int16_t NumDecimalesPUnitario();  // default of the same name, else 6
    std::int16_t NumDecimalesConceptos();  // default of the same name, else 6

    // ---- Lookups and settings (see Lookups.h and Settings.h) -------------------------------
    rt::Variant DLookup(std::string_view expression, std::string_view domain, std::string_view criteria = {},
                        const Params& params = {});
    rt::Variant Dlookupvalue(std::string_view expression, std::string_view domain, std::string_view criteria = {},
                             const Params& params = {});
    bool TableExists(std::string_view name);
    bool FieldExistsInTable(std::string_view column, std::string_view table);
    std::string GetDefaultValue(std::string_view key);
    void SaveDefaultValue(std::string_view key, const rt::Variant& value);
    std::string GetModuleParameter(std::int32_t moduleID, std::string_view key);
    std::int32_t GetModuleID(std::string_view name);
    std::int32_t GetModuleIDDocumentType(std::int32_t documentTypeID, std::int32_t docRecipientID);
    std::string GetModuleDLLName(std::int32_t moduleID);

    // ---- Money --------------------------------------------------------------------------------
    std::string FormatCurrency(double amount, std::int32_t currencyID);
    std::string GetTotalLetter(double amount, std::int32_t currencyID);
    // date defaults to today and `to` to the base currency.
    double getcurrencyRate(std::int32_t currencyID);
    double getcurrencyRate(std::int32_t currencyID, double date, std::int32_t toCurrencyID);
    double GetRateCurrencyDate(std::int32_t a, std::int32_t b, double date);
    std::int32_t GetRateCurrencies(std::int32_t a, std::int32_t b);

    // ---- Documents (DocumentServices.h) -------------------------------------------------------
    // The document's kardex rows rebuilt from its stored state; AffectStockNew is the same.
    void AffectStock(std::int32_t documentID);
    void AffectStockNew(std::int32_t documentID);
    // TotalPaid, Balance and StatusPaidID of the document from its live payments.
    void UpdateDocumentPaidInfo(std::int32_t documentID);
    // 1 paid, 2 partly paid, 3 unpaid, 4 overpaid.
    std::int16_t GetStatusPaidID(double total, double paid);
    // The order's StatusDeliveryID from what its deliveries hold.
    void UpdateStatusDelivery(std::int32_t documentID);
    // Records a status change of the document with the engine: a docDocumentStatus row with the
    // status, the current user and the moment (statusTypeID 0: the extra status).
    void UpdateStatus(std::int32_t moduleID, std::int32_t documentID, std::int32_t statusTypeID, std::int16_t status);
    // Prints the document of the module through the printer the program installs; without one
    // the request is written to the log and nothing is printed.
    void PrintModule(std::int32_t moduleID, std::int32_t documentID, std::int32_t mode);
    using ModulePrinter = std::function<void(std::int32_t moduleID, std::int32_t documentID, std::int32_t mode)>;
    static void setModulePrinter(ModulePrinter printer);
    // The automatic counterpart of a deleted document: deleted (True) or cancelled (False).
    void DeletedCancelAutogeneratedDocuments(std::int32_t documentID, bool deleteCounterpart);
    // The product's average cost, carried to the lines that took it out (CostPrice.h).
    double GetCostPrice(std::int32_t productID);
    // Credit checks of a customer and a component's share of a kit's price (CreditChecks.h).
    bool VerifyCreditLimit(std::int32_t customerID, std::int32_t moduleID, double coef, double total,
                           std::int32_t documentID = 0);
    bool VerifyCreditLimitOverdue(std::int32_t customerID);
    double GetProportionalAmountPerc(std::int32_t kitProductID, std::int32_t componentProductID);
    // The product's stock in the depot (every depot when it is 0 or below), in `unit`, for a
    // matrix cell when keys are given (empty keys: every cell).
    double GetProductStock(std::int32_t productID, std::int32_t depotID, std::string_view unit,
                           std::string_view matrixKey1 = {}, std::string_view matrixKey2 = {});
    // GetProductStock of many products in one depot, in the order of the keys, in a few queries.
    std::vector<double> GetProductStocks(std::int32_t depotID, const std::vector<StockKey>& keys,
                                         const StockProductFactsMap* known = nullptr);
    // Unit prices in the document's currency and a customer's price-list discount (Prices.h). The
    // two-argument sale price is the customer's price in national currency for one unit.
    double GetSalePrice(std::int32_t customerID, std::int32_t productID, std::int32_t currencyID, double rate,
                        double quantity, std::int32_t priceListID);
    double GetSalePrice(std::int32_t customerID, std::int32_t productID);
    double GetBuyPrice(std::int32_t supplierID, std::int32_t productID, std::int32_t currencyID, double rate);
    double GetBusinessEntitySalePrice(std::int32_t businessEntityID, std::int32_t productID, std::int32_t currencyID,
                                      double rate, double quantity);
    double GetProductDiscountPriceList(std::int32_t customerID, std::int32_t productID, double quantity = -1);

    // ---- CFDi -----------------------------------------------------------------------------
    // The original string of the CFDi's stamp through the stamp stylesheet at xsltPath ("" when
    // the CFDi has no stamp). Text that is not XML, or a stylesheet that cannot be read, raises.
    std::string GetCadenaOriginalTFD(std::string_view xmlText, const std::string& xsltPath);
    // The same on a CFDi already parsed.
    std::string GetCadenaOriginalTFD(const xml::XmlDocument& cfdi, const std::string& xsltPath);
    // The QR image of a text: base64 of a PNG, without a data header (QRCode.h).
    std::string GetQRCode(std::string_view text);

    // ---- Logs -----------------------------------------------------------------------------
    // Trace line in the user's file of the day; never throws.
    void WriteToLog(std::string_view text) noexcept;
    // Audit row in engTableLog; never throws, a failure is traced with WriteToLog.
    void WriteToTableLog(std::string_view action, std::string_view whereText, std::string_view library,
                         std::string_view object, std::string_view procedure) noexcept;
    const std::string& logDirectory() const noexcept { return logDirectory_; }
    void setLogDirectory(std::string folder) { logDirectory_ = std::move(folder); }

    // ---- Database upgrade -------------------------------------------------------------------
    // Runs the installed upgrader; without one there is nothing to bring up to date.
    void ArrangeDBNewDLLVersion(std::int32_t productID, std::string_view dllName, std::string_view dllVersion,
                                std::int32_t moduleID);
    void setDatabaseUpgrader(DatabaseUpgrader upgrader) { upgrader_ = std::move(upgrader); }

    // ---- Form services (FormServices.h) -----------------------------------------------------
    // Late-bound members the engine does not carry itself (Frm, ShowPanel, FillDataForm, ...)
    // go to the installed services; without any, to the base that needs no window system.
    void setFormServices(std::shared_ptr<FormServices> services);
    FormServices& formServices();
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;

    // Late-bound: the members above by their names (plus getValue with one, two or three
    // arguments, GetFormatedDateValue, Pad, the serial-number helpers, GetContactPartName,
    // GetContactValue, GetLastDayMonth, FieldExists, GetFieldType) and `DataLayer`.
    std::string className() const override;
    const rt::MemberTable& memberTable() const override;

private:
    Engine(std::shared_ptr<DataLayer> db, Session session);
    std::int32_t defaultNumber(std::string_view key);

    std::shared_ptr<DataLayer> db_;
    Session session_;
    std::string logDirectory_;
    DatabaseUpgrader upgrader_;
    std::shared_ptr<FormServices> formServices_;
};

}  // namespace engine
