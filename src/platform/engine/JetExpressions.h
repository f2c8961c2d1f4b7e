// The Jet translator's reading of expressions (internal to the translator): what JetTranslator
// and JetStatements call of JetExpressions.cpp.
#pragma once

#include "platform/engine/JetTokens.h"

namespace engine::jet {

// Words at which a & or + operand ends (they bind looser than & or are clause words).
bool isBoundaryWord(const Tok& t);
// Words that start or separate clauses: an expression never spans them.
bool isClauseWord(const Tok& t);
// IsNull(x) -> ((x) IS NULL), before the levels are processed so that the new group is read as
// a truth value like any other; IsNull(x, y) of the other dialect -> ifnull(x, y).
Toks rewriteIsNull(const Toks& v, bool pg);
// One level of parentheses (and every level inside it) rewritten: its words, Format compares,
// TOP, then its expressions, read as truth values where `cond`.
Toks processLevel(const Toks& in, bool cond, bool ddl, bool pg);

}  // namespace engine::jet
