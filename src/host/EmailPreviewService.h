// The e-mail preview "Vista previa" of an HTML file, as the host's member EmailPreview asks it.
#pragma once

#include <string>

namespace document {

class EmailPreviewService {
public:
    virtual ~EmailPreviewService() = default;
    // Shows the file in the preview, modal, until the user sends it as a mail or cancels.
    virtual void ShowEmailPreview(const std::string& HtmlFileName) = 0;
};

}  // namespace document
