// The folio checks before a save: the folio must be a number (a typed "AB12" without a series
// becomes series AB and folio 12), a module that requires a folio gets one from the folio
// service (asked, or at once under AutogenerateNextFolio 1), and a folio another document of
// the module already uses is refused or replaced by the next one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

class ValidationView;
struct ValidationWindow;

// A typed folio split into its series and its number.
struct FolioSplit {
    std::string series;
    std::string number;
};

// Scans from the last character to the first: a character goes to the number while the text
// from it to the end reads as a number and nothing has gone to the series yet; every other
// character goes to the series. "AB12" gives AB and 12, "A1B2" gives A1B and 2.
FolioSplit splitTypedFolio(std::string_view typed);
// Whether a folio text reads as a number: digits with at most one decimal point, blanks around.
bool folioReadsAsNumber(std::string_view text);
// The folio as a 32-bit whole number; false when it is not one (empty, letters, decimals, out
// of range).
bool folioAsLong(std::string_view text, std::int32_t& out);

class FolioChecks {
public:
    explicit FolioChecks(ValidationView& view) : view_(view) {}
    // False when a check refused (the user has been told, or answered No).
    bool run(const ValidationWindow& window);

private:
    bool numeric();
    bool mandatory(const ValidationWindow& window, bool folioMandatory, std::int16_t autogenerate);
    bool assigned(const ValidationWindow& window, bool folioMandatory, std::int16_t autogenerate);
    bool refuse(const char* text, const char* title, const char* focus);

    ValidationView& view_;
    std::int32_t depot_ = 0;
};

}  // namespace editor
