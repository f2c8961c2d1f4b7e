/*
 * Both public entry points hand a constant QuoteKind to one routine, convertToQuote, so the two
 * conversions differ only in that data and in the branches on its Opportunity flag. Each check
 * that stops the conversion returns 0 before writeInOneTransaction is reached; writeQuoteCopy then
 * runs as its callback and passes the new id back through it. A std::exception thrown on the way
 * becomes a message and a 0, while the new window is opened outside that try block.
 */
#include "editor/CopyToQuote.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "editor/ConversionSteps.h"
#include "editor/CopyDocument.h"
#include "editor/CopyHeader.h"
#include "editor/GetCopyToModuleID.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// What tells the quotation from the opportunity.
struct QuoteKind {
    // Names the conversion both in the title of a failure message and in the call that opens the
    // new window.
    const char* Command;
    // With the caption, goes to GetCopyToModuleID to settle the destination; each kind has its own
    // key, so the two conversions do not share one.
    const char* ParameterKey;
    const char* ParameterCaption;
    // Used twice, to pick the destination module and as the type written on the copy, so the two
    // agree.
    std::int16_t DocumentTypeID;
    // Serves only the choice of module; the recipient written on the copy is set apart from it in
    // writeQuoteCopy.
    std::int32_t DocRecipient;  // of the modules offered
    const char* Cancelled;
    const char* Question;
    bool Opportunity;  // looks for an earlier one; recipient 1; no copied series or folio
};

constexpr QuoteKind kQuote{"CopyToQuote",
                           "CopyToQuoteModuleID",
                           "ID Módulo (Copiar a Cotización)",
                           1,
                           1,
                           "Se canceló la copia al documento de Cotización. No se realizará ningun acción.",
                           "¿Está seguro de querer crear una nueva cotización?",
                           false};
// Modules are looked for with recipient 0, yet the copy is written with DocRecipientID 1. The
// initialisers are positional, so they must follow the field order of QuoteKind.
constexpr QuoteKind kOpportunity{"CopyToOpportunity",
                                 "CopyToOpportunityModuleID",
                                 "ID Módulo (Copiar a Oportunidad)",
                                 36,
                                 0,
                                 "Se canceló la solicitud de copia a Oportunidad. No se realizará ningun acción.",
                                 "¿Está seguro de querer crear una nueva oportunidad?",
                                 true};

// Folio, copy and header, in the caller's transaction; 0 when no folio can be had.
std::int32_t writeQuoteCopy(engine::Engine& eng, const QuoteKind& kind, const ConversionSource& s,
                            const ConversionServices& services, std::int32_t destination) {
    engine::DataLayer& db = eng.db();
    // An opportunity carries no copied series or folio.
    const std::string copiedSeries = kind.Opportunity ? std::string() : s.FolioPrefix;
    std::string prefix;
    std::string folio;
    // Comes before the copy, so having no folio ends the work with 0 and no document written.
    if (!drawFolio(eng, services, destination, s.DepotID, copiedSeries, prefix, folio)) return 0;

    // The copy's rows written below move its version once, with the copy's own.
    std::optional<model::DocumentVersionHold> version;
    const std::int32_t newID = CopyDocumentHeld(s.DocumentID, true, false, 0, version);
    // Raised rather than returned as 0: the exception has to leave the transaction's callback for
    // the folio drawn above to be rolled back.
    if (newID == 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo copiar el documento");

    // An empty Variant leaves the copied column as it is and a Null clears it. A quotation for
    // which no prefix or folio came back thus keeps the copied one, while an opportunity's column
    // is emptied.
    const rt::Variant none = kind.Opportunity ? rt::Variant::null() : rt::Variant();
    // The sales representative becomes the contact of the user who converts, whoever the source
    // had, and the source's delivery date is dropped.
    HeaderColumns columns{
        {"ModuleID", rt::Variant(destination), {}},
        {"DocumentTypeID", rt::Variant(kind.DocumentTypeID), {}},
        {"DocRecipientID", rt::Variant(kind.Opportunity ? 1 : s.DocRecipient), {}},
        {"FolioPrefix", prefix.empty() ? none : rt::Variant(prefix), {}},
        {"Folio", folio.empty() ? none : rt::Variant(folio), {}},
        {"DateDocument", rt::Variant(rt::isoDateTime(rt::Now())), {}},
        {"DateDocDelivery", rt::Variant::null(), {}},
        {"Title", unlessEmpty(s.Title), {}},
        {"SalesRepContactID",
         rt::Variant(engine::toId(db.DLookup("ContactID", "engUser", "UserID=?", {rt::Variant(eng.UserID())}))),
         {}},
        {"DiscountGlobalPerc", rt::Variant(s.DiscountGlobalPerc), {}},
    };
    // Added before the rewrite so that the stamp goes into the header together with the columns
    // above.
    for (HeaderColumn& column : conversionStamp(eng, s.CurrencyID, s.DocumentID)) columns.push_back(std::move(column));
    rewriteCopyHeader(eng, newID, columns);
    // Must follow the last write to the copy, or that write would fall outside the hold.
    if (version) version->release();
    return newID;
}

std::int32_t convertToQuote(const QuoteKind& kind, const ConversionSource& s, const ConversionServices& services) {
    // Declared outside the try because openCommitted needs both after it.
    std::int32_t newID = 0;
    std::int32_t destination = 0;
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        destination = GetCopyToModuleID(s.ModuleID, kind.ParameterKey, kind.ParameterCaption, kind.DocumentTypeID,
                                        kind.DocRecipient);
        if (destination == 0) {
            ui::showInfo(kind.Cancelled, "Error");
            return 0;
        }
        // The right is asked of the destination module, so this check can only follow the choice
        // of module.
        if (!groupMayAdd(eng, destination)) {
            ui::showInfo("El usuario no tiene permisos para realizar una copia.", "Documento");
            return 0;
        }
        // Only a live document counts: once the earlier opportunity is cancelled or deleted, a new
        // one can be made. With one found, the conversion ends whatever the answer. If document 50
        // already gave opportunity 80, a yes opens 80 and the result is still 0, since nothing new
        // was made.
        if (kind.Opportunity) {
            const std::int32_t existing = engine::toId(
                db.DLookup("DocumentID", "docDocument",
                           "CancelledOn is null AND DeletedOn is Null AND ModuleID=? AND SourceDocumentID=?",
                           {rt::Variant(destination), rt::Variant(s.DocumentID)}));
            if (existing > 0) {
                if (ui::askYesNo("Ya existe una oportunidad en relación con este documento. ¿Desea abrirla?",
                                 "Copiar a oportunidad") &&
                    services.openDocument)
                    services.openDocument(destination, existing);
                return 0;
            }
        }
        if (!ui::askYesNo(kind.Question, "")) return 0;

        newID = writeInOneTransaction(db, [&] { return writeQuoteCopy(eng, kind, s, services, destination); });
    } catch (const std::exception& e) {
        model::showFailure(kind.Command, e);
        return 0;
    }
    // By now the document is committed, so trouble in opening its window must not be reported as a
    // failed copy. The id is still 0 here when no folio could be had, and then no window opens.
    if (newID != 0) openCommitted(kind.Command, services, destination, newID);
    return newID;
}

}  // namespace

std::int32_t CopyToQuote(const ConversionSource& source, const ConversionServices& services) {
    return convertToQuote(kQuote, source, services);
}

std::int32_t CopyToOpportunity(const ConversionSource& source, const ConversionServices& services) {
    return convertToQuote(kOpportunity, source, services);
}

}  // namespace editor
