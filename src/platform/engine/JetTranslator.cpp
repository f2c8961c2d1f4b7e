// The translator's one pass over a statement: tokens, parameter views, DDL types, expressions
// level by level, then the statement's own forms, written for the target.
#include "platform/engine/JetTranslator.h"

#include "platform/engine/JetExpressions.h"
#include "platform/engine/JetStatements.h"
#include "platform/engine/JetTokens.h"

namespace engine {

using namespace jet;

Translation translateJet(std::string_view jet, const ParameterViewLookup& views, SqlTarget target) {
    const bool pg = target == SqlTarget::PostgreSQL;
    Translation tr;
    int count = 0;
    Toks v = tokenize(jet, count);
    tr.userParams = count;
    while (!v.empty() && v.back().k == K::Semi) v.pop_back();
    bool viewUsed = false;
    // Two bracketed names side by side call for the view substitution. One call takes the whole
    // token list, so the scan stops at the first pair.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].k == K::Bracket && v[i + 1].k == K::Bracket) {
            v = substituteParameterViews(v, views, viewUsed);
            break;
        }
    // The view placeholder is numbered after the caller's own: with two "?" written, count is 2
    // and each -1 left by a view becomes 3, so they share one bound value.
    if (viewUsed) tr.viewParam = count + 1;
    for (Tok& t : v)
        if (t.k == K::Param && t.param < 0) t.param = tr.viewParam;
    // CREATE VIEW is left out because its body is a query, not column declarations; the size test
    // keeps a lone CREATE from reading v[1].
    const bool ddl = !v.empty() && (isWord(v[0], "ALTER") || isWord(v[0], "DROP") ||
                                    (isWord(v[0], "CREATE") && !(v.size() > 1 && isWord(v[1], "VIEW"))));
    if (ddl) v = collateTextColumns(v);
    if (ddl && pg) v = pgColumnTypes(v);
    v = rewriteIsNull(v, pg);
    v = processLevel(v, false, ddl, pg);
    v = rewriteUpdateJoin(v, pg);
    if (pg) v = nameFromSubqueries(v);
    if (pg) v = orderNullsAsJet(v);
    tr.sql = render(v, pg);
    return tr;
}

}  // namespace engine
