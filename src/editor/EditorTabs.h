// Which tabs of the editor's tab strip a document needs: CFDi payment data, transport,
// appointment, delivery tracking, the payroll grids, additional information and comments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace editor {

struct TabsContext {
    bool CompanyIssuesCFDi = false;
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    bool CFDDocumentType = false;  // the document type is one of the CFDi types
    std::string CFDIAnexo20;
    // A numeric module parameter and a text one ("0" for a key the module lacks).
    std::function<std::int32_t(const std::string&)> number;
    std::function<std::string(const std::string&)> text;
};

inline constexpr int kTabCount = 9;

// Shown or hidden for tabs 1 to 8; entry 0 (the detail tab) is always true and never changed.
std::array<bool, kTabCount> SetTabsVisibility(const TabsContext& ctx);

}  // namespace editor
