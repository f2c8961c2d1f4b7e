/*
 * Scores a sales prospect and stores it as an opportunity document. createOpportunity opens one
 * transaction, finds or adds the contact, then the business entity that refers to it, and last
 * inserts the docDocument row and its docDocumentExtra row, each step using keys the earlier ones
 * returned. The inserts whose new key is needed go through addRow, which opens a selection on a
 * Null key, appends a row and reads the generated key back. evaluationAdvice stands apart: it
 * turns a score total into a text and colour and touches no database.
 */
#include "generation/QuickOpportunity.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NameSplit.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace generation {

// The bands are up to 15, 16 to 20, and 21 upwards. The middle text counts the points missing to
// 21, so 18 gives "3 puntos" and 20 gives "1 punto".
EvaluationAdvice evaluationAdvice(int total) {
    if (total == 0) return {};
    if (total <= 15) return {"ABANDONAR el seguimiento", 0xFF0000};
    if (total <= 20)
        return {"Van bien pero hay que ganar " + std::to_string(21 - total) + " punto" + (total == 20 ? "" : "s") +
                    " para cerrar",
                0xFF8000};
    return {"La venta está por cerrarse muy pronto", 0x008000};
}

namespace {

// Fixed defaults for the rows added here, since OpportunityInput carries neither a country nor a
// language.
constexpr std::int32_t kMexico = 412;
constexpr std::int32_t kSpanish = 3;

// Lets a name part that came out empty be stored as Null instead of as an empty string.
rt::Variant textOrNull(const std::string& text) { return text.empty() ? rt::Variant::null() : rt::Variant(text); }

// The callers below read 0 as "no row" or "no contact", so a real key must not be 0.
std::int32_t idOf(const rt::Variant& v) { return static_cast<std::int32_t>(engine::toNumber(engine::getValue(v))); }

// Adds one row to `table` through its empty selection and returns the generated key.
std::int32_t addRow(engine::DataLayer& db, const std::string& emptySelection, const std::string& keyColumn,
                    const std::function<void(engine::Recordset&)>& fill) {
    // The selections passed in ask for a Null key, so they are expected to return no rows and
    // serve to give AddNew the table's columns.
    auto rs = db.GetUpdatableRecordset(emptySelection);
    engine::requireOpen(db, rs);
    rs->AddNew();
    fill(*rs);
    rs->Update();
    // The key is read after Update, from the row just written, and before the recordset is
    // disposed.
    const std::int32_t key = idOf(rs->value(keyColumn));
    db.Dispose(rs);
    return key;
}

std::int32_t findOrAddContact(engine::DataLayer& db, const OpportunityInput& in, const std::string& now,
                              std::int32_t userID) {
    // The name is looked up whole but stored split into three parts, so finding the same contact
    // next time depends on the view joining the parts back into the same text.
    const std::int32_t found =
        idOf(db.DLookup("ContactID", "vwQTVContactList", "ContactName=?", {rt::Variant(in.Contacto)}));
    if (found != 0) return found;
    return addRow(db, "SELECT * FROM orgContact WHERE ContactID is Null", "ContactID", [&](engine::Recordset& rs) {
        rs.setValue("FirstName", textOrNull(engine::GetContactPartName("FirstName", in.Contacto)));
        rs.setValue("LastNameFather", textOrNull(engine::GetContactPartName("LastNameFather", in.Contacto)));
        rs.setValue("LastNameMother", textOrNull(engine::GetContactPartName("LastNameMother", in.Contacto)));
        rs.setValue("GenderID", rt::Variant(std::int32_t{1}));
        rs.setValue("CountryCityzenshipID", rt::Variant(kMexico));
        rs.setValue("NationalityID", rt::Variant(kMexico));
        rs.setValue("LanguageID", rt::Variant(kSpanish));
        rs.setValue("CreatedOn", rt::Variant(now));
        rs.setValue("CreatedBy", rt::Variant(userID));
    });
}

std::int32_t findOrAddBusinessEntity(engine::DataLayer& db, const OpportunityInput& in, std::int32_t contactID,
                                     const std::string& now, std::int32_t userID) {
    // Only the first row is read, so the ORDER BY decides which of several namesakes is used.
    auto found = db.GetRecordset(
        "SELECT BusinessEntityID, ContactID FROM orgBusinessEntity WHERE DeletedOn is Null AND OfficialName=? ORDER BY "
        "BusinessEntityID",
        {rt::Variant(in.RazonSocial)});
    engine::requireOpen(db, found);
    if (!found->eof()) {
        // Both values are copied out before the recordset is disposed, because the UPDATE and the
        // return below still need them.
        const std::int32_t id = idOf(found->value(0));
        const bool hasContact = idOf(found->value(1)) != 0;
        db.Dispose(found);
        // This path returns before the inserts further down, so the telephone and e-mail typed for
        // a known entity go neither to its channels nor to its main information.
        if (!hasContact)
            db.ExecuteNonQuery("UPDATE orgBusinessEntity SET ContactID=? WHERE BusinessEntityID=?",
                               {rt::Variant(contactID), rt::Variant(id)});
        return id;
    }
    db.Dispose(found);
    const std::int32_t id = addRow(db, "SELECT * FROM orgBusinessEntity WHERE BusinessEntityID is Null",
                                   "BusinessEntityID", [&](engine::Recordset& rs) {
                                       rs.setValue("OfficialName", rt::Variant(in.RazonSocial));
                                       rs.setValue("BusinessEntityTypeID", rt::Variant(std::int32_t{1}));
                                       rs.setValue("ContactID", rt::Variant(contactID));
                                       rs.setValue("CountryID", rt::Variant(kMexico));
                                       rs.setValue("LanguageID", rt::Variant(kSpanish));
                                       rs.setValue("CreatedOn", rt::Variant(now));
                                       rs.setValue("CreatedBy", rt::Variant(userID));
                                   });
    // An empty value adds no row, so an entity entered without telephone or e-mail simply has no
    // such channel. The row refers to the entity by id, which is why the entity must be inserted
    // first.
    const auto channel = [&](std::int32_t type, const char* name, const std::string& value) {
        if (value.empty()) return;
        addRow(db, "SELECT * FROM orgCommunicationChannel WHERE CommunicationChannelID Is Null",
               "CommunicationChannelID", [&](engine::Recordset& rs) {
                   rs.setValue("BusinessEntityID", rt::Variant(id));
                   rs.setValue("ChannelTypeID", rt::Variant(type));
                   rs.setValue("ChannelName", rt::Variant(name));
                   rs.setValue("ChannelValue", rt::Variant(value));
                   rs.setValue("IsMainChannel", rt::Variant(std::int32_t{-1}));
               });
    };
    channel(2, "Teléfono", in.Telefono);
    channel(1, "eMail", in.Email);
    // Inserts the main information only when the entity has no such row yet, which avoids a second
    // one. Unlike the channels, an empty telephone or e-mail is written here as it is.
    if (db.DLookup("BusinessEntityID", "orgBusinessEntityMainInfo", "BusinessEntityID=?", {rt::Variant(id)}).isNull())
        db.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, BusinessEntityPhone, BusinessEntityEmail, "
            "MainContactName) VALUES (?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(in.Telefono), rt::Variant(in.Email), rt::Variant(in.Contacto)});
    return id;
}

}  // namespace

