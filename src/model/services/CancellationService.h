// The cancellation of documents, as the other areas call it.
#pragma once

#include <string>

namespace cfdi {

class CancellationService {
public:
    virtual ~CancellationService() = default;
    // Cancels the listed documents after the cancellation-reason dialog; stampedToo also cancels
    // stamped ones before the SAT without asking. True when the documents were cancelled (False
    // when the user left the reason dialog or nothing could be cancelled).
    virtual bool CancelMultipleDocument(const std::string& ids, bool stampedToo) = 0;
};

}  // namespace cfdi
