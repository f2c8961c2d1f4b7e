// What the account statement's party filter dialog decides, without a window: the customers
// (kind "Cliente", exactly) or suppliers of the company, the pre-selected parties (checked again
// on every refill), the user's checks kept in Marked across refills, the names a filter text
// lets through (contained anywhere, ignoring case), the party list handed to the loaders, and
// the date bounds and title of the statement.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/clsBusinessEntities.h"

namespace finance {

class BusinessEntityFilter {
public:
    // One entry of the list as the dialog shows it.
    struct Entry {
        std::string OfficialName;
        std::int32_t BusinessEntityID = 0;
        bool checked = false;
    };

    // The pre-selection ("3, 4"): customer or supplier keys of the host's list, parsed into
    // integers here; an entry that is not a whole number raises 13 naming it, before anything is
    // read.
    BusinessEntityFilter(std::string Tipo, std::string_view preselection);
    virtual ~BusinessEntityFilter() = default;
    BusinessEntityFilter(const BusinessEntityFilter&) = delete;
    BusinessEntityFilter& operator=(const BusinessEntityFilter&) = delete;

    // Reads the parties of the company and finds the parties of the pre-selection.
    void load();

    // The entries the filter text lets through, in name order, each checked when the user
    // marked it or when it is pre-selected.
    // (Virtual, as the refill and the check are the dialog's seams.)
    virtual std::vector<Entry> fill(std::string_view filter) const;
    // The user's check of a party, kept across refills.
    virtual void setMarked(std::int32_t BusinessEntityID, bool marked);

    bool customers() const noexcept { return customers_; }
    const std::set<std::int32_t>& preselected() const noexcept { return preselected_; }

    // The parties of the statement from the listed entries: "*" when every entry is checked and
    // there is no filter text, else the checked ids joined by ","; "" when none is checked.
    static std::string selection(const std::vector<Entry>& listed, bool filterEmpty);
    // A date bound "YYYYMMDD", or "" without a date (serial days since 1899-12-30).
    static std::string bound(const std::optional<double>& date);
    // "Estado de cuenta <kind>: " followed by " Del: dd/mmm/yyyy" and " Al: dd/mmm/yyyy" for
    // the dates given.
    static std::string title(const std::string& Tipo, const std::optional<double>& from,
                             const std::optional<double>& to);

private:
    std::string tipo_;
    bool customers_;
    std::vector<std::int32_t> preselectionKeys_;
    std::set<std::int32_t> preselected_;
    model::clsBusinessEntities parties_;
};

}  // namespace finance
