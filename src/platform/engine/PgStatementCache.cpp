/*
 * Keeps a connection's translated statements in one map, with a short list of bare pointers to the
 * latest ones in front of it. find() tries that list before the map, and both find() and add()
 * move their statement to its head. The map's shared pointers keep the statements at fixed
 * addresses as it grows, so the list stays valid until clear() empties both. Registering a view
 * also clears, since kept translations may hold its old text.
 */
#include "platform/engine/PgStatementCache.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

std::string PgStatementCache::folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Puts `p` first and drops the oldest: [a, b, c, d] becomes [p, a, b, c].
PgPrepared& PgStatementCache::remember(PgPrepared* p) {
    std::copy_backward(latest_.begin(), latest_.end() - 1, latest_.end());
    latest_[0] = p;
    return *p;
}

// The list fills from the front, so the first null ends the scan.
PgPrepared* PgStatementCache::find(std::string_view jet) {
    // A text asked for lately (a look-up in a loop): found without copying and hashing it.
    for (std::size_t i = 0; i < latest_.size() && latest_[i]; ++i)
        if (jet == latest_[i]->jet) {
            // Saved first, as the shift overwrites its slot. Asking for c in [a, b, c, d] moves a
            // and b up one and gives [c, a, b, d].
            PgPrepared* p = latest_[i];
            std::copy_backward(latest_.begin(), latest_.begin() + static_cast<std::ptrdiff_t>(i),
                               latest_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            latest_[0] = p;
            return p;
        }
    auto found = statements_.find(std::string(jet));
    if (found == statements_.end()) return nullptr;
    return &remember(found->second.get());
}

// If the text is already kept, emplace leaves that statement in place and it is the one returned,
// not `p`.
PgPrepared& PgStatementCache::add(std::shared_ptr<PgPrepared> p) {
    std::string key = p->jet;
    return remember(statements_.emplace(std::move(key), std::move(p)).first->second.get());
}

// These keys share the map with the Jet texts, so a key equal to a Jet text would meet the same
// entry.
PgPrepared* PgStatementCache::findKeyed(const std::string& key) {
    auto found = statements_.find(key);
    return found == statements_.end() ? nullptr : found->second.get();
}

PgPrepared& PgStatementCache::addKeyed(std::string key, std::shared_ptr<PgPrepared> p) {
    return *statements_.emplace(std::move(key), std::move(p)).first->second;
}

// The list must go with the map, whose statements it points to without owning them. Views stay
// registered.
void PgStatementCache::clear() {
    latest_.fill(nullptr);
    statements_.clear();
}

Translation PgStatementCache::translate(std::string_view jet) const {
    return translateJet(
        jet,
        [this](std::string_view name) -> std::optional<std::string> {
            auto v = views_.find(folded(name));
            if (v == views_.end()) return std::nullopt;
            return v->second;
        },
        SqlTarget::PostgreSQL);
}

void PgStatementCache::registerView(std::string_view name, std::string sql) {
    views_[folded(name)] = std::move(sql);
    clear();
}

// `rowEnds[k - 1]` is the length of the text for k rows, so `rows` must be at least 1. For a row
// "($1, $2)", asking for 3 adds ", ($3, $4), ($5, $6)"; asking for 2 later only cuts the kept text
// at `rowEnds[1]`.
std::optional<Translation> PgStatementCache::manyRows(PgPrepared& one, std::size_t rows) {
    const auto per = static_cast<std::size_t>(one.tr.userParams);
    const std::string& sql = one.tr.sql;
    std::string& text = one.rowsText;
    std::vector<std::size_t>& ends = one.rowEnds;
    if (ends.empty()) {
        std::string row = "(";
        for (std::size_t i = 1; i <= per; ++i) {
            if (i > 1) row += ", ";
            row += '$';
            row += std::to_string(i);
        }
        row += ')';
        // The text must end in exactly this row, because further rows are simply appended after
        // it.
        if (one.tr.viewParam != 0 || per == 0 || sql.size() < row.size() ||
            sql.compare(sql.size() - row.size(), row.size(), row) != 0)
            return std::nullopt;
        text = sql;
        ends.push_back(text.size());
    }
    if (ends.size() < rows) {
        // Each further row as ", ($n, $n+1, …)", its numbers written in place.
        constexpr std::size_t kMostPerValue = 2 + 1 + 10;  // ", $" and the digits
        // The last number used so far: 2 after one row of two values, so the next is $3.
        std::size_t n = per * ends.size();
        std::size_t at = text.size();
        text.resize(at + (rows - ends.size()) * (per * kMostPerValue + 4));
        char* out = text.data();
        while (ends.size() < rows) {
            out[at++] = ',';
            out[at++] = ' ';
            out[at++] = '(';
            for (std::size_t i = 0; i < per; ++i) {
                if (i) {
                    out[at++] = ',';
                    out[at++] = ' ';
                }
                out[at++] = '$';
                at = static_cast<std::size_t>(std::to_chars(out + at, out + text.size(), ++n).ptr - out);
            }
            out[at++] = ')';
            ends.push_back(at);
        }
        // The room was an upper bound; what the numbers did not use is cut off.
        text.resize(at);
    }
    Translation many;
    many.userParams = static_cast<int>(per * rows);
    many.sql.assign(text, 0, ends[rows - 1]);
    return many;
}

}  // namespace engine
