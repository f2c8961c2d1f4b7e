/*
 * Builds the entry form of a new record for a module and later writes that record to the database.
 * forModule picks the title and fields by library name and fills in presets; the caller then
 * changes values through set, asks missing what is still empty, and calls save. The library name
 * kept at the start chooses the inserts at the end, so a new kind of record needs a branch in both
 * forModule and save. The field keys are the link between the two: save reads each value back by
 * the same key the form was built with.
 */
#include "editor/NewModuleRecord.h"

#include "editor/PartyRoleRows.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// A preset as text ("" when not set or not a text).
std::string newRecordPreset(const std::function<rt::Variant(const std::string&)>& preset, const char* name) {
    // Calling an empty std::function throws std::bad_function_call, so a caller without presets
    // gets blank fields instead.
    if (!preset) return {};
    const rt::Variant v = preset(name);
    // Objects and the valueless variants are sorted out before the text conversion, so that they
    // prefill nothing.
    if (v.isObject() || v.isEmpty() || v.isNull() || v.isMissing()) return {};
    return rt::Trim(engine::textOf(v));
}

NewRecordField newRecordField(const char* key, const char* caption, bool mandatory, std::string value = {}) {
    NewRecordField f;
    f.key = key;
    f.caption = caption;
    f.mandatory = mandatory;
    f.value = std::move(value);
    return f;
}

// The company of a customer, supplier or business entity: its name and its RFC, the tax id every
// CFDi of the party carries.
std::vector<NewRecordField> newCompanyFields(const std::function<rt::Variant(const std::string&)>& preset) {
    // Only the name is prefilled; the RFC starts empty and is mandatory, so a new company cannot
    // be saved until it has been entered.
    return {newRecordField("OfficialName", "Razón social", true, newRecordPreset(preset, "BusinessEntityName")),
            newRecordField("RFC", "RFC", true)};
}

// A contact's name as the header typed it: first name, father's and mother's last name.
std::vector<NewRecordField> newPersonFields(const std::function<rt::Variant(const std::string&)>& preset) {
    return {newRecordField("FirstName", "Nombre", true, newRecordPreset(preset, "ContactName")),
            newRecordField("LastNameFather", "Apellido paterno", false, newRecordPreset(preset, "LastNameFather")),
            newRecordField("LastNameMother", "Apellido materno", false, newRecordPreset(preset, "LastNameMother"))};
}

// These three kinds share the company form and the company inserts in save; they differ only in
// whether a role row follows.
bool isNewCompanyKind(const std::string& library) {
    return rt::iequals(library, "Orvast") || rt::iequals(library, "Customer") || rt::iequals(library, "Supplier");
}

// Used for the optional last names, so that one left blank is stored as NULL and not as an empty
// string.
rt::Variant newRecordTextOrNull(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }

}  // namespace

// Library names are compared without regard to case, and an unknown one gives nullopt, which tells
// the caller that there is no form to show.
std::optional<NewModuleRecord> NewModuleRecord::forModule(
    const std::string& library, const std::function<rt::Variant(const std::string&)>& preset) {
    NewModuleRecord r;
    r.library_ = library;
    if (rt::iequals(library, "Orvast")) {
        r.title_ = "Nueva empresa";
        r.fields_ = newCompanyFields(preset);
    } else if (rt::iequals(library, "Customer")) {
        r.title_ = "Nuevo cliente";
        r.fields_ = newCompanyFields(preset);
    } else if (rt::iequals(library, "Supplier")) {
        r.title_ = "Nuevo proveedor";
        r.fields_ = newCompanyFields(preset);
    } else if (rt::iequals(library, "Contact")) {
        r.title_ = "Nuevo contacto";
        r.fields_ = newPersonFields(preset);
    } else if (rt::iequals(library, "Employee")) {
        r.title_ = "Nuevo empleado";
        r.fields_ = newPersonFields(preset);
    } else if (rt::iequals(library, "Lumetra")) {
        r.title_ = "Nuevo pedimento";
        r.fields_ = {newRecordField("ProductImportNumber", "Número de pedimento", true,
                                    newRecordPreset(preset, "ProductImport"))};
    } else if (rt::iequals(library, "Tender")) {
        r.title_ = "Nueva licitación";
        const std::string number = newRecordPreset(preset, "TenderNumber");
        // The one preset fills both mandatory fields, so a tender known only by its number can be
        // saved as it stands, with the number as its name.
        r.fields_ = {newRecordField("TenderNumber", "Número", true, number),
                     newRecordField("TenderName", "Nombre", true, number)};
    } else if (rt::iequals(library, "Drelmo")) {
        r.title_ = "Nueva entidad financiera";
        NewRecordField type = newRecordField("FinancialEntityTypeID", "Tipo", true);
        type.choices = {{1, "Cuenta bancaria"}, {6, "Acreedor"}, {7, "Deudor"}};
        const std::int32_t presetType = preset ? engine::toId(preset("FinancialEntityTypeID")) : 0;
        // A preset type is taken only if it is one of the offered choices: 6 becomes the value
        // "6", while 3 leaves the value empty and missing() then asks the user to choose.
        for (const auto& choice : type.choices)
            if (choice.first == presetType) type.value = std::to_string(presetType);
        r.fields_ = {
            newRecordField("FinancialEntityName", "Nombre", true, newRecordPreset(preset, "FinancialEntityName")),
            std::move(type)};
    } else {
        return std::nullopt;
    }
    // The party is not a form field, so it is kept beside the fields; save uses it for the tender
    // row.
    if (preset && (rt::iequals(library, "Lumetra") || rt::iequals(library, "Tender")))
        r.partyID_ = engine::toId(preset("BusinessEntityID"));
    return r;
}

