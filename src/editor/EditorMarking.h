// How the editor marks a cancelled or deleted document: the title bar in the alarm colour with
// "CANCELADO" (told apart while its CFDi is still valid at the SAT) or "SUPRIMIDO", pale grid and
// tab strip, alarm-coloured panels; and how the title bar is put back. Colours are 24-bit numbers (blue x 65536 + green
// x 256 + red).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

inline constexpr std::int32_t kAlarmColour = 8421631;       // 255, 128, 128
inline constexpr std::int32_t kPanelColour = 15849921;      // 193, 217, 241
inline constexpr std::int32_t kPaleAlarmColour = 12632319;  // 255, 192, 192
inline constexpr std::int32_t kWhiteColour = 16777215;
inline constexpr std::int32_t kOrangeColour = 33023;       // 255, 128, 0
inline constexpr std::int32_t kTitleBlueColour = 7945999;  // 15, 63, 121

enum class ColourRole { Back, Fore };

struct ColourSetting {
    std::string control;  // "" for the editor itself
    ColourRole role;
    std::int32_t colour;
};

struct CancelledMarking {
    bool off = false;                    // cancelled or deleted: the window may not edit or add
    std::optional<std::string> caption;  // of lblCancelled; left as it is when not set
    std::vector<ColourSetting> colours;  // in the order they are set
};

// `validAtSat`: the document is cancelled only in the books and its stamped CFDi is still valid at
// the SAT; its mark says so.
CancelledMarking SetBackColorControlsBasedOnCancelledStatus(bool cancelled, bool deleted, bool validAtSat = false);
inline constexpr const char* kCancelledValidAtSatCaption = "CANCELADO; VIGENTE ANTE EL SAT";

// The title bar as the load leaves it before marking: picTitle(0) and chkValidated take the
// footer's back colour, lblTitleGeneral the title blue and the caption "General".
std::vector<ColourSetting> ResetPicTitle(std::int32_t footerBackColour);
inline constexpr const char* kTitleCaption = "General";

}  // namespace editor
