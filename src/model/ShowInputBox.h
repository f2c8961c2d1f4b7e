// The shared one-line question: the input box with its prompt and default text, and the text the
// user confirmed as typed (blanks kept), or "" when the user cancelled. The first argument is not
// used: the box's title stays empty.
#pragma once

#include <string>
#include <string_view>

namespace model {

std::string ShowInputBox(std::string_view unused, std::string_view prompt, std::string_view defaultText);

}  // namespace model
