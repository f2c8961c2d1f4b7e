/*
 * Synchronises the counterpart of a document and, depending on the recipient kind, its financial
 * entity, contact or supplier record. The kind is settled first because it alone picks the branch.
 * The result tells the caller whether to count a company, and only the default branch answers
 * true.
 */
#include "accounting/SynchronizeDocSATBusinessEntity.h"

#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "cfdi/SynchronizeContactInfo.h"
#include "cfdi/SynchronizeFinancialEntityInfo.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "registration/CounterpartRecords.h"

namespace accounting {

bool SynchronizeDocSATBusinessEntity(model::clsDocument& doc) {
    engine::Engine& eng = model::currentEngine();
    // The looked-up kind is written back to the document, so the caller finds it there afterwards.
    if (doc.DocRecipientID == engine::docRecipient::kNotChosen)
        doc.DocRecipientID = static_cast<std::int16_t>(engine::toId(
            eng.Dlookupvalue("DocRecipientID", "vwcboXMLImportType", "ID=?", {rt::Variant(doc.DocumentTypeID)})));
    switch (doc.DocRecipientID) {
        case model::Recipient::Supplier:
        case model::Recipient::Creditor:
        case model::Recipient::Debtor: {
            // A party id of 1 or more is used as it stands; only 0 or less runs the
            // synchronisation.
            const std::int32_t party =
                doc.BusinessEntityID >= 1 ? doc.BusinessEntityID : cfdi::SynchronizeBusinessEntityInfo(doc);
            // Suppliers stop here; creditors and debtors go on to a financial entity of their own
            // type.
            if (doc.DocRecipientID == model::Recipient::Supplier) return false;
            const std::int16_t type =
                doc.DocRecipientID == model::Recipient::Creditor ? cfdi::kCreditorEntity : cfdi::kDebtorEntity;
            doc.FinancialEntityID = registration::companyFinancialEntity(eng, party, type);
            if (doc.FinancialEntityID == 0) {
                // The new entity is stored for the party; the document keeps none.
                cfdi::CreateFinancialEntity(doc, type);
                doc.FinancialEntityID = 0;
            }
            return false;
        }
        case model::Recipient::Customer:
            cfdi::SynchronizeBusinessEntityInfo(doc);
            return false;
        case model::Recipient::Employee:
            cfdi::SynchronizeContactInfo(doc);
            return false;
        // Takes any recipient kind not listed above.
        default: {
            const std::int32_t party = cfdi::SynchronizeBusinessEntityInfo(doc);
            cfdi::SynchronizeFinancialEntityInfo(doc);
            // Without a valid party id there is no record to refresh, yet the result is still
            // true.
            if (party > 0) registration::refreshSupplierRecord(eng, doc, party);
            return true;
        }
    }
}

}  // namespace accounting
