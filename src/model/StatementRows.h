// The rows a statement load builds, kept apart from the list while the load runs so that placing
// a row among the others costs its document's or entity's rows only: found by key (without regard
// to case, as the list does), placed as clsDocuments::Add places them, and handed to the list in
// their order when the load ends, whichever way it ends, so the rows made so far stay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/StatementRowOrder.h"
#include "model/clsDocument.h"

namespace model {

class clsDocuments;

class StatementRows {
public:
    // Starts from the rows the list holds.
    explicit StatementRows(clsDocuments& list);
    StatementRows(const StatementRows&) = delete;
    StatementRows& operator=(const StatementRows&) = delete;
    ~StatementRows();

    // The row under this key, or nullptr.
    std::shared_ptr<clsDocument> find(const std::string& key) const;
    // A new row under the key, placed as clsDocuments::Add places it; a key held fails (457).
    std::shared_ptr<clsDocument> add(const std::string& key, std::int32_t BusinessEntityID, std::int32_t DocumentID,
                                     const std::string& DateOperation);
    // Makes room for n more rows: their records are made at once, in one run, which costs far
    // less than making each between the reads of a large result.
    void reserve(std::int32_t n);
    // Hands the rows to the list (again only after more were added).
    void commit();

private:
    clsDocuments& list_;
    StatementRowOrder order_;
    std::unordered_map<std::string, std::shared_ptr<clsDocument>> byKey_;
    std::vector<std::shared_ptr<clsDocument>> spare_;
    bool changed_ = false;
};

}  // namespace model
