// The extra line column definitions of every module, kept apart per module: each line list
// resolves its lines' extra columns through its own module's definitions, so windows of two
// modules open at once never mix their columns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Recordset;
}

namespace model {

class clsExtraField;
class clsExtraFields;

class DocumentItemExtraFields {
public:
    // The definitions of a module, created empty on first use; the same list for every caller.
    static std::shared_ptr<clsExtraFields> forModule(std::int32_t moduleID);
    // Empties a module's definitions and refills them from the module's rows of
    // engDocumentExtraField, in the order the rows come back: every "*" is removed from the
    // name and marks the definition as a factor of the line. `each` sees every row with the
    // definition made from it, before the next row is read. A failure (rows that cannot be read,
    // a name given twice, or one raised by `each`) raises to the caller; the definitions added
    // before it stay.
    using RowVisitor = std::function<void(engine::Recordset& row, const clsExtraField& definition)>;
    static std::shared_ptr<clsExtraFields> load(std::int32_t moduleID, const RowVisitor& each = {});
    // Forgets every module's definitions.
    static void reset();
};

}  // namespace model
