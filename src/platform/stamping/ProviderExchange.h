// What the stamping provider's clients share: a request is a form, an answer is text with one
// "key=value" a line, and an answer that cannot be taken is quoted, cut, in the message that
// reports it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace fiscora {

// "key=value" with the value escaped for a form body.
std::string formField(const std::string& key, const std::string& value);

// The answer's values by key; lines without "=" (or with an empty key) are left out, a final
// carriage return is dropped, and the first line of a key counts.
std::map<std::string, std::string> answerValues(const std::string& text);

// The text with every byte that is not part of a well-formed UTF-8 character written as "?": what
// a provider says is stored and shown, and a database refuses text that is not UTF-8.
std::string validUtf8(std::string_view text);

// The answer as it can be shown: between quotes, control characters written out, at most 200
// bytes (a cut never leaves half a UTF-8 character and says how long the answer was).
std::string quotedAnswer(std::string_view text);

}  // namespace fiscora
