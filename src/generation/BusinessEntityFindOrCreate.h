// What the find-or-create party dialog does with the database: the parties whose official name
// holds a typed text (the text taken literally), the fields of one party (every field empty first,
// so nothing of a party shown before stays), the ten checks of OK, and the write of a party with
// its contact, RFC key, fiscal address and the customer and supplier rows asked for.
//
// SaveBusinessEntity is one unit: the first failure rolls every row back and raises. Creation
// marks (CreatedOn, CreatedBy) go on new rows only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace generation {

// The dialog's fields, as typed (untrimmed).
struct BusinessEntityFields {
    bool Person = false;  // the "Persona Física" box
    std::string FirstName;
    std::string LastNameFather;
    std::string LastNameMother;
    std::string OfficialName;
    std::string CommercialName;
    std::string RFC;
    std::string Street;
    std::string ExtNumber;
    std::string IntNumber;
    std::string City;
    std::string Municipality;
    std::string State;
    std::string ZipCode;
    std::string Comments;
};

struct BusinessEntityListEntry {
    std::int32_t BusinessEntityID = 0;
    std::string OfficialName;
};

// The field a failed check puts the focus on.
enum class BusinessEntityField {
    FirstName,
    LastNameFather,
    OfficialName,
    RFC,
    Street,
    ExtNumber,
    City,
    Municipality,
    State,
    ZipCode
};

struct BusinessEntityRefusal {
    std::string message;
    BusinessEntityField focus;
};

class BusinessEntityFindOrCreate {
public:
    // The known states, in order.
    static std::vector<std::string> States();
    // The LIKE pattern (escape character "\") of names holding the text literally.
    static std::string FilterPattern(std::string_view filter);
    // The live parties with an official name holding the text, in the order the database gives.
    static std::vector<BusinessEntityListEntry> LoadBusinessEntityList(std::string_view filter);
    // The fields of the party: every text empty, then what the party has. The kind box follows the
    // party's kind; for an id below 1 or a party with no row it keeps `person`.
    static BusinessEntityFields LoadBusinessEntity(std::int32_t businessEntityID, bool person);
    // The first check that fails, on the trimmed texts; nothing when all pass.
    static std::optional<BusinessEntityRefusal> Check(const BusinessEntityFields& fields);
    // Writes the party (new when businessEntityID is 0 or has no row) and returns its id.
    static std::int32_t SaveBusinessEntity(const BusinessEntityFields& fields, std::int32_t businessEntityID,
                                           bool isCustomer, bool isSupplier);
};

}  // namespace generation
