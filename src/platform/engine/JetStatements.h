// The Jet translator's statement forms (internal to the translator): what JetTranslator calls of
// JetStatements.cpp.
#pragma once

#include "platform/engine/JetTokens.h"
#include "platform/engine/JetTranslator.h"

namespace engine::jet {

// Text columns made through the dialect's DDL compare through the collation.
Toks collateTextColumns(const Toks& v);
// The column types of the dialect's DDL as PostgreSQL types.
Toks pgColumnTypes(const Toks& v);
// UPDATE a INNER JOIN b ON … SET … WHERE … -> UPDATE a SET … FROM b WHERE (ON) AND (WHERE).
Toks rewriteUpdateJoin(const Toks& v, bool pg);
// [view] [#Parameter] -> (view SQL) AS [view]; the view's "?" becomes the view placeholder and
// `used` tells that it did.
Toks substituteParameterViews(const Toks& v, const ParameterViewLookup& views, bool& used);
// Each term of an ORDER BY says where its Nulls go, as Jet orders them (PostgreSQL).
Toks orderNullsAsJet(const Toks& v);
// A name for every unnamed subquery of a FROM list (PostgreSQL).
Toks nameFromSubqueries(const Toks& v);

}  // namespace engine::jet
