// The order of the rows of a statement list and where a dated row goes among them: right after
// the last row (in list order) of the same document (its AltID) that is the document's own row
// or is dated on or before the date; without a document, after the last row of the same business
// entity dated on or before it; else at the end. The rows of a document and of an entity are
// found through indexes, so a placement costs the rows of that document or entity, not a scan of
// the whole list.
//
// A row's BusinessEntityID, AltID, DocumentID and DateDocument are read when the next placement
// asks, so a caller sets them right after adding the row, before it adds the next dated one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/clsDocument.h"

namespace model {

// A date as "YYYYMMDD" text (empty for an empty date), the form rows are compared by.
std::string statementDateText(const rt::Variant& date);

class StatementRowOrder {
public:
    using Row = std::shared_ptr<clsDocument>;

    void clear();
    // Puts the row right after `anchor` (a row held), or at the end for nullptr.
    void insertAfter(const clsDocument* anchor, Row row);
    // The row after which a row of this document or entity dated `date` ("YYYYMMDD") goes, or
    // nullptr for the end: an empty date or both ids 0 or less give nullptr.
    const clsDocument* anchorFor(std::int32_t BusinessEntityID, std::int32_t DocumentID, const std::string& date);
    bool isLast(const clsDocument* row) const;
    // The rows in order.
    std::vector<Row> rows() const;
    std::int32_t count() const noexcept { return static_cast<std::int32_t>(order_.size()); }

private:
    struct Entry {
        Row row;
        std::int32_t entity = 0;
        std::int32_t alt = 0;
        std::int32_t id = 0;
        std::string date;  // "YYYYMMDD", empty for no date
        bool indexed = false;
    };
    void absorbPending();
    void relabel();
    void index(std::int64_t label, Entry& e);

    std::map<std::int64_t, Entry> order_;  // position label -> row
    std::unordered_map<const clsDocument*, std::int64_t> labelOf_;
    std::unordered_map<std::int32_t, std::set<std::int64_t>> byEntity_;
    std::unordered_map<std::int32_t, std::set<std::int64_t>> byAlt_;
    std::vector<const clsDocument*> pending_;
};

}  // namespace model
