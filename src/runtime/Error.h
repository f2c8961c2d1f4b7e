// Runtime errors: a number, a description and a source, thrown as a C++ exception
// inside the module and turned into a failed call at the late-bound boundary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error {
public:
    Error(std::int32_t number, std::string description, std::string source = {});
    std::int32_t number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }

private:
    std::int32_t number_;
    std::string description_;
    std::string source_;
};

// Standard error numbers the code raises and tests for.
namespace err {
constexpr std::int32_t InvalidProcedureCall = 5;
constexpr std::int32_t Overflow = 6;
constexpr std::int32_t SubscriptOutOfRange = 9;
constexpr std::int32_t DivisionByZero = 11;
constexpr std::int32_t TypeMismatch = 13;
constexpr std::int32_t PathFileAccess = 75;
constexpr std::int32_t ObjectVariableNotSet = 91;
constexpr std::int32_t InvalidUseOfNull = 94;
constexpr std::int32_t CannotCreateObject = 429;
constexpr std::int32_t MemberNotSupported = 438;
constexpr std::int32_t AutomationError = 440;
constexpr std::int32_t ArgumentNotOptional = 449;
constexpr std::int32_t WrongArguments = 450;
constexpr std::int32_t DuplicateKey = 457;
constexpr std::int32_t ApplicationDefined = 1004;
}  // namespace err

// Throws Error(number, description); the description defaults to the standard text.
[[noreturn]] void raise(std::int32_t number, std::string description = {}, std::string source = {});
// Raises a caught failure again under `source`: an Error keeps its number and description, any
// other exception becomes an automation error (440) with its text.
[[noreturn]] void raiseAs(const std::exception& e, std::string source);
// What a caught failure says: an Error's description, any other exception's text.
std::string describe(const std::exception& e);
// The standard description of an error number ("Overflow", "Type mismatch", ...).
std::string standardDescription(std::int32_t number);

}  // namespace rt
