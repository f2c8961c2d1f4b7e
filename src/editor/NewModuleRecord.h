// A new record of one of the suite's other modules, as the header's find-or-add creates it: the
// record's mandatory fields (a business entity, customer, supplier, contact, employee, customs
// entry, tender or financial entity), prefilled from what the caller preset on the module's
// object, checked, and written with everything the rest of the module needs to use the record (a
// customer is its company, the company's RFC and its customer row) in one transaction with bound
// values. The first failure rolls everything back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace editor {

struct NewRecordField {
    std::string key;      // "OfficialName", "RFC", "FirstName", "FinancialEntityTypeID"...
    std::string caption;  // the field's label
    bool mandatory = false;
    std::vector<std::pair<std::int32_t, std::string>> choices;  // a list field: key and text
    std::string value;  // as typed; for a list field the chosen key ("" for none)
};

class NewModuleRecord {
public:
    // The form of the module's new record (library: the ProgID's part before the point,
    // "Orvast", "Customer", ...); nothing for a module without one. `preset` reads a property the
    // caller set on the module's object (Empty when not set).
    static std::optional<NewModuleRecord> forModule(const std::string& library,
                                                    const std::function<rt::Variant(const std::string&)>& preset);

    const std::string& library() const noexcept { return library_; }
    const std::string& title() const noexcept { return title_; }
    const std::vector<NewRecordField>& fields() const noexcept { return fields_; }
    std::string value(const std::string& key) const;
    void set(const std::string& key, const std::string& value);

    // What the user is told about the first mandatory field left empty; "" when none is.
    std::string missing() const;
    // Writes the record (after missing() is empty; raises otherwise) and gives its key.
    std::int32_t save(engine::Engine& eng) const;

private:
    NewRecordField& field(const std::string& key);
    std::string library_;
    std::string title_;
    std::vector<NewRecordField> fields_;
    std::int32_t partyID_ = 0;  // the document's party, preset for customs entries and tenders
};

}  // namespace editor
