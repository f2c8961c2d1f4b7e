// A save's hold on a document's version (see DocumentVersionHoldMigration.h): while it is held,
// the writes of the document and its parts only note that they happened; release moves the
// version once when anything was written. Taken inside the save's transaction; a second hold of
// the same document inside it (a part's own save) leaves the first in charge.
#pragma once

#include <cstdint>

namespace engine {
class DataLayer;
}

namespace model {

class DocumentVersionHold {
public:
    // Holds nothing outside a transaction, for an id of no document, or on a database without
    // the hold table.
    DocumentVersionHold(engine::DataLayer& db, std::int32_t documentID);
    // Releases a hold not released yet, errors of the release swallowed (a rollback takes the
    // version's move away with the rest).
    ~DocumentVersionHold();
    DocumentVersionHold(const DocumentVersionHold&) = delete;
    DocumentVersionHold& operator=(const DocumentVersionHold&) = delete;

    bool held() const noexcept { return held_; }
    // Moves the version once when something was written under the hold, and lets it go.
    void release();

private:
    engine::DataLayer& db_;
    std::int32_t documentID_ = 0;
    bool held_ = false;
};

}  // namespace model
