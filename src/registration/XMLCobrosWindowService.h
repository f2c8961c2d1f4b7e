// The payment-receipt window, as the command ImportarXMLPago opens it.
#pragma once

#include <memory>

namespace model {
class clsDocuments;
}

namespace registration {

class XMLCobrosWindowService {
public:
    virtual ~XMLCobrosWindowService() = default;
    // Shows the window modally over the files (one record per file, XMLFileName its name in the
    // payment-receipt folder) and returns when it is closed.
    virtual void ShowXMLCobros(const std::shared_ptr<model::clsDocuments>& XMLFiles) = 0;
};

}  // namespace registration
