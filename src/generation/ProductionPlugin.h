// The plug-in libraries a production module names in its parameters: "Library.Function" hands a
// whole command to "Library.clsMain" (FunctionToStartProduction, FunctionToEndProduction), and a
// library name alone validates an order's stock (LibraryValidExistence). They are created only
// from the registry of installed components: a name that is not installed is told to the user
// and nothing runs.
#pragma once

#include <cstdint>
#include <string>

namespace generation {

class ProductionPlugin {
public:
    // True when "<library>.clsMain" is an installed component.
    static bool installed(const std::string& library);
    // A parameter value "Library.Function.More" (split at the first point) hands the command to
    // the plug-in: BaltrumLib, AllIDs and ExecuteFunction("Function.More"). True when the value
    // named a plug-in (run, or told as not installed); false for an empty value or one without a
    // point, for which the built-in command runs.
    static bool runCommand(const std::string& parameterValue, const std::string& AllIDs);
    // The stock-validation plug-in's answer for the order: BaltrumLib, ModuleID, then
    // AllProductsHaveExistence(DocumentID). A library that is not installed is told and answers
    // false.
    static bool allProductsHaveExistence(const std::string& library, std::int32_t ModuleID, std::int32_t DocumentID);
};

}  // namespace generation
