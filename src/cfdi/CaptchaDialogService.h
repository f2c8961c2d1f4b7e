// The confirmation-key dialog, as the stamping's key step asks for it.
#pragma once

#include <optional>
#include <string>

namespace cfdi {

class CaptchaDialogService {
public:
    virtual ~CaptchaDialogService() = default;
    // Shown modally with the stamping library's message and the page address: the text typed, or
    // nothing when the user cancelled.
    virtual std::optional<std::string> AskConfirmationKey(const std::string& Msg, const std::string& URL) = 0;
};

}  // namespace cfdi
