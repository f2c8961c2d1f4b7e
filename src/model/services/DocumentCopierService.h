// The document copier, as the invoicing of sales uses it; the editor, which owns the copier,
// installs it.
#pragma once

#include <cstdint>

namespace generation {

class DocumentCopierService {
public:
    virtual ~DocumentCopierService() = default;
    // A copy of FromDocumentID with its live lines into a new document of the same module, in the
    // caller's transaction; the new id, 0 when none was made. LastLineNumber, when given,
    // receives the copy's last line number.
    virtual std::int32_t CopyDocument(std::int32_t FromDocumentID, std::int32_t* LastLineNumber) = 0;
};

}  // namespace generation
