// The in-grid search without widgets: the searchable line columns in the order every handler
// tests them, the split of the typed text into words, the match of an entry (every word, upper
// case, anywhere inside the entry's upper-cased text; accents count) and the product filter of
// the two product lists. The editor's search box hands the entries of the searched column's list
// to a GridSearch once and asks it for the matches of each text typed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// One entry of a search list: the text the list shows, the text that is matched (a lot is found
// by its number, not by the date it shows) and the id the list entry carries, when it has one.
struct SearchEntry {
    std::string text;
    std::string match;
    std::optional<std::int32_t> itemData;
};

class GridSearch {
public:
    // The ten searchable columns, in the order the handlers test them; the tenth
    // ("AlumnoContactName") only where the student columns exist.
    static const std::vector<std::string>& columnKeys();
    // 1 to 10 for a searchable column key (compared exactly), 0 for any other.
    static int columnRow(std::string_view key);
    // The words of a text split at each space: two spaces give an empty word, a leading space an
    // empty first word, a trailing space no word, and an empty text one empty word.
    static std::vector<std::string> splitWords(std::string_view text);
    // Whether every word (already upper-cased) occurs inside the upper-cased text; an empty text
    // matches nothing.
    static bool matches(std::string_view upperText, const std::vector<std::string>& upperWords);
    // The condition the product lists add: the module's "DescriptionFilter" (as stored), and for a
    // customer document (recipient 1) " AvailableForSale<>0" joined with " AND".
    static std::string productFilter(const std::string& descriptionFilter, std::int32_t docRecipient);

    // The key a choice in the product-key list writes: the product's own entry's key (a
    // customer's code finds the product's own entry), else the product's key in the catalogue,
    // else the text chosen, so the product id never goes without a key.
    static std::string chosenProductKey(const std::optional<std::string>& ownEntryKey,
                                        const std::function<std::string()>& catalogueKey, const std::string& shown);

    // Takes a list's entries (their match texts are upper-cased once here).
    void setEntries(std::vector<SearchEntry> entries);
    const std::vector<SearchEntry>& entries() const noexcept { return entries_; }
    // The entries that match a typed text, in the list's own order.
    std::vector<const SearchEntry*> find(std::string_view text) const;

private:
    std::vector<SearchEntry> entries_;
    std::vector<std::string> upper_;
};

}  // namespace editor
