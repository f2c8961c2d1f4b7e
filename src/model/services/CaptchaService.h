// The editor's confirmation-key step of stamping.
#pragma once

#include <cstdint>

namespace cfdi {

class CaptchaService {
public:
    virtual ~CaptchaService() = default;
    // When the document waits for a confirmation key, the key dialog is shown and the key typed
    // is stored for the next stamping.
    virtual void ShowCaptcha(std::int32_t DocumentID) = 0;
};

}  // namespace cfdi
