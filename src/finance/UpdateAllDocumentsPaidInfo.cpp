#include "finance/UpdateAllDocumentsPaidInfo.h"

#include <exception>
#include <string>

#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace finance {

namespace {

constexpr const char* kPaidRebuildCommand = "UpdateAllDocumentsPaidInfo";

// n / 10 rounded to the nearest whole number, halves to the even one (exact on integers).
std::int32_t paidRebuildTenths(std::int32_t n) {
    std::int32_t q = n / 10;
    const std::int32_t r = n % 10;
    if (r > 5 || (r == 5 && q % 2 != 0)) ++q;
    return q;
}

// The engine's progress window, reached late-bound: an engine without windows has none, and the
// rebuild then runs without it. Closed when the object ends, whatever way the run leaves.
class PaidRebuildProgress {
public:
    explicit PaidRebuildProgress(engine::Engine& eng) : eng_(eng) {}
    PaidRebuildProgress(const PaidRebuildProgress&) = delete;
    PaidRebuildProgress& operator=(const PaidRebuildProgress&) = delete;
    ~PaidRebuildProgress() { close(); }

    void show(const std::string& title, std::int32_t maximum) {
        open_ = call("ShowFrmStatusActivity", {rt::Variant(title), rt::Variant(std::string()), rt::Variant(maximum)});
    }
    void update(const std::string& text, std::int32_t value) {
        if (open_) call("UpdateStatusActivity", {rt::Variant(text), rt::Variant(value)});
    }
    // Called once, also when nothing was shown (closing then is harmless).
    void close() noexcept {
        if (closed_) return;
        closed_ = true;
        open_ = false;
        try {
            call("CloseFrmStatusActivity", {});
        } catch (...) {  // a window already gone changes nothing
        }
    }

private:
    // False when the engine has no such member.
    bool call(const char* member, rt::Args args) {
        try {
            eng_.invoke(member, rt::CallKind::Method, args);
            return true;
        } catch (const rt::Error& e) {
            if (e.number() != rt::err::MemberNotSupported) throw;
            return false;
        }
    }

    engine::Engine& eng_;
    bool open_ = false;
    bool closed_ = false;
};

}  // namespace

std::vector<std::int32_t> DocumentsWithPaidMismatch() {
    engine::DataLayer& db = model::dataLayer();
    // The difference is rounded to cents first, so that 0.1 stays 0.1 whatever the binary
    // remainder of the two amounts (1000.1 - 1000 is a little above 0.1 in doubles).
    model::RecordsetGuard rows{
        db, db.GetRecordset(
                "SELECT docDocument.DocumentID FROM (docDocument INNER JOIN engModuleParameter ON "
                "docDocument.ModuleID = engModuleParameter.ModuleID) LEFT JOIN vwQTVDocumentTotalPaid ON "
                "docDocument.DocumentID = vwQTVDocumentTotalPaid.DocumentID WHERE "
                "engModuleParameter.ParameterKey='FinancialAffectation' AND engModuleParameter.Value<>'0' AND "
                "Round(Abs(IIf(IsNull(vwQTVDocumentTotalPaid.TotalPaid), 0, vwQTVDocumentTotalPaid.TotalPaid) - "
                "docDocument.TotalPaid), 2) > 0.1 ORDER BY docDocument.DocumentID")};
    std::vector<std::int32_t> ids;
    for (; !rows->eof(); rows->MoveNext()) ids.push_back(rt::CLng(rows->value(0)));
    return ids;
}

void UpdateAllDocumentsPaidInfo() {
    try {
        engine::Engine& eng = model::currentEngine();
        PaidRebuildProgress progress(eng);
        const std::vector<std::int32_t> ids = DocumentsWithPaidMismatch();
        if (!ids.empty()) {
            progress.show("Actualización estatus de pago...", paidRebuildTenths(static_cast<std::int32_t>(ids.size())));
            std::int32_t done = 0;
            for (const std::int32_t id : ids) {
                eng.UpdateDocumentPaidInfo(id);  // its own unit: the documents before stay recomputed
                ++done;
                progress.update("Documento ID" + std::to_string(id), paidRebuildTenths(done));
            }
        }
        progress.close();
        ui::showInfo("Actualización terminada", "Actualización estatus de pago");
    } catch (const std::exception& e) {
        model::showFailure(kPaidRebuildCommand, e);
    }
}

void installUpdateAllDocumentsPaidInfo() {
    document::commands::registerTool(kPaidRebuildCommand,
                                     [](const document::commands::ToolRequest&) { UpdateAllDocumentsPaidInfo(); });
}

}  // namespace finance
