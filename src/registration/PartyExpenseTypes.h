// The expense types the SAT register associates with each party: the distinct expense types of
// the register concepts whose row is linked to one of the party's documents. Read for every
// party in one pass at the first question of an import run, then kept in step with the register
// rows the run links to its documents, so that each document of the run asks this map instead of
// reading the whole register again. Rows moved from another document make it read again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace engine {
class DataLayer;
}

namespace registration {

class PartyExpenseTypes {
public:
    // Expense type id -> its name, for the party; empty when it has none.
    const std::map<std::int32_t, std::string>& of(engine::DataLayer& db, std::int32_t BusinessEntityID);
    // Before register rows are linked to the document `target` (by UUID, or by DocSATID when the
    // UUID is empty): when some of them are linked to another document, the map is dropped.
    void beforeLink(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID, std::int32_t target);
    // After that link is committed: the rows' expense types join their document's party.
    void afterLink(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID);

private:
    bool read_ = false;
    std::unordered_map<std::int32_t, std::map<std::int32_t, std::string>> parties_;  // by BusinessEntityID
};

}  // namespace registration
