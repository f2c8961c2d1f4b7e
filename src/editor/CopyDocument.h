// The document copier every conversion and list tool starts from: a new document made from a
// stored one, with its header row, the four CFDi choices, its payment agenda and (when asked) its
// live lines, copied row by row or merged by product.
//
// The copy runs in the caller's transaction: when the source has no header row, or its insert is
// refused, nothing is written and the result is 0; any later failure raises, and the caller's
// rollback takes the partial copy away. Line numbers are the copy's own: 1 to n.
#pragma once

#include <cstdint>
#include <optional>

#include "model/DocumentVersionHold.h"

namespace editor {

// Copies the document FromDocumentID and returns the new DocumentID (0: no header row made).
// TargetModuleID above 0 becomes the copy's ModuleID. With CopyItems the live lines are copied
// (only those to deliver with OnlyItemsToDeliver); when the default
// "GroupProductsOnCopyToInvoice" reads 1 the lines of one product at one unit price, discount and
// tax type are merged (quantities and totals added) and the copied serial numbers, joined with
// ",", replace the copy's Comments. LastLineNumber, when given, receives the copy's last line
// number (0 without lines), so that a caller adding lines goes on from it.
// The copy's rows move its version (RowVersion) once, not once per line.
std::int32_t CopyDocument(std::int32_t FromDocumentID, bool CopyItems, bool OnlyItemsToDeliver,
                          std::int32_t TargetModuleID, std::int32_t* LastLineNumber = nullptr);

// The same, with the copy's version held from its header row on and left held in `version`: what
// the caller writes of the copy afterwards moves the version once with the copy's own rows, when
// `version` lets go (its release, or its end). `version` stays empty when no header row was made.
std::int32_t CopyDocumentHeld(std::int32_t FromDocumentID, bool CopyItems, bool OnlyItemsToDeliver,
                              std::int32_t TargetModuleID, std::optional<model::DocumentVersionHold>& version,
                              std::int32_t* LastLineNumber = nullptr);

// True when the product is a kit (engine::productType::kKit); false for other types and missing
// products.
bool ProductIsKit(std::int32_t ProductID);

}  // namespace editor
