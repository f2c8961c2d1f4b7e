/*
 * Splits the plug-in parameter at its first point and runs the plug-in through calls by name. The
 * plug-in gets its context from properties, so these must be set before ExecuteFunction, which
 * carries only the function's name.
 */
#include "generation/RunCreateQuotationProducts.h"

#include "runtime/Object.h"

namespace generation {

std::optional<QuotationFunction> quotationFunction(const std::string& parameterValue) {
    const std::size_t point = parameterValue.find('.');
    // "Lib.Sub.Run" gives "Lib" and "Sub.Run"; "Lib." is accepted with an empty Function.
    if (point == std::string::npos || point == 0) return std::nullopt;
    return QuotationFunction{parameterValue.substr(0, point), parameterValue.substr(point + 1)};
}

void RunCreateQuotationProducts(const rt::ObjectRef& plugin, const rt::Variant& engineObject, std::int32_t moduleID,
                                std::int32_t documentID) {
    const rt::Variant object(plugin);
    rt::setProperty(object, "BaltrumLib", engineObject);
    rt::letProperty(object, "ModuleID", rt::Variant(moduleID));
    rt::letProperty(object, "AllIDs", rt::Variant(documentID));
    rt::callMethod(object, "ExecuteFunction", {rt::Variant("CreateQuotationProducts")});
}

}  // namespace generation
