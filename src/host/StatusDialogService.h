// The status dialog, as the "ChangeDocumentStatus" command asks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace document {

class StatusDialogService {
public:
    virtual ~StatusDialogService() = default;
    // Shown modally for the status group, it gives the ItemData of the status the user confirmed,
    // or nothing when the user closed it.
    virtual std::optional<std::int32_t> ChooseStatus(const std::string& GroupName) = 0;
};

}  // namespace document
