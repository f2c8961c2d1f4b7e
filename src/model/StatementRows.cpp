/*
 * Builds a statement's rows beside the list, using a map for lookup by key and StatementRowOrder
 * for position, and writes them back in commit. The destructor commits too, so a load that throws
 * still hands over its rows. The list must therefore outlive this object.
 */
#include "model/StatementRows.h"

#include "model/clsDocuments.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

StatementRows::StatementRows(clsDocuments& list) : list_(list) {
    for (const auto& row : list) {
        // Appending in the list's own order keeps its sequence; changed_ stays false, so a load
        // that adds nothing leaves the list untouched.
        order_.insertAfter(nullptr, row);
        byKey_.emplace(rt::foldCase(row->Key), row);
    }
}

StatementRows::~StatementRows() {
    try {
        commit();
    } catch (...) {  // only an exhausted memory lands here; the list keeps what it held
    }
}

std::shared_ptr<clsDocument> StatementRows::find(const std::string& key) const {
    const auto it = byKey_.find(rt::foldCase(key));
    return it == byKey_.end() ? nullptr : it->second;
}

std::shared_ptr<clsDocument> StatementRows::add(const std::string& key, std::int32_t BusinessEntityID,
                                                std::int32_t DocumentID, const std::string& DateOperation) {
    std::shared_ptr<clsDocument> row;
    if (spare_.empty()) {
        row = std::make_shared<clsDocument>();
    } else {
        row = std::move(spare_.back());
        spare_.pop_back();
    }
    row->Key = key;
    // The key is claimed before the row is placed, so a duplicate raises without touching the
    // order.
    if (!byKey_.emplace(rt::foldCase(key), row).second) rt::raise(rt::err::DuplicateKey);
    order_.insertAfter(order_.anchorFor(BusinessEntityID, DocumentID, DateOperation), row);
    changed_ = true;
    return row;
}

void StatementRows::reserve(std::int32_t n) {
    if (n <= 0) return;
    spare_.reserve(spare_.size() + static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) spare_.push_back(std::make_shared<clsDocument>());
}

void StatementRows::commit() {
    if (!changed_) return;
    list_.replaceRows(order_.rows());
    // Keeps the destructor from handing over the same rows again.
    changed_ = false;
}

}  // namespace model
