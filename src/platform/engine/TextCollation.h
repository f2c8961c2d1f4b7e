// The data layer's one text collation: Spanish rules at secondary strength, so that case is
// ignored and accents are kept ("abc" = "ABC", "Peña" = "PEÑA", "a" <> "á"), accented letters
// sort right after their base letter (Ábaco < Bote) and ñ sorts after n. Registered on every
// connection under kTextCollationName; text columns and text comparisons use it.
#pragma once

#include <string_view>

struct sqlite3;

namespace engine {

inline constexpr const char* kTextCollationName = "JETTEXT";

// <0, 0, >0. Text that is all ASCII is compared through a table taken from the same rules.
int compareText(std::string_view a, std::string_view b) noexcept;
// Registers the collation on a connection. Returns false when SQLite refuses it.
bool registerTextCollation(sqlite3* db);

}  // namespace engine