// An unknown key raises here, so set cannot silently lose a value; the const value() below returns
// "" for the same case.
NewRecordField& NewModuleRecord::field(const std::string& key) {
    for (NewRecordField& f : fields_)
        if (f.key == key) return f;
    rt::raise(rt::err::InvalidProcedureCall, "Campo desconocido: " + key);
}

std::string NewModuleRecord::value(const std::string& key) const {
    for (const NewRecordField& f : fields_)
        if (f.key == key) return f.value;
    return {};
}

void NewModuleRecord::set(const std::string& key, const std::string& value) { field(key).value = value; }

// Fields are checked in form order and the first gap wins. A value of blanks counts as empty, in
// line with save, which trims what it writes. The wording asks the user to type a plain field and
// to choose a list field.
std::string NewModuleRecord::missing() const {
    for (const NewRecordField& f : fields_)
        if (f.mandatory && rt::Trim(f.value).empty())
            return (f.choices.empty() ? "Capture el campo \"" : "Escoja el campo \"") + f.caption +
                   "\": es obligatorio.";
    return {};
}

std::int32_t NewModuleRecord::save(engine::Engine& eng) const {
    // The check is repeated here so that a caller who skipped missing() gets the same message as
    // an error, before the transaction starts.
    if (const std::string refusal = missing(); !refusal.empty()) rt::raise(rt::err::InvalidProcedureCall, refusal);
    engine::DataLayer& db = eng.db();
    const rt::Variant created(rt::isoDateTime(rt::Now()));
    const rt::Variant user(eng.UserID());
    const auto text = [this](const char* key) { return rt::Trim(value(key)); };
    // Opened before the first insert and committed only at the end: an exception from any
    // statement in between leaves without the commit, so no company stays behind without its main
    // info or role row.
    engine::Transaction tx(db);
    std::int32_t key = 0;
    if (isNewCompanyKind(library_)) {
        const std::string name = text("OfficialName");
        db.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (OfficialName, CountryID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?)",
            {rt::Variant(name), rt::Variant(eng.CountryID()), created, user});
        // Read before the next insert, which could replace the last id; the main info row and the
        // role row both need this company id.
        const auto company = static_cast<std::int32_t>(db.lastInsertId());
        db.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName) VALUES "
            "(?, ?, ?)",
            {rt::Variant(company), rt::Variant(rt::UCase(text("RFC"))), rt::Variant(name)});
        key = company;
        if (!rt::iequals(library_, "Orvast")) {
            // The customer or supplier row of the company, with the defaults a chosen party gets.
            PartyRoleState state;
            // The key returned for a customer or supplier is that of the role row, not of the
            // company; only "Orvast" returns the company id itself. Role 1 is the customer and 2
            // the supplier.
            key = PartyRoleRows(eng, state, {}).roleRow(rt::iequals(library_, "Customer") ? 1 : 2, company, name).id;
        }
    } else if (rt::iequals(library_, "Contact") || rt::iequals(library_, "Employee")) {
        db.ExecuteNonQuery(
            "INSERT INTO orgContact (FirstName, LastNameFather, LastNameMother, CreatedOn, CreatedBy) "
            "VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(text("FirstName")), newRecordTextOrNull(text("LastNameFather")),
             newRecordTextOrNull(text("LastNameMother")), created, user});
        key = static_cast<std::int32_t>(db.lastInsertId());
        if (rt::iequals(library_, "Employee")) {
            PartyRoleState state;
            // The contact just inserted is passed in as the party of role 7, and its key is then
            // replaced by that of the employee row. A plain contact keeps the contact id.
            key = PartyRoleRows(eng, state, {}).roleRow(7, key, text("FirstName")).id;
        }
    } else if (rt::iequals(library_, "Lumetra")) {
        db.ExecuteNonQuery("INSERT INTO docProductImport (ProductImportNumber) VALUES (?)",
                           {rt::Variant(text("ProductImportNumber"))});
        key = static_cast<std::int32_t>(db.lastInsertId());
    } else if (rt::iequals(library_, "Tender")) {
        db.ExecuteNonQuery(
            "INSERT INTO orgTender (TenderNumber, TenderName, BusinessEntityID, CreatedOn, CreatedBy) "
            "VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(text("TenderNumber")), rt::Variant(text("TenderName")),
             partyID_ > 0 ? rt::Variant(partyID_) : rt::Variant::null(), created, user});
        key = static_cast<std::int32_t>(db.lastInsertId());
    } else if (rt::iequals(library_, "Drelmo")) {
        // The type travels through the form as text and is turned back into its number here, "6"
        // into 6; missing() has already made sure that it is not empty. The owner is the user's
        // own business entity, not a preset party.
        db.ExecuteNonQuery(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "CurrencyID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?)",
            {rt::Variant(text("FinancialEntityName")),
             rt::Variant(static_cast<std::int32_t>(std::stol(text("FinancialEntityTypeID")))),
             rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(eng.CurrencyID()), created, user});
        key = static_cast<std::int32_t>(db.lastInsertId());
    }
    // Nothing that can fail may follow the commit, as the caller takes an exception to mean that
    // no record was written.
    tx.commit();
    return key;
}

}  // namespace editor
