/*
 * Turns one answer of the dialog into a single SET list and runs it against each chosen document.
 * DeliveryMassive parses the ids, asks the dialog, lets deliveryMassiveAssignments build the
 * column text and its bound values once, and then reuses both inside one transaction. Column text
 * and values must keep the same order, because the placeholders are matched by position.
 * transportChoices is a separate read that supplies the dialog's lists.
 */
#include "logistics/DeliveryMassive.h"

#include <exception>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

constexpr const char* kDeliveryMassiveTitle = "DeliveryMassive";

// The column assignments of the filled fields, in the table's order; values bound.
void deliveryMassiveAssignments(const TransportFacts& f, std::string& set, engine::Params& values) {
    const auto put = [&](const char* column, rt::Variant value) {
        set += (set.empty() ? "" : ", ") + std::string(column) + "=?";
        values.push_back(std::move(value));
    };
    // An empty text counts as not filled in, so this tool cannot blank a stored text.
    const auto text = [&](const char* column, const std::string& v) {
        if (!v.empty()) put(column, rt::Variant(v));
    };
    // Here presence decides, not content: a set optional is written even if its text is empty.
    const auto when = [&](const char* column, const std::optional<std::string>& v) {
        if (v) put(column, rt::Variant(*v));
    };
    text("TransportPlates", f.TransportPlates);
    text("TransportDocumentNumber", f.TransportDocumentNumber);
    text("TransportSealNumber", f.TransportSealNumber);
    when("TransportFechaHoraProgramada", f.TransportFechaHoraProgramada);
    when("TransportFechaHoraArribo", f.TransportFechaHoraArribo);
    when("TransportFechaHoraInicio", f.TransportFechaHoraInicio);
    when("TransportFechaHoraTermino", f.TransportFechaHoraTermino);
    when("TransportFechaHoraSalida", f.TransportFechaHoraSalida);
    if (f.TransportLineID) put("TransportLineID", rt::Variant(*f.TransportLineID));
    if (f.TransportTypeID) put("TransportTypeID", rt::Variant(*f.TransportTypeID));
    text("TransportOperator", f.TransportOperator);
}

// The query must name its columns ID and VALUE, since the rows are read by those names; their
// order is kept.
std::vector<std::pair<std::int32_t, std::string>> deliveryMassiveList(engine::DataLayer& db, const char* sql) {
    model::RecordsetGuard rs{db, db.GetRecordset(sql)};
    engine::requireOpen(db, rs.rs);
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (; !rs->eof(); rs->MoveNext())
        out.emplace_back(rt::CLng(engine::getValue(rs->value("ID"))), engine::textOf(rs->value("VALUE")));
    return out;
}

}  // namespace

void DeliveryMassive(const std::string& AllIDs, const MassiveDeliveryDialog& dialog) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un elemento en la lista", "");
            return;
        }
        const std::optional<TransportFacts> facts = dialog();
        if (!facts) return;
        std::string set;
        engine::Params values;
        deliveryMassiveAssignments(*facts, set, values);
        engine::DataLayer& db = model::dataLayer();
        engine::Transaction tx(db);
        for (const std::int32_t id : ids) {
            const rt::Variant doc(id);
            // The UPDATE below would match nothing for a document without an extra row, so the row
            // is created first.
            if (rt::CLng(engine::getValue(
                    db.ExecuteScalar("SELECT Count(*) FROM docDocumentExtra WHERE DocumentID=?", {doc}))) == 0)
                db.ExecuteNonQuery("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {doc});
            // With nothing filled in there is no SET list, and an UPDATE without one would be
            // invalid SQL; missing rows are still created.
            if (set.empty()) continue;
            // A fresh copy for each document: the id fills the last placeholder, and adding it to
            // the shared list would leave earlier ids in it.
            engine::Params params = values;
            params.push_back(doc);
            db.ExecuteNonQuery("UPDATE docDocumentExtra SET " + set + " WHERE DocumentID=?", params);
        }
        tx.commit();
        // Set only once the commit has gone through, so a failed run does not ask for a refresh.
        document::moduleState().MustRefreshList = -1;
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kDeliveryMassiveTitle);
    }
}

TransportChoices transportChoices() {
    engine::DataLayer& db = model::dataLayer();
    TransportChoices out;
    out.lines = deliveryMassiveList(db, "SELECT ID, VALUE FROM [vwcboTransportLine] ORDER BY CboOrder");
    out.types = deliveryMassiveList(db, "SELECT ID, VALUE FROM [vwcboTransportType] ORDER BY CboOrder");
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT Distinct TransportOperator FROM docDocumentExtra WHERE "
                                                 "TransportOperator is Not Null ORDER BY TransportOperator")};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out.operators.push_back(engine::textOf(rs->value("TransportOperator")));
    return out;
}

}  // namespace logistics
