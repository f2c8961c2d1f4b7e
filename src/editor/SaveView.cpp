/*
 * Reads a module parameter and turns it into a number through parameterNumber.
 */
#include "editor/SaveView.h"

#include "editor/ValidationView.h"

namespace editor {

SaveView::~SaveView() = default;

std::int32_t SaveView::numericModuleParameter(const std::string& key) { return parameterNumber(moduleParameter(key)); }

}  // namespace editor
