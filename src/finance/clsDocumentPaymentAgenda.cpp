/*
 * Stores one instalment of a payment agenda. Save checks whether the row still exists, refreshes
 * the values it takes from the document, stamps a new row and then writes the known columns, empty
 * ones included. The agenda list relies on this when it marks its rows deleted and saves them
 * again.
 */
#include "finance/clsDocumentPaymentAgenda.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/DateTime.h"
#include "runtime/MemberHelpers.h"

namespace finance {

namespace {
constexpr const char* kDocumentPaymentAgendaTable = "docDocumentPaymentAgenda";
constexpr const char* kDocumentPaymentAgendaKey = "DocumentPaymentAgendaID";
}  // namespace

const model::Columns<clsDocumentPaymentAgenda>& clsDocumentPaymentAgenda::columns() {
    using C = clsDocumentPaymentAgenda;
    using model::Rule;
    // The numbers here set the ordinals, not the order of the fields in the class: Comments is 14
    // although it is declared after RemesaID.
    static const model::Columns<C> cols{
        {1, "DocumentPaymentAgendaID", &C::DocumentPaymentAgendaID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DatePayment", &C::DatePayment, Rule::EngineDate},
        {4, "TotalPerc", &C::TotalPerc},
        {5, "Amount", &C::Amount},
        {6, "InterestAmount", &C::InterestAmount},
        {7, "Total", &C::Total},
        {8, "PartialityNumber", &C::PartialityNumber},
        {9, "NumeroRecibo", &C::NumeroRecibo},
        {10, "NoReciboAgrupado", &C::NoReciboAgrupado},
        {11, "NoReciboDividido", &C::NoReciboDividido},
        {12, "EliminadoRiesgo", &C::EliminadoRiesgo},
        {13, "FechaEmision", &C::FechaEmision, Rule::EngineDate},
        {14, "Comments", &C::Comments},
        {15, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {16, "CreatedBy", &C::CreatedBy},
        {17, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {18, "DeletedBy", &C::DeletedBy},
        {19, "RemesaID", &C::RemesaID},
        {20, "NewDatePayment", &C::NewDatePayment, Rule::EngineDate},
    };
    return cols;
}

void clsDocumentPaymentAgenda::Save() {
    engine::DataLayer& db = model::dataLayer();
    std::int32_t id = DocumentPaymentAgendaID;
    // An update of a row that is gone would store nothing, so its id is treated as 0. The lookup
    // does not test DeletedOn, so a row marked deleted is still found and updated.
    if (id > 0 && db.DLookup("DocumentPaymentAgendaID", "docDocumentPaymentAgenda", "DocumentPaymentAgendaID = ?",
                             {rt::Variant(id)})
                      .isNull())
        id = 0;
    // Replaces whatever the caller put there. DocumentID must therefore be set before Save.
    FechaEmision = db.DLookup("DateDocument", "docDocument", "DocumentID = ?", {rt::Variant(DocumentID)});
    EliminadoRiesgo = 0;
    if (id <= 0) {
        CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
        CreatedBy = model::engineUserID();
    }
    model::SaveOptions options;
    // Empty values must be written too: an empty DeletedOn is what brings back to life a row the
    // list has just marked deleted.
    options.skipEmpty = false;
    // Passes the local id, not the field, so that a vanished row is inserted and its new key
    // replaces the old one.
    DocumentPaymentAgendaID =
        model::saveRecord(*this, kDocumentPaymentAgendaTable, kDocumentPaymentAgendaKey, id, options);
}

void clsDocumentPaymentAgenda::Load() {
    model::loadRecord(*this, kDocumentPaymentAgendaTable, kDocumentPaymentAgendaKey, DocumentPaymentAgendaID);
}

const rt::MemberTable& clsDocumentPaymentAgenda::memberTable() const {
    using C = clsDocumentPaymentAgenda;
    static const rt::MemberTable table =
        model::recordMembers(columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace finance
