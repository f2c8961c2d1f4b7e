// The conversions of the open document into a quotation (CopyToQuote) and into an opportunity
// (CopyToOpportunity), run by the window's commands once every panel is valid and the window is
// saved.
//
// The questions come first: the destination, the right to add there, (opportunity) an opportunity
// already made from the document, and the confirmation. Then folio, copy and header are written
// as one transaction: the first failure rolls all of it back (the folio stays free) and is shown
// titled with the command's name. The new window opens after the commit.
#pragma once

#include <cstdint>

#include "editor/ConversionSource.h"

namespace editor {

// Each returns the new DocumentID, 0 when nothing was made.
std::int32_t CopyToQuote(const ConversionSource& source, const ConversionServices& services);
std::int32_t CopyToOpportunity(const ConversionSource& source, const ConversionServices& services);

}  // namespace editor
