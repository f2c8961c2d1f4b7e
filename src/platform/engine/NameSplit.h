// Splitting a Spanish personal name into first name and the two family names, for new
// contacts and employees made from a full name.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct NameParts {
    std::string FirstName;
    std::string LastNameFather;
    std::string LastNameMother;
};

// Words are separated by blanks; the particles DE, DEL, LA, LAS, LOS and Y (any case) join
// the word after them ("de la Garza"). With three words or more the last is the mother's
// family name and the one before it the father's; with two, the last is the father's; the
// remaining words are the first name.
NameParts splitPersonalName(std::string_view fullName);

// "FirstName", "LastNameFather" or "LastNameMother" (any case) of a full name; "" when the name
// lacks that part or the part is unknown.
std::string GetContactPartName(std::string_view part, std::string_view fullName);
// The same with the arguments the other way round.
std::string GetContactValue(std::string_view fullName, std::string_view part);

}  // namespace engine
