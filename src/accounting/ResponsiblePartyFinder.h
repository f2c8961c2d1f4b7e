// Finding or creating the party behind a creditor or debtor account typed by name: the contact,
// the party (business entity) and the company's financial entity of a type. A row found is
// reused as it is, never written over. The responsible-person dialog of the expenses and the
// payroll intermediary dialog share these steps; each caller runs them inside its transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace accounting {

class ResponsiblePartyFinder {
public:
    // The index of the first text equal to `text` without regard to letter case (no trimming),
    // or -1.
    static int matchingEntry(const std::vector<std::string>& texts, const std::string& text);
    // The contact whose display name is `name`, or a new one with the name's parts.
    static std::int32_t contact(const std::string& name);
    // The first live party whose official name is `name`, or a new natural person of that name
    // (contactID 0: none).
    static std::int32_t party(const std::string& name, std::int32_t contactID);
    // The company's first live financial entity of `type` (0: any type) of the party, or a new one
    // named `name` (contactID 0: none) with the period type given.
    static std::int32_t financialEntity(std::int32_t partyID, std::int32_t type, const std::string& name,
                                        std::int32_t contactID, std::int32_t periodType);
};

}  // namespace accounting
