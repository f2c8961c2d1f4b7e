// The lines of one document record appended to another in memory: each at its net unit price (its
// own discount and the destination's global discount folded in, to 4 decimals), and its net
// amount added, per tax item of its tax type, to the destination's tax lines. Nothing is stored
// until the caller saves the destination.
#pragma once

namespace model {
class clsDocument;
}

namespace generation {

// Appends every line of Source to Destination (which should be saved already, so that its
// DocumentID is real). A failure raises and leaves what was appended so far.
void AppendDocumentItems(model::clsDocument& Destination, model::clsDocument& Source);

}  // namespace generation