std::int32_t createOpportunity(const OpportunityInput& in, const std::function<std::string()>& nextFolio) {
    engine::DataLayer& db = model::dataLayer();
    engine::Engine& eng = model::currentEngine();
    // Taken once, so that the contact, the entity and the document of one call carry the same
    // CreatedOn.
    const std::string now = rt::isoDateTime(rt::Now());
    const std::int32_t userID = eng.UserID();

    // Opened before the contact lookup, so that contact, entity, channels, document and scores are
    // committed together; an exception on the way skips the commit.
    engine::Transaction unit(db);
    const std::int32_t contactID = findOrAddContact(db, in, now, userID);
    const std::int32_t entityID = findOrAddBusinessEntity(db, in, contactID, now, userID);
    const std::int32_t documentID =
        addRow(db, "SELECT * FROM docDocument WHERE DocumentID is Null", "DocumentID", [&](engine::Recordset& rs) {
            rs.setValue("OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID()));
            rs.setValue("BusinessEntityID", rt::Variant(entityID));
            rs.setValue("ModuleID", rt::Variant(kOpportunityModuleID));
            rs.setValue("DocumentTypeID", rt::Variant(std::int32_t{36}));
            rs.setValue("DocRecipientID", rt::Variant(std::int32_t{1}));
            // A key of 0 means nothing was chosen; the column is then left unset rather than given
            // a key that refers to no row.
            if (in.CampaignID > 0) rs.setValue("CampaignID", rt::Variant(in.CampaignID));
            if (in.SalesRepContactID > 0) rs.setValue("SalesRepContactID", rt::Variant(in.SalesRepContactID));
            rs.setValue("DateDocument", rt::Variant(in.ClosingDate));
            // An empty follow-up date leaves the column unset. The closing date above has no such
            // test, so the caller has to supply it.
            if (!in.FollowUpDate.empty()) rs.setValue("DateDocDelivery", rt::Variant(in.FollowUpDate));
            rs.setValue("Title", rt::Variant(in.Titulo));
            // nextFolio runs inside the open transaction, between AddNew and Update; if it raises,
            // neither the Update nor the commit is reached.
            rs.setValue("Folio", rt::Variant(nextFolio()));
            rs.setValue("Comments", rt::Variant(in.Comments));
            rs.setValue("LanguageID", rt::Variant(kSpanish));
            rs.setValue("CurrencyID", rt::Variant(std::int32_t{3}));
            rs.setValue("Rate", rt::Variant(1.0));
            // No lines are inserted with the document, so its amounts start at 0.
            for (const char* column : {"SubTotal", "Total", "TotalTax", "TotalRetention", "TotalDiscount", "TotalCost"})
                rs.setValue(column, rt::Variant(0.0));
            rs.setValue("TotalLetter", rt::Variant::null());
            rs.setValue("CreatedOn", rt::Variant(now));
            rs.setValue("CreatedBy", rt::Variant(userID));
        });
    // Five scores from 1 to 5 give a total from 5 to 25; for example 4, 4, 3, 5 and 2 make 18. A
    // score left at 0 adds nothing.
    int total = 0;
    for (const int score : in.Evaluation) total += score;
    // The scores are stored under the new DocumentID, so this has to follow the document's insert.
    // The total is saved beside its parts and must be rewritten if one of them changes.
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentExtra (DocumentID, Evaluation1, Evaluation2, Evaluation3, Evaluation4, Evaluation5, "
        "EvaluationTotal) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {rt::Variant(documentID), rt::Variant(in.Evaluation[0]), rt::Variant(in.Evaluation[1]),
         rt::Variant(in.Evaluation[2]), rt::Variant(in.Evaluation[3]), rt::Variant(in.Evaluation[4]),
         rt::Variant(total)});
    unit.commit();
    return documentID;
}

}  // namespace generation
