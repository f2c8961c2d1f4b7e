// The e-mail preview window behind the host's EmailPreview member.
#pragma once

namespace document {

void installEmailPreview();

}  // namespace document
