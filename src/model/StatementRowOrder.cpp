/*
 * Keeps rows in list order under 64-bit labels spaced widely apart, so a row placed between two
 * others takes a label between theirs and nothing else moves. The document and entity indexes hold
 * labels, not rows, so they must change together with the labels. A new row waits in pending_
 * until the next placement reads its ids and date, which the caller fills in after adding it.
 */
#include "model/StatementRowOrder.h"

#include "runtime/Format.h"

namespace model {

namespace {

// Room left between neighbouring labels, so that many rows fit between two before a relabel.
constexpr std::int64_t kStatementLabelGap = std::int64_t{1} << 32;

}  // namespace

std::string statementDateText(const rt::Variant& date) {
    if (date.isNull() || date.isEmpty()) return {};
    // The stored form "YYYY-MM-DD[ HH:MM:SS]" is read directly; anything else through Format.
    if (date.isString()) {
        const std::string& s = date.str();
        const auto digit = [&](std::size_t i) { return s[i] >= '0' && s[i] <= '9'; };
        // The length is tested before the characters are read. "2024-03-05 10:30:00" gives
        // "20240305": the time is dropped, so rows of one day compare equal, and the fixed width
        // makes text order date order.
        if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) &&
            digit(6) && digit(8) && digit(9) && (s.size() == 10 || s[10] == ' ' || s[10] == 'T'))
            return s.substr(0, 4) + s.substr(5, 2) + s.substr(8, 2);
    }
    return rt::Format(date, "yyyymmdd");
}

void StatementRowOrder::clear() {
    order_.clear();
    labelOf_.clear();
    byEntity_.clear();
    byAlt_.clear();
    pending_.clear();
}

// An attempt that finds no free label relabels the list, and the second then finds room. The
// anchor must be a row held, or the lookup of its label throws.
void StatementRowOrder::insertAfter(const clsDocument* anchor, Row row) {
    std::int64_t label = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (anchor == nullptr || isLast(anchor)) {
            if (order_.empty()) {
                label = kStatementLabelGap;
                break;
            }
            const std::int64_t last = order_.rbegin()->first;
            if (last < INT64_MAX - kStatementLabelGap) {
                label = last + kStatementLabelGap;
                break;
            }
        } else {
            const std::int64_t at = labelOf_.at(anchor);
            const auto next = order_.upper_bound(at);
            // The anchor is not the last row here, so a next label exists. Labels 10 and 12 leave
            // 11 between them; 10 and 11 leave nothing, which forces a relabel.
            if (next->first - at >= 2) {
                label = at + (next->first - at) / 2;
                break;
            }
        }
        relabel();
    }
    // Taken before the move below empties the pointer.
    const clsDocument* raw = row.get();
    Entry e;
    e.row = std::move(row);
    order_.emplace(label, std::move(e));
    labelOf_[raw] = label;
    pending_.push_back(raw);
}

bool StatementRowOrder::isLast(const clsDocument* row) const {
    return !order_.empty() && order_.rbegin()->second.row.get() == row;
}

// Copies the ids as they are now, so that anchorFor can later notice a row whose ids have changed.
void StatementRowOrder::index(std::int64_t label, Entry& e) {
    const clsDocument& r = *e.row;
    e.entity = r.BusinessEntityID;
    e.alt = r.AltID;
    e.id = r.DocumentID;
    e.date = statementDateText(r.DateDocument);
    e.indexed = true;
    byEntity_[e.entity].insert(label);
    byAlt_[e.alt].insert(label);
}

void StatementRowOrder::absorbPending() {
    for (const clsDocument* raw : pending_) {
        const auto it = labelOf_.find(raw);
        if (it == labelOf_.end()) continue;
        Entry& e = order_.at(it->second);
        if (!e.indexed) index(it->second, e);
    }
    pending_.clear();
}

void StatementRowOrder::relabel() {
    std::map<std::int64_t, Entry> fresh;
    labelOf_.clear();
    byEntity_.clear();
    byAlt_.clear();
    std::int64_t label = 0;
    // The map runs in ascending label order, so the rows keep their sequence. Rows not yet indexed
    // get just a new label; absorbPending finds it through labelOf_.
    for (auto& [old, e] : order_) {
        label += kStatementLabelGap;
        labelOf_[e.row.get()] = label;
        if (e.indexed) {
            byEntity_[e.entity].insert(label);
            byAlt_[e.alt].insert(label);
        }
        fresh.emplace(label, std::move(e));
    }
    order_ = std::move(fresh);
}

const clsDocument* StatementRowOrder::anchorFor(std::int32_t BusinessEntityID, std::int32_t DocumentID,
                                                const std::string& date) {
    if (date.empty() || (DocumentID <= 0 && BusinessEntityID <= 0)) return nullptr;
    absorbPending();
    const bool byDocument = DocumentID > 0;
    auto& buckets = byDocument ? byAlt_ : byEntity_;
    // A document ID takes precedence, and a document without rows does not fall back to the
    // entity: its row goes to the end.
    const auto bucket = buckets.find(byDocument ? DocumentID : BusinessEntityID);
    if (bucket == buckets.end()) return nullptr;
    // Walks from the last row backwards, so the first match is the latest in the list. With rows
    // dated 20240301 and 20240310, the date 20240305 skips the second and returns the first.
    for (auto it = bucket->second.rbegin(); it != bucket->second.rend(); ++it) {
        const Entry& e = order_.at(*it);
        // A row whose ids changed since they were read no longer belongs to this bucket.
        if (e.row->AltID != e.alt || e.row->BusinessEntityID != e.entity) continue;
        // An undated row has empty text, which sorts before every date and so matches.
        const bool match = byDocument ? (e.row->DocumentID == e.alt || e.date <= date) : e.date <= date;
        if (match) return e.row.get();
    }
    return nullptr;
}

std::vector<StatementRowOrder::Row> StatementRowOrder::rows() const {
    std::vector<Row> out;
    out.reserve(order_.size());
    for (const auto& [label, e] : order_) out.push_back(e.row);
    return out;
}

}  // namespace model
