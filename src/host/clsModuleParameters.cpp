/*
 * Keeps a module's parameters as a keyed collection and moves them to and from the table. Load
 * reads the rows itself and fills the records through their column access, while Save and
 * RemoveDeleted leave the database work to the records. Item is more than a lookup: it adds what
 * it does not find, and Load relies on that to create its records.
 */
#include "host/clsModuleParameters.h"

#include "host/ModuleState.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace document {

namespace {

std::string fieldNameWithoutBlanks(std::string name) {
    std::erase(name, ' ');
    return name;
}

}  // namespace

std::shared_ptr<clsModuleParameter> clsModuleParameters::Add(const std::string& Key) {
    auto record = std::make_shared<clsModuleParameter>();
    record->Key = Key;
    records_.add(record, Key);
    return record;
}

std::shared_ptr<clsModuleParameter> clsModuleParameters::Item(const rt::Variant& index) {
    try {
        return records_.item(rt::Locator::fromVariant(index));
    } catch (const std::exception&) {
        // Whatever made the lookup fail, the parameter counts as missing.
    }
    // Null, Empty and a missing index become the key "", as they have no text form to use. A
    // position that does not exist becomes a key too: Item(12) on five records adds a sixth under
    // "12".
    const std::string key = index.isNull() || index.isEmpty() || index.isMissing() ? std::string() : rt::CStr(index);
    auto record = Add(key);
    record->ParameterValue = "0";
    return record;
}

void clsModuleParameters::Remove(const rt::Variant& index) { records_.remove(rt::Locator::fromVariant(index)); }

// Use this rather than Item to test whether a parameter exists, since Item would create it.
std::shared_ptr<clsModuleParameter> clsModuleParameters::find(const std::string& key) const {
    const auto* found = records_.find(key);
    return found ? *found : nullptr;
}

void clsModuleParameters::Load(std::int32_t ModuleID) {
    if (ModuleID <= 0) return;
    // Runs before the query, so a failed read leaves the collection empty. A ModuleID of 0 or less
    // returns earlier and keeps the old records.
    Clear();
    engine::DataLayer& db = engineDataLayer();
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT * FROM [engModuleParameter] WHERE [ModuleID] = ?", {rt::Variant(ModuleID)});
    if (!rs->isOpen()) {
        // The text is copied out first, because the recordset is disposed before the error is
        // raised.
        const std::string failure = rs->failure();
        db.Dispose(rs);
        rt::raise(engine::DatabaseError, failure);
    }
    try {
        const int key = rs->fieldIndex("ParameterKey");
        for (; !rs->eof(); rs->MoveNext()) {
            const rt::Variant k = key >= 0 ? rs->value(key) : rt::Variant();
            if (k.isNull() || k.isEmpty() || rt::CStr(k).empty()) continue;
            // Item returns the existing record or a new one, so a repeated key does not raise an
            // error as Add would.
            auto record = Item(rt::Variant(rt::CStr(k)));
            for (int i = 0; i < rs->fieldCount(); ++i)
                record->setValue(rt::Variant(fieldNameWithoutBlanks(rs->fieldName(i))), rs->value(i));
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

void clsModuleParameters::Save() {
    // An error stops the loop: records before the failing one are already saved, those after it
    // are not.
    for (const auto& r : records_) r->Save();
}

void clsModuleParameters::RemoveDeleted() {
    // Deletes rows in the table; the records themselves stay in the collection until Clear or
    // Remove.
    for (const auto& r : records_) r->Delete();
}

const rt::MemberTable& clsModuleParameters::memberTable() const {
    using C = clsModuleParameters;
    static const rt::MemberTable table{
        rt::method("Add", &C::Add),          rt::method("Item", &C::Item),
        rt::propertyGet("Count", &C::Count), rt::method("Remove", &C::Remove),
        rt::method("NewEnum", &C::NewEnum),  rt::method("_NewEnum", &C::NewEnum),
        rt::method("Clear", &C::Clear),      rt::method("Load", &C::Load),
        rt::method("Save", &C::Save),        rt::method("RemoveDeleted", &C::RemoveDeleted),
    };
    return table;
}

}  // namespace document
