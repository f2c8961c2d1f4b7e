/*
 * Turns a globalized document into a customer credit note. The public function checks the document
 * and finds the target module before any write, then runs writeCreditNote inside one transaction
 * and opens the note once that has succeeded. Inside, the new id from the copy ties the steps
 * together: header, stock and payments are all written against it. An id of 0 means that no note
 * exists, at whichever step that was decided.
 */
#include "editor/GenerateCreditNote.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "editor/ConversionSteps.h"
#include "editor/CopyDocument.h"
#include "editor/CopyHeader.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

constexpr const char* kCreditNoteCommand = "GenerateCreditNote";

// Folio, copy, header, stock and payments, in the caller's transaction; 0 when no folio can be had.
std::int32_t writeCreditNote(engine::Engine& eng, const ConversionSource& s, const ConversionServices& services,
                             std::int32_t target) {
    engine::DataLayer& db = eng.db();
    std::string prefix;
    std::string folio;
    // Returning 0 is enough here because no copy exists yet. Once the copy has been tried, failure
    // must be raised instead, so that the transaction undoes the folio drawn as well.
    if (!drawFolio(eng, services, target, s.DepotID, std::string(), prefix, folio)) return 0;

    // The copy's rows written below move its version once, with the copy's own.
    std::optional<model::DocumentVersionHold> version;
    const std::int32_t newID = CopyDocumentHeld(s.DocumentID, true, false, 0, version);
    if (newID == 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo copiar el documento");

    // The note is of its module's kind, whatever the source was.
    const auto moduleNumber = [&](const char* key) {
        // Module parameters are converted to a number first, so the header columns receive
        // integers rather than the parameter's own form.
        return rt::Variant(
            static_cast<std::int32_t>(engine::toNumber(rt::Variant(eng.GetModuleParameter(target, key)))));
    };
    // These values replace what the copy holds in the same columns. Null is written on purpose
    // where the note must start without a value, such as the delivery date.
    HeaderColumns columns{
        {"ModuleID", rt::Variant(target), {}},
        {"DocumentTypeID", moduleNumber("DocumentTypeID"), {}},
        {"DocRecipientID", moduleNumber("DocRecipient"), {}},
        {"FolioPrefix", unlessEmpty(prefix), {}},
        {"Folio", folio.empty() ? rt::Variant::null() : rt::Variant(folio), {}},
        {"DateDocument", rt::Variant(rt::isoDateTime(rt::Now())), {}},
        {"DateDocDelivery", rt::Variant::null(), {}},
        {"Title", unlessEmpty(s.Title), {}},
        {"DiscountGlobalPerc", rt::Variant(s.DiscountGlobalPerc), {}},
        {"StatusPaidID", rt::Variant(std::int16_t{0}), {}},
    };
    for (HeaderColumn& column : conversionStamp(eng, s.CurrencyID, s.DocumentID)) columns.push_back(std::move(column));
    rewriteCopyHeader(eng, newID, columns);

    // Only the id is passed, so the note's module, type and recipient have to be stored before
    // this call.
    eng.AffectStock(newID);
    copyDetailRows(db, "docDocumentPayment", "DocumentPaymentID", s.DocumentID, newID, {}, true);
    // Released last, after the payment rows, so that the hold spans every write to the note.
    if (version) version->release();
    return newID;
}

}  // namespace

std::int32_t GenerateCreditNote(const ConversionSource& s, const ConversionServices& services) {
    std::int32_t newID = 0;
    std::int32_t target = 0;
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        // An empty flag reads as 0 like an unset one, and the function ends before a folio is
        // drawn.
        if (engine::toNumber(db.DLookup("Globalized", "docDocument", "DocumentID=?", {rt::Variant(s.DocumentID)})) == 0)
            return 0;
        target = engine::toId(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                         "DocumentTypeID=" + engine::idText(engine::documentType::kCreditNote) +
                                             " AND docRecipient=" + engine::idText(engine::docRecipient::kCustomer)));
        // Without a credit-note module the note would be stored without a module.
        if (target == 0) {
            ui::showInfo("No existe un módulo de notas de crédito de clientes. No se realizará ninguna acción.",
                         "Documento");
            return 0;
        }
        // newID is set only when the whole transaction has returned; if it throws, the id stays 0
        // and the catch reports the error.
        newID = writeInOneTransaction(db, [&] { return writeCreditNote(eng, s, services, target); });
    } catch (const std::exception& e) {
        model::showFailure(kCreditNoteCommand, e);
        return 0;
    }
    // Kept outside the try: the note is already committed, so a problem while opening it must not
    // be answered with 0 by the catch above.
    if (newID != 0) openCommitted(kCreditNoteCommand, services, target, newID);
    return newID;
}

}  // namespace editor
