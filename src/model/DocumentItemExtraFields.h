// The extra line column definitions of every module, kept apart per module: each line list
// resolves its lines' extra columns through its own module's definitions, so windows of two
// modules open at once never mix their columns.
#pragma once

#include <cstdint>
#include <memory>

namespace model {

class clsExtraFields;

class DocumentItemExtraFields {
public:
    // The definitions of a module, created empty on first use; the same list for every caller.
    static std::shared_ptr<clsExtraFields> forModule(std::int32_t moduleID);
    // Empties a module's definitions and refills them from the module's rows of
    // engDocumentExtraField, in the order the rows come back: every "*" is removed from the
    // name and marks the definition as a factor of the line. A failure (a name given twice)
    // raises to the caller; the definitions added before it stay.
    static std::shared_ptr<clsExtraFields> load(std::int32_t moduleID);
    // Forgets every module's definitions.
    static void reset();
};

}  // namespace model
