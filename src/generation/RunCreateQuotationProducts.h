// The quotation plug-in of a module (parameter CreateDocQuotationDLLFunction, "Library.Function"):
// how the parameter names the library and its function, and the save's call of the plug-in,
// which asks it to run "CreateQuotationProducts" for the saved document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Variant.h"

namespace generation {

struct QuotationFunction {
    std::string Library;   // the text before the first point
    std::string Function;  // the rest, points included
};

// The library and function a parameter value names; none for an empty value, "0", or a value
// without a point or with nothing before it.
std::optional<QuotationFunction> quotationFunction(const std::string& parameterValue);

// Hands the plug-in the engine, the module and the saved document's id (AllIDs, the one id) and
// has it run "CreateQuotationProducts". Nothing is read back. Errors of the plug-in pass through.
void RunCreateQuotationProducts(const rt::ObjectRef& plugin, const rt::Variant& engineObject, std::int32_t moduleID,
                                std::int32_t documentID);

}  // namespace generation
