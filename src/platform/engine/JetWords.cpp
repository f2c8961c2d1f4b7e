// The Jet dialect's words: its function names as the functions the data layer registers, and
// True, False, Now and DistinctRow as the target reads them.
#include "platform/engine/JetWords.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace engine::jet {

namespace {

// Jet function names and the SQLite functions registered for them.
const std::unordered_map<std::string, std::string>& functionNames() {
    // Keys must be upper case, since rewriteWords looks a word up by its upper() form; a key with
    // a small letter would never match. The table is built at the first call and shared
    // afterwards.
    static const std::unordered_map<std::string, std::string> names = {
        {"NZ", "jetnz"},
        {"VAL", "jetval"},
        {"CDBL", "jetcdbl"},
        {"CINT", "jetcint"},
        {"CLNG", "jetclng"},
        {"CSTR", "jetcstr"},
        {"CDATE", "jetcdate"},
        {"CBOOL", "jetcbool"},
        {"INT", "jetint"},
        {"FIX", "jetfix"},
        {"FORMAT", "jetformat"},
        {"LEN", "jetlen"},
        {"MID", "jetmid"},
        {"LEFT", "jetleft"},
        {"RIGHT", "jetright"},
        {"INSTR", "jetinstr"},
        {"UCASE", "jetucase"},
        {"LCASE", "jetlcase"},
        {"YEAR", "jetyear"},
        {"MONTH", "jetmonth"},
        {"DAY", "jetday"},
        {"HOUR", "jethour"},
        {"MINUTE", "jetminute"},
        {"SECOND", "jetsecond"},
        {"DATEADD", "jetdateadd"},
        {"DATEDIFF", "jetdatediff"},
        {"DATEPART", "jetdatepart"},
        {"DATESERIAL", "jetdateserial"},
        {"DATEVALUE", "jetdatevalue"},
        {"NOW", "jetnow"},
        {"DATE", "jetdate"},
        {"ISNUMERIC", "jetisnumeric"},
        {"ROUND", "jetround"},
        {"HEX", "jethex"},
        {"OCT", "jetoct"},
        {"SGN", "jetsgn"},
        {"SQR", "jetsqr"},
        {"CSNG", "jetcsng"},
        {"CCUR", "jetccur"},
        {"STR", "jetstr"},
        {"ISDATE", "jetisdate"},
        {"SWITCH", "jetswitch"},
        {"CHOOSE", "jetchoose"},
        {"SPACE", "jetspace"},
        {"STRING", "jetstring"},
        {"STRCOMP", "jetstrcomp"},
        {"ASC", "jetasc"},
        {"CHR", "jetchr"},
        {"INSTRREV", "jetinstrrev"},
        {"STRREVERSE", "jetstrreverse"},
        {"FORMATNUMBER", "jetformatnumber"},
        {"FORMATCURRENCY", "jetformatcurrency"},
        {"FORMATDATETIME", "jetformatdatetime"},
        {"MONTHNAME", "jetmonthname"},
        {"WEEKDAYNAME", "jetweekdayname"},
        {"WEEKDAY", "jetweekday"},
        {"TIMESERIAL", "jettimeserial"},
        {"TIMEVALUE", "jettimevalue"},
        {"PARTITION", "jetpartition"},
        {"FIRST", "jetfirst"},
        {"LAST", "jetlast"},
        {"STDEV", "jetstdev"},
        {"STDEVP", "jetstdevp"},
        {"VAR", "jetvar"},
        {"VARP", "jetvarp"},
    };
    return names;
}

}  // namespace

// Word-level rewrites of one level (nested groups are already done).
Toks rewriteWords(Toks v) {
    // Builds a new list from left to right, taking one item per turn: a single token, or a
    // parenthesised group whole. Every branch must move i forward, or the loop would not end.
    Toks out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        const Tok& t = v[i];
        // For Left(x, 2) the word at 0 gives next = 1; the group then starts at 1, closes at 5 and
        // gives next = 6, so its contents are passed over as one item.
        std::size_t next = itemEnd(v, i);
        // A word after a dot is a member of what precedes it, so t.Now or t.True stays a name. The
        // test reads the output, whose last token is the one just emitted.
        bool afterDot = !out.empty() && out.back().k == K::Dot;
        // A name counts as a call only with "(" right after it, which keeps LEFT in LEFT JOIN and
        // a bare Date as written. The i + 1 == next test rules out a group followed by another
        // group.
        bool call = next < v.size() && v[next].k == K::LParen && !afterDot && i + 1 == next;
        if (t.k == K::Word && !afterDot) {
            std::string u = upper(t.t);
            if (call) {
                // Only the name is replaced; the argument group is copied on the next turn. A name
                // not in the table, such as Count, falls through and is copied unchanged.
                auto f = functionNames().find(u);
                if (f != functionNames().end()) {
                    out.push_back(word(f->second));
                    ++i;
                    continue;
                }
            } else {
                if (u == "TRUE") {
                    // The sign travels inside one Number token, so no separate minus operator
                    // appears in the list.
                    out.push_back({K::Number, "-1"});
                    ++i;
                    continue;
                }
                if (u == "FALSE") {
                    out.push_back({K::Number, "0"});
                    ++i;
                    continue;
                }
                if (u == "NOW") {
                    // Bare Now has no parentheses of its own, so they are added here; Now() took
                    // the call branch above and keeps its own pair.
                    out.push_back(word("jetnow"));
                    out.push_back(lp());
                    out.push_back(rp());
                    ++i;
                    continue;
                }
                if (u == "DISTINCTROW") {
                    ++i;
                    continue;
                }  // one table's rows: as ALL
            }
        }
        // Moved on (the item is not looked at again).
        for (; i < next; ++i) out.push_back(std::move(v[i]));
    }
    return out;
}

}  // namespace engine::jet
