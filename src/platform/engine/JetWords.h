// The Jet translator's words (internal to the translator): function names and Jet's own words.
#pragma once

#include "platform/engine/JetTokens.h"

namespace engine::jet {

// Word-level rewrites of one level (nested groups are already done): a Jet function called by
// name -> the function registered for it; True/False -> -1/0; Now -> jetnow(); DistinctRow ->
// nothing.
Toks rewriteWords(Toks v);

}  // namespace engine::jet
