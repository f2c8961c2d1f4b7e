/*
 * Supplies the checks and writes from which a conversion is put together; the caller sets their
 * order. The checks and the folio come first, since each can still stop the conversion with no
 * document written. The copy functions need the new document's id, so its header row must exist
 * before they run, and they open no transaction themselves: writeInOneTransaction gives them one
 * when they are called from its callback. openCommitted belongs after the commit.
 */
#include "editor/ConversionSteps.h"

#include <exception>
#include <string>

#include "editor/RowColumns.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace editor {

namespace {
constexpr const char* kDocumentBox = "Documento";
}  // namespace

bool creditAllows(engine::Engine& eng, const ConversionSource& s, std::int32_t destination,
                  std::string_view creditRefusal) {
    if (s.DocRecipient != model::Recipient::Customer) return true;
    // The two engine calls answer in opposite senses: false here means the limit is exceeded,
    // while true from VerifyCreditLimitOverdue means there are overdue invoices. A setting of 1
    // only warns and goes on to the overdue check, so a customer may get both messages; values
    // other than 1 and 2 pass silently.
    if (s.VerifyCreditLimit && !eng.VerifyCreditLimit(s.CustomerID, destination, s.CreditLimitCoef, s.Total)) {
        if (s.CreditLimitValidationID == 1) {
            ui::showInfo("El cliente rebasa el limite de crédito con este documento", kDocumentBox);
        } else if (s.CreditLimitValidationID == 2) {
            ui::showInfo(creditRefusal, kDocumentBox);
            return false;
        }
    }
    if (s.OverdueSalesValidation > 0 && eng.VerifyCreditLimitOverdue(s.CustomerID)) {
        if (s.OverdueSalesValidation == 1) {
            ui::showInfo("El cliente tiene facturas vencidas", kDocumentBox);
        } else if (s.OverdueSalesValidation == 2) {
            ui::showInfo("No puede guardar el documento porque el cliente tiene facturas vencidas", kDocumentBox);
            return false;
        }
    }
    return true;
}

bool groupMayAdd(engine::Engine& eng, std::int32_t destination) {
    if (eng.GroupID() == 1) return true;
    const rt::Variant allowed = eng.db().DLookup(
        "AllowAdd", "engSecurityModule", "BusinessEntityID = ? AND GroupID = ? AND ModuleID= ?",
        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(eng.GroupID()), rt::Variant(destination)});
    // A null, whether from a missing row or an empty AllowAdd, grants the right; only a stored 0
    // refuses.
    return allowed.isNull() || engine::toNumber(allowed) != 0;
}

bool depotColumnReady(engine::Engine& eng, const ConversionSource& s, std::int32_t destination,
                      std::string_view question) {
    engine::DataLayer& db = eng.db();
    const auto itemDepot = [&](std::int32_t moduleID) {
        return engine::toNumber(db.DLookup("Value", "engModuleParameter", "ParameterKey='ItemDepotID' AND ModuleID=?",
                                           {rt::Variant(moduleID)}));
    };
    // The question matters only when the source's setting is exactly 1 and the destination's is 0;
    // any other pair goes on unchanged.
    if (itemDepot(s.ModuleID) != 1 || itemDepot(destination) != 0) return true;
    const bool anyDepot =
        engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM docDocumentItem WHERE DeletedOn is Null "
                                          "AND DepotID>0 AND DocumentID=?",
                                          {rt::Variant(s.DocumentID)})) > 0;
    if (!anyDepot) return true;
    if (!ui::askYesNo(question, "Validación")) return false;
    // This changes the destination module's own setting, so it holds for its later documents too,
    // not just for this conversion.
    db.ExecuteNonQuery("UPDATE engModuleParameter SET [Value]='1' WHERE ParameterKey='ItemDepotID' AND ModuleID=?",
                       {rt::Variant(destination)});
    return true;
}

