#include "Error.h"

namespace rt {

Error::Error(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(description.empty() ? standardDescription(number) : description),
      number_(number),
      description_(description.empty() ? standardDescription(number) : std::move(description)),
      source_(std::move(source)) {}

void raise(std::int32_t number, std::string description, std::string source) {
    throw Error(number, std::move(description), std::move(source));
}

void raiseAs(const std::exception& e, std::string source) {
    if (const auto* re = dynamic_cast<const Error*>(&e)) raise(re->number(), re->description(), std::move(source));
    raise(err::AutomationError, e.what(), std::move(source));
}

std::string standardDescription(std::int32_t number) {
    switch (number) {
        case 5: return "Invalid procedure call or argument";
        case 6: return "Overflow";
        case 9: return "Subscript out of range";
        case 11: return "Division by zero";
        case 13: return "Type mismatch";
        case 75: return "Path/File access error";
        case 91: return "Object variable or With block variable not set";
        case 94: return "Invalid use of Null";
        case 429: return "ActiveX component can't create object";
        case 438: return "Object doesn't support this property or method";
        case 440: return "Automation error";
        case 449: return "Argument not optional";
        case 450: return "Wrong number of arguments or invalid property assignment";
        case 457: return "This key is already associated with an element of this collection";
        default: return "Application-defined or object-defined error";
    }
}

std::string describe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) return error->description();
    return e.what();
}

}  // namespace rt
