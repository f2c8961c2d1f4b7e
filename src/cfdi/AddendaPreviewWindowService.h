// The preview window of one addenda or complement text, as the addenda preview opens it.
#pragma once

#include <string>

namespace cfdi {

class AddendaPreviewWindowService {
public:
    virtual ~AddendaPreviewWindowService() = default;
    // Opens one modeless preview window with the caption and the XML text.
    virtual void ShowAddendaPreview(const std::string& caption, const std::string& xml) = 0;
};

}  // namespace cfdi
