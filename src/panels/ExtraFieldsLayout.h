// Where the extra-fields panel puts its controls, in twips: captions at 180 and inputs at 2900,
// the fields placed from the top of the scroll area down in the order of their definitions,
// hidden fields taking no room, and a section's header shown exactly when the first field of
// its run is visible.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace panels {

inline constexpr int kExtraCaptionLeft = 180;
inline constexpr int kExtraInputLeft = 2900;
inline constexpr int kExtraGap = 45;
// Sizes of the controls a field starts with.
inline constexpr int kExtraComboWidth = 2805, kExtraComboHeight = 315;
inline constexpr int kExtraDateWidth = 1425, kExtraDateHeight = 315;
inline constexpr int kExtraCheckWidth = 195, kExtraCheckHeight = 225;
inline constexpr int kExtraTextWidth = 915;
inline constexpr int kExtraSectionHeight = 225;

struct ExtraLayoutField {
    bool visible = true;
    std::string section;
    int inputHeight = 0;
};

struct ExtraLayoutHeader {
    bool visible = false;
    std::optional<int> top;  // placed only when visible
};

struct ExtraLayout {
    // Per field: the caption's and the input's top; nothing for a hidden field (left in place).
    std::vector<std::optional<int>> captionTop, inputTop;
    // Per run of fields of one section, in order (the k-th header is headers[k - 1]).
    std::vector<ExtraLayoutHeader> headers;
    int contentHeight = 0;
};

// The vertical placement of the fields (ArrangeControls).
ExtraLayout arrangeExtraFields(const std::vector<ExtraLayoutField>& fields);

// The number of section headers a list of sections gives: one for each change of section, the
// first run of empty sections giving none. headerOf[i] is the header a field starts (0: none).
std::vector<int> extraSectionStarts(const std::vector<std::string>& sections, int& headerCount);

// Widths in twips: a text box or combo as created, and after a resize; a section header.
inline int extraCreatedInputWidth(int panelWidth) { return panelWidth - kExtraInputLeft - 420; }
inline int extraResizedInputWidth(int panelWidth, int left) { return panelWidth - left - 570; }
inline int extraSectionWidth(int panelWidth) { return panelWidth + 1000; }

}  // namespace panels
