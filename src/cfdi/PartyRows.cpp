/*
 * Turns the texts of a CFDi's parties into column values and stores them as rows. Callers build a
 * Columns list, with appendPlace adding the address part, and pass it to one of the writers, which
 * differ in what they do when the statement already gives a row. The writers share openForWriting,
 * and the two that only add also share addTo. runAsUnit wraps a series of such writes so that the
 * database and the record's party ids go back together on failure.
 */
#include "cfdi/PartyRows.h"

#include <exception>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace cfdi::party {

rt::Variant textOrNull(const std::string& text) { return text.empty() ? rt::Variant::null() : rt::Variant(text); }

rt::Variant cutOrNull(const std::string& text, std::size_t width) {
    if (text.empty()) return rt::Variant::null();
    // npos has to be caught before the cast below, which would turn it into a negative length.
    if (width == std::string::npos) return rt::Variant(text);
    return rt::Variant(rt::Left(text, static_cast<std::int64_t>(width)));
}

// The result holds references into doc, so it must not outlive it. The values follow the field
// order of SideAddress, with Colonia in the place of city; all are strings, so a swapped pair
// would still compile.
SideAddress sideAddress(const model::clsDocument& doc, bool receiver) {
    if (receiver)
        return {doc.ReceptorPais,      doc.ReceptorEstado, doc.ReceptorColonia,    doc.ReceptorCodigoPostal,
                doc.ReceptorMunicipio, doc.ReceptorCalle,  doc.ReceptorNoExterior, doc.ReceptorNoInterior};
    return {doc.DireccionPais,      doc.DireccionEstado, doc.DireccionColonia,    doc.DireccionCodigoPostal,
            doc.DireccionMunicipio, doc.DireccionCalle,  doc.DireccionNoExterior, doc.DireccionNoInterior};
}

void appendPlace(Columns& columns, const SideAddress& place, PlaceNames names, PlaceCut cut) {
    const bool fiscal = names == PlaceNames::Fiscal;
    // With ContactWidths, for example, narrow is 50 and wide is npos: a state of 60 characters is
    // cut to 50, while a street of 300 stays whole. The country is not among the columns added
    // here, so a caller that needs it adds it itself.
    const std::size_t narrow = cut == PlaceCut::Whole ? std::string::npos : 50;
    const std::size_t wide = cut == PlaceCut::Widths ? 255 : std::string::npos;
    columns.emplace_back(fiscal ? "AddressFiscalStateProvince" : "StateProvince", cutOrNull(place.state, narrow));
    columns.emplace_back(fiscal ? "AddressFiscalCity" : "City", cutOrNull(place.city, narrow));
    columns.emplace_back(fiscal ? "AddressFiscalZipCode" : "ZipCode", cutOrNull(place.zipCode, narrow));
    columns.emplace_back(fiscal ? "AddressFiscalMunicipality" : "Municipality", cutOrNull(place.municipality, wide));
    columns.emplace_back(fiscal ? "AddressFiscalStreet" : "Street", cutOrNull(place.street, wide));
    columns.emplace_back(fiscal ? "AddressFiscalExtNumber" : "ExtNumber", cutOrNull(place.extNumber, narrow));
    columns.emplace_back(fiscal ? "AddressFiscalIntNumber" : "IntNumber", cutOrNull(place.intNumber, narrow));
}

rt::Variant now() { return rt::Variant(rt::isoDateTime(rt::Now())); }

bool hasRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params) {
    model::RecordsetGuard rs{db, db.GetRecordset(sql, params)};
    // Checked before eof(), so that a statement that did not open is not taken for one without
    // rows.
    engine::requireOpen(db, rs.rs);
    return !rs->eof();
}

namespace {

void setColumns(engine::Recordset& rs, const Columns& columns) {
    for (const auto& [name, value] : columns) rs.setValue(name, value);
}

model::RecordsetGuard openForWriting(engine::DataLayer& db, std::string_view sql, const engine::Params& params) {
    model::RecordsetGuard rs{db, db.GetRecordset(sql, engine::Access::Updatable, params)};
    engine::requireOpen(db, rs.rs);
    return rs;
}

std::int32_t addTo(engine::Recordset& rs, std::string_view keyColumn, const Columns& columns) {
    rs.AddNew();
    setColumns(rs, columns);
    rs.Update();
    // Read from the same recordset after Update, so it relies on the recordset still standing on
    // the row just stored.
    return keyColumn.empty() ? 0 : engine::toId(rs.value(keyColumn));
}

}  // namespace

std::int32_t addRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                    std::string_view keyColumn, const Columns& columns) {
    const model::RecordsetGuard rs = openForWriting(db, sql, params);
    return addTo(*rs, keyColumn, columns);
}

std::optional<std::int32_t> addRowWhenNone(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                                           std::string_view keyColumn, const Columns& columns) {
    const model::RecordsetGuard rs = openForWriting(db, sql, params);
    // Nothing, rather than 0, marks an existing row, because 0 is also the answer for a row added
    // without a key column. Callers should test has_value().
    if (!rs->eof()) return std::nullopt;
    return addTo(*rs, keyColumn, columns);
}

void writeRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params, const Columns& columns) {
    const model::RecordsetGuard rs = openForWriting(db, sql, params);
    // An existing first row is overwritten only in the columns given; its other columns keep their
    // values.
    if (rs->eof()) rs->AddNew();
    setColumns(*rs, columns);
    rs->Update();
}

// ownerColumn must be one of the two known names: any name but "ContactID" searches by
// BusinessEntityID, yet the new row is written under the name given.
bool addIdentificationKey(engine::DataLayer& db, const IdentificationKey& key, const rt::Variant& createdOn,
                          const rt::Variant& createdBy) {
    // Only the two owner columns, so the statement is never built from outside text.
    const std::string sql =
        key.ownerColumn == "ContactID"
            ? "SELECT * FROM orgIdentificationKey WHERE DeletedOn is Null AND IdentificationTypeID=? "
              "AND ContactID=?"
            : "SELECT * FROM orgIdentificationKey WHERE DeletedOn is Null AND IdentificationTypeID=? "
              "AND BusinessEntityID=?";
    return addRowWhenNone(db, sql, {rt::Variant(key.type), key.owner}, {},
                          {{key.ownerColumn, key.owner},
                           {"IdentificationTypeID", rt::Variant(key.type)},
                           {"IdentificationName", rt::Variant(key.name)},
                           {"IdentificationValue", key.value},
                           {"IsMainIdentification", rt::Variant(key.main)},
                           {"CreatedOn", createdOn},
                           {"CreatedBy", createdBy}})
        .has_value();
}

std::int32_t runAsUnit(model::clsDocument& doc, std::string_view title, const std::function<std::int32_t()>& body) {
    // The ids are kept because a rollback undoes rows, not fields in memory; without this the
    // record could point to rows that no longer exist. Other fields that body changes are not put
    // back.
    const std::int32_t businessEntityID = doc.BusinessEntityID;
    const std::int32_t contactID = doc.ContactID;
    const std::int32_t financialEntityID = doc.FinancialEntityID;
    try {
        // Leaving the block by an exception destroys the unit before the handler runs, so the
        // rollback is over by the time the message box waits for the user.
        engine::Transaction unit(model::dataLayer());
        const std::int32_t id = body();
        unit.commit();
        return id;
    } catch (const std::exception& e) {
        doc.BusinessEntityID = businessEntityID;
        doc.ContactID = contactID;
        doc.FinancialEntityID = financialEntityID;
        model::showFailure(title, e);
        return 0;
    }
}

}  // namespace cfdi::party
