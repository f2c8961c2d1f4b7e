/*
 * Keeps a searchable list in memory and answers typed text with the entries that contain each
 * typed word. setEntries must come before find, which compares against upper-cased copies prepared
 * there. The static functions hold the column order and text rules, and use no stored state.
 */
#include "editor/GridSearch.h"

#include "model/DocumentKinds.h"
#include "runtime/Text.h"

namespace editor {

const std::vector<std::string>& GridSearch::columnKeys() {
    static const std::vector<std::string> keys{
        "ProductKey", "PayrollType", "ProductSupplierKey", "Description", "ExpenseName",
        "Lot",        "Rack",        "SupplierName",       "Pedimento",   "AlumnoContactName"};
    return keys;
}

// Positions start at 1 so that 0 can mean not found: "Lot", at index 5, gives 6.
int GridSearch::columnRow(std::string_view key) {
    const auto& keys = columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return static_cast<int>(i) + 1;
    return 0;
}

std::vector<std::string> GridSearch::splitWords(std::string_view text) {
    std::vector<std::string> words;
    for (;;) {
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) {
            words.emplace_back(text);
            return words;
        }
        words.emplace_back(text.substr(0, space));
        text.remove_prefix(space + 1);
        // Ends here when the text closed with a space, so "ab " gives only "ab" while a word is
        // still being typed.
        if (text.empty()) return words;
    }
}

bool GridSearch::matches(std::string_view upperText, const std::vector<std::string>& upperWords) {
    if (upperText.empty()) return false;
    for (const std::string& word : upperWords)
        if (upperText.find(word) == std::string_view::npos) return false;
    return true;
}

std::string GridSearch::productFilter(const std::string& descriptionFilter, std::int32_t docRecipient) {
    if (docRecipient != model::Recipient::Customer) return descriptionFilter;
    // "X=1" becomes "X=1 AND AvailableForSale<>0". An empty filter gives the condition alone, with
    // its leading space.
    return descriptionFilter + (descriptionFilter.empty() ? "" : " AND") + " AvailableForSale<>0";
}

std::string GridSearch::chosenProductKey(const std::optional<std::string>& ownEntryKey,
                                         const std::function<std::string()>& catalogueKey, const std::string& shown) {
    // The catalogue function is called only when the entry has no key of its own, and it may be
    // empty.
    if (ownEntryKey && !ownEntryKey->empty()) return *ownEntryKey;
    std::string key = catalogueKey ? catalogueKey() : std::string();
    return key.empty() ? shown : key;
}

// Rebuilds upper_ so that index i in it belongs to entries_[i]; find relies on that pairing.
void GridSearch::setEntries(std::vector<SearchEntry> entries) {
    entries_ = std::move(entries);
    upper_.clear();
    upper_.reserve(entries_.size());
    for (const SearchEntry& e : entries_) upper_.push_back(rt::UCase(e.match));
}

// The pointers lead into entries_ and are good only until the next setEntries. An empty text
// yields one empty word, which occurs in any text, so each entry with a non-empty match text is
// returned.
std::vector<const SearchEntry*> GridSearch::find(std::string_view text) const {
    std::vector<std::string> words = splitWords(text);
    for (std::string& w : words) w = rt::UCase(w);
    std::vector<const SearchEntry*> found;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (matches(upper_[i], words)) found.push_back(&entries_[i]);
    return found;
}

}  // namespace editor