bool drawFolio(engine::Engine& eng, const ConversionServices& services, std::int32_t destination, std::int32_t depotID,
               const std::string& copiedSeries, std::string& FolioPrefix, std::string& Folio) {
    FolioPrefix = services.folioPrefix ? services.folioPrefix(destination, depotID) : std::string();
    Folio.clear();
    // When no folio is required, none is drawn: Folio stays empty and nextFolio is not called.
    if (engine::toNumber(rt::Variant(eng.GetModuleParameter(destination, "FolioMandatory"))) == 0) return true;
    std::string series = FolioPrefix.empty() ? copiedSeries : FolioPrefix;
    Folio = services.nextFolio ? services.nextFolio(destination, series, depotID) : std::string();
    if (engine::toNumber(rt::Variant(Folio)) == 0) {
        Folio.clear();
        return false;
    }
    // With no series from the service and copiedSeries "A", nextFolio is asked for "A". If it
    // leaves "A" alone, FolioPrefix stays "" and the copy keeps its own series; if it hands back
    // "B", FolioPrefix becomes "B", so that series and folio match.
    if (!FolioPrefix.empty() || series != copiedSeries) FolioPrefix = series;
    return true;
}

std::int32_t writeInOneTransaction(engine::DataLayer& db, const std::function<std::int32_t()>& write) {
    engine::Transaction unit(db);
    const std::int32_t id = write();
    // An id of 0 skips the commit, and the transaction is rolled back when unit goes out of scope.
    if (id != 0) unit.commit();
    return id;
}

void openCommitted(std::string_view command, const ConversionServices& services, std::int32_t moduleID,
                   std::int32_t documentID) {
    // The document is already committed, so an exception here must not reach the caller as if the
    // conversion had failed.
    try {
        if (services.openDocument) services.openDocument(moduleID, documentID);
    } catch (const std::exception& e) {
        model::showFailure(command, e);
    }
}

void copyDetailRows(engine::DataLayer& db, std::string_view table, std::string_view key, std::int32_t fromID,
                    std::int32_t newID, const std::function<void(const engine::Recordset&, engine::Recordset&)>& adjust,
                    bool liveOnly) {
    // Table and key become part of the SQL text, since a placeholder can't stand for a name; they
    // must be fixed names from the code, never typed text.
    const std::string t(table);
    const std::string k(key);
    model::RecordsetGuard source{db, db.GetRecordset("SELECT * FROM " + t + " WHERE DocumentID=?" +
                                                         (liveOnly ? " AND DeletedOn is Null" : "") + " ORDER BY " + k,
                                                     {rt::Variant(fromID)})};
    if (source->eof()) return;
    // No stored row has a null key, so this opens an empty set that serves only to add rows.
    model::RecordsetGuard target{
        db, db.GetRecordset("SELECT * FROM " + t + " WHERE " + k + " is Null", engine::Access::Updatable)};
    const auto pairs = columnPairs(*source, *target, key, "DocumentID");
    for (; !source->eof(); source->MoveNext()) {
        target->AddNew();
        copyColumns(*source, *target, pairs);
        target->setValue("DocumentID", rt::Variant(newID));
        // Runs after the copied columns and DocumentID are set and before Update, so its values
        // win and are stored with the row.
        if (adjust) adjust(*source, *target);
        target->Update();
    }
}

void copyExtraData(engine::DataLayer& db, std::int32_t fromID, std::int32_t newID) {
    model::RecordsetGuard source{
        db, db.GetRecordset("SELECT * FROM docDocumentExtra WHERE DocumentID=?", {rt::Variant(fromID)})};
    if (source->eof()) return;
    model::RecordsetGuard target{db, db.GetRecordset("SELECT * FROM docDocumentExtra WHERE DocumentID=?",
                                                     engine::Access::Updatable, {rt::Variant(newID)})};
    // The new document may already have its extra row; that one is then overwritten instead of a
    // second being added.
    if (target->eof()) target->AddNew();
    copyColumns(*source, *target, columnPairs(*source, *target, "DocumentID"));
    target->setValue("DocumentID", rt::Variant(newID));
    target->Update();
}

}  // namespace editor
