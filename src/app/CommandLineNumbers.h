// Whole numbers typed on the command line (module numbers, record ids): digits only, with an
// optional sign, that fit 32 bits. "1e1", "3.0" or " 7" are not whole numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace suite {

enum class NumberWord { Whole, NotWhole, TooLarge };

// Reads `word` into `value` when it is a whole number that fits; `value` is untouched otherwise.
NumberWord readWholeNumber(std::string_view word, std::int32_t& value);

// What is wrong with the value of `option`, for the user: "--module: \"1e1\" no es un número
// entero." or "--ids: 99999999999 es demasiado grande (el máximo es 2147483647)."
std::string numberProblem(std::string_view option, std::string_view word, NumberWord problem);

}  // namespace suite
