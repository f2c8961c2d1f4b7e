/*
 * Implements the ribbon's plain-data rules: composing and reading parameter text, reporting
 * control changes, storing the layout as text and choosing which groups fold. ribbonParameter and
 * ribbonControlKey are a pair that must agree on the 20-character head, since ribbonCommandFor
 * finds a command through the key.
 */
#include "platform/ui/RibbonModel.h"

#include "runtime/Text.h"

namespace ui {

std::string ribbonParameter(std::int32_t controlId, std::string_view engineFlags) {
    std::string head(engineFlags.substr(0, 20));
    head.resize(20, ' ');
    return head + std::to_string(controlId);
}

// Mid counts from 1, so 21 is the first character after the head: flags "VISIBLE=0" with id 37
// give "ID37".
std::string ribbonControlKey(std::string_view parameter) {
    if (parameter.empty()) return {};
    return "ID" + rt::Mid(parameter, 21);
}

bool ribbonParameterHidden(std::string_view parameter) { return parameter.find("VISIBLE=0") != std::string_view::npos; }

RibbonControl::RibbonControl(const RibbonControlDef& def, RibbonControl* parent)
    : id_(def.id),
      type_(def.type),
      parameter_(def.parameter),
      commandName_(def.commandName),
      caption_(def.caption),
      iconFile_(def.iconFile),
      description_(def.description),
      visible_(def.visible),
      enabled_(def.enabled),
      checked_(def.checked),
      parent_(parent) {}

// Like the other setters, returns early on an equal value, so the listener hears real changes only
// and a listener that sets the same value again does not recurse.
void RibbonControl::setCaption(std::string c) {
    if (c == caption_) return;
    caption_ = std::move(c);
    notify();
}

void RibbonControl::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    notify();
}

void RibbonControl::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    notify();
}

void RibbonControl::setChecked(bool c) {
    if (c == checked_) return;
    checked_ = c;
    notify();
}

std::string ribbonCommandFor(
    const RibbonControl& control,
    const std::function<std::optional<std::string>(std::string_view key)>& controlExecuteByKey) {
    if (control.Parameter().empty() || !controlExecuteByKey) return {};
    auto command = controlExecuteByKey(ribbonControlKey(control.Parameter()));
    return command ? *command : std::string();
}

std::string encodeRibbonLayout(const RibbonLayout& layout) {
    std::string out;
    if (layout.minimized) out += "Minimized=" + std::string(*layout.minimized ? "1" : "0");
    if (layout.tab) out += (out.empty() ? "" : ";") + std::string("Tab=") + std::to_string(*layout.tab);
    return out;
}

// When a key is repeated, the last well-formed value wins.
RibbonLayout decodeRibbonLayout(std::string_view text) {
    RibbonLayout out;
    for (const std::string& part : rt::Split(text, ";")) {
        auto eq = part.find('=');
        if (eq == std::string::npos) continue;
        std::string key = rt::Trim(part.substr(0, eq));
        std::string value = rt::Trim(part.substr(eq + 1));
        if (rt::iequals(key, "Minimized")) {
            if (value == "1") out.minimized = true;
            if (value == "0") out.minimized = false;
        } else if (rt::iequals(key, "Tab")) {
            // At most three digits get through, so stoi can neither throw nor overflow.
            if (!value.empty() && value.size() < 4 && value.find_first_not_of("0123456789") == std::string::npos)
                out.tab = std::stoi(value);
        }
    }
    return out;
}

// For example, full widths 100, 80, 60, folded widths 30 each, spacing 5, margins 10 and 200
// available: the row starts at 260, folding the last group gives 230, the middle one 180, and the
// first stays full.
std::vector<bool> foldedRibbonGroups(const std::vector<int>& fullWidths, const std::vector<int>& foldedWidths,
                                     int spacing, int margins, int available) {
    const std::size_t n = fullWidths.size();
    std::vector<bool> folded(n, false);
    long long width = margins + (n > 1 ? static_cast<long long>(spacing) * static_cast<long long>(n - 1) : 0);
    for (int w : fullWidths) width += w;
    for (std::size_t i = n; i-- > 0 && width > available;) {
        // A group without a folded width counts as unable to shrink and is skipped.
        const int narrow = i < foldedWidths.size() ? foldedWidths[i] : fullWidths[i];
        if (narrow >= fullWidths[i]) continue;  // folding would not make it narrower
        folded[i] = true;
        width -= fullWidths[i] - narrow;
    }
    return folded;
}

}  // namespace ui
