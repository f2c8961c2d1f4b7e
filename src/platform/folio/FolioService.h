// The suite's folio service, "QTV.clsMain": the default folio series of a module (and depot)
// and the next free folio of a series, over the database of the engine it is given.
//
// Series come from engDocumentFolio (live rows of the module; the depot's row before the
// module-wide one, the company's before a row for any company). Folios are numbered per
// module and series (and depot, where the module's table has depots) in the module's table:
// docFinancialOperation for the financial document types, docDocument for the others. The
// next folio is 1 + the largest numeric folio in use, deleted rows included so that a folio is
// never given twice. Asking takes nothing: the number is used when the caller stores its
// document, on the same connection and so inside the caller's transaction; a transaction rolled
// back leaves the number free.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Object.h"

namespace engine {
class DataLayer;
}

namespace qtv {

class clsMain : public rt::Object {
public:
    clsMain();
    ~clsMain() override;

    // The engine object (its "DataLayer" and "OwnedBusinessEntityID" are read). Setting an
    // object without a data layer raises; the service is unusable (91) until it is set.
    const rt::Variant& BaltrumLib() const noexcept { return engine_; }
    void setBaltrumLib(const rt::Variant& engineObject);

    // The default series of the module (for the depot when depotID > 0); "" when none.
    std::string GetFolioPrefix(std::int32_t moduleID, std::int32_t depotID = 0);
    // The next free folio of the series as decimal text; "" when none can be given. The
    // document's own row (documentID) does not count. The series is handed back unchanged.
    std::string GetNextFolio(std::int32_t moduleID, std::string& folioPrefix, std::int32_t documentID,
                             std::int32_t depotID = 0);
    // False when another row of the module uses that folio in that series (and depot).
    bool IsValidFolio(std::int32_t moduleID, const std::string& folioPrefix, std::int32_t folio,
                      std::int32_t documentID, std::int32_t depotID = 0);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Get, Let and Set), GetFolioPrefix(ModuleID[, DepotID]),
    // GetNextFolio(ModuleID, FolioPrefix by reference, DocumentID[, DepotID]),
    // IsValidFolio(ModuleID, FolioPrefix, Folio, DocumentID[, DepotID]).
    const rt::MemberTable& memberTable() const override;

private:
    engine::DataLayer& db() const;

    rt::Variant engine_;
    std::shared_ptr<engine::DataLayer> db_;
};

// Registers "QTV.clsMain" with the class registry of this process (safe to call again).
void registerFolioService();

}  // namespace qtv
