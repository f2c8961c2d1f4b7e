// The numbers a PostgreSQL server writes as text (int2/int4/int8, float4/float8, numeric), read
// exactly as strtod and strtoll read them: plain texts of a few digits (most of a document's
// amounts, rates and ids) on a short path, anything else (exponents, long digit strings, NaN,
// Infinity, out of range) by the standard library.
#pragma once

#include <cstddef>

namespace engine {

double readServerDouble(const char* text, std::size_t length);
long long readServerWhole(const char* text, std::size_t length);

}  // namespace engine
