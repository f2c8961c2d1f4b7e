// The rules by which a module parameter row shapes the editor outside its item grid: caption,
// header, footer, totals and command rules, matched by key exactly and with regard to case, and
// the closing line-discount row. A control a rule hides while its switch is off (a caption rule:
// while its text is empty) leaves the binding; it is never bound again here. Where two rows touch
// one control the later row decides.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "editor/EditorControls.h"
#include "editor/ParameterRow.h"

namespace editor {

// What the rules read of the document window and the engine.
struct EditorContext {
    std::int32_t ModuleID = 0;
    std::int32_t DocRecipient = 0;
    std::string CFDIAnexo20;
    bool UseProductImport = false;
    bool UseTender = false;
    // The editor's CFDi payment-fields flag (left by the CFDi 3.3 header set-up).
    bool CfdiPaymentFields = false;
    // The editor's height, for the placing after "Payment".
    std::int32_t Height = 0;
    // GetSecurityFunctionality(key) and (key, ModuleID); false when not given.
    std::function<bool(std::string_view key)> securityFunctionality;
    std::function<bool(std::string_view key, std::int32_t moduleID)> moduleSecurityFunctionality;
};

// The working values of one run of the parameter step, and the window flags it sets (by name,
// only those whose rows the module has).
struct ParameterState {
    bool Discount = false;
    bool LineDiscount = false;
    bool Taxes = false;
    std::map<std::string, bool> WindowFlags;
};

// Applies the rule of the row's key; false when no rule has that key.
bool applyNamedKeyRule(EditorControls& c, const ParameterRow& row, bool on, const EditorContext& ctx,
                       ParameterState& state);
// Shows the line-discount row of the totals when the discount or the line-discount flag is set.
void showLineDiscountRow(EditorControls& c, const ParameterState& state);

}  // namespace editor
