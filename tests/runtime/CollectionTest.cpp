// Collection semantics: 1-based positions, keys without regard to case, Add before/after,
// 457 on a duplicate key, 5 on a missing key or position; late-bound use; the typed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Collection.h"
#include "runtime/Error.h"
#include "support/ErrorNumber.h"

namespace {

using rt::Collection;
using rt::Locator;
using rt::Variant;

// The items of a collection of one-letter texts, joined: "ABC".
std::string order(const Collection& c) {
    // The loop walks the items in position order, so the text checks contents and order at once.
    std::string s;
    for (const Variant& v : c) s += v.str();
    return s;
}

// A, B and C, keyed "a", "b" and none.
Collection abc() {
    // C has no key and can be reached by position alone.
    Collection c;
    c.add(Variant("A"), "a");
    c.add(Variant("B"), "b");
    c.add(Variant("C"));
    return c;
}

// One row of the Add table, applied to a new A, B, C. A default Locator means that no position was
// given, an empty key that the item has none, and error 0 that the Add succeeds.
struct AddCase {
    const char* label;
    std::string key;
    Locator before, after;
    std::string expected;  // the order after adding "X", or "" when the Add fails
    std::int32_t error;
};

TEST(Collection, AddWithKeysBeforeAndAfter) {
    // Valid positions are 1 to 3. Before 4 is refused although it would amount to the end, while
    // after 3 is accepted. Giving both before and after is refused even when the two positions
    // exist.
    const AddCase cases[] = {
        {"at the end", "x", {}, {}, "ABCX", 0},
        {"before position 1", "x", 1, {}, "XABC", 0},
        {"before position 3", "", 3, {}, "ABXC", 0},
        {"before a key", "x", "b", {}, "AXBC", 0},
        {"before a key in other case", "x", "A", {}, "XABC", 0},
        {"after the last position", "x", {}, 3, "ABCX", 0},
        {"after position 1", "x", {}, 1, "AXBC", 0},
        {"after a key", "x", {}, "B", "ABXC", 0},
        {"duplicate key", "a", {}, {}, "", rt::err::DuplicateKey},
        {"duplicate key in other case", "B", {}, {}, "", rt::err::DuplicateKey},
        {"duplicate key wins over a bad position", "b", 9, {}, "", rt::err::DuplicateKey},
        {"before position 0", "x", 0, {}, "", rt::err::InvalidProcedureCall},
        {"before past the end", "x", 4, {}, "", rt::err::InvalidProcedureCall},
        {"after past the end", "x", {}, 4, "", rt::err::InvalidProcedureCall},
        {"after a negative position", "x", {}, -1, "", rt::err::InvalidProcedureCall},
        {"before a missing key", "x", "zz", {}, "", rt::err::InvalidProcedureCall},
        {"before and after", "x", 1, 2, "", rt::err::InvalidProcedureCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Collection col = abc();
        EXPECT_EQ(errorOf([&] { col.add(Variant("X"), c.key, c.before, c.after); }), c.error);
        EXPECT_EQ(order(col), c.error ? "ABC" : c.expected);  // a failed Add changes nothing
        // An item added without a key cannot be looked up by one, so that row ends with the order
        // check.
        if (!c.error && !c.key.empty()) {
            EXPECT_EQ(col.item(c.key).str(), "X");
        }
    }
}

TEST(Collection, ItemAndRemoveByKeyOrPosition) {
    Collection c = abc();
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.item(1).str(), "A");
    EXPECT_EQ(c.item(3).str(), "C");
    EXPECT_EQ(c.item("B").str(), "B");
    ASSERT_NE(c.find("A"), nullptr);
    EXPECT_EQ(c.find("A")->str(), "A");
    // find answers a missing key with a null pointer where item raises an error. An empty key
    // finds nothing, even though C was added without one.
    EXPECT_EQ(c.find("zz"), nullptr);
    EXPECT_EQ(c.find(""), nullptr);
    EXPECT_TRUE(c.contains("b"));

    // Probes both sides of the range 1 to 3, an unknown key and an empty one. As remove fails too,
    // the collection is still A, B, C afterwards.
    for (Locator bad : {Locator(0), Locator(4), Locator(-1), Locator("zz"), Locator("")}) {
        EXPECT_EQ(errorOf([&] { c.item(bad); }), rt::err::InvalidProcedureCall);
        EXPECT_EQ(errorOf([&] { c.remove(bad); }), rt::err::InvalidProcedureCall);
    }

    c.remove("A");  // positions close up; the key becomes free again
    EXPECT_EQ(order(c), "BC");
    EXPECT_EQ(c.item(1).str(), "B");
    EXPECT_FALSE(c.contains("a"));
    // This puts A back in its old place. Had the removal left the key behind, the Add would fail
    // as a duplicate.
    c.add(Variant("A"), "A", 1);
    EXPECT_EQ(order(c), "ABC");
    // Removing by position must drop the item's key as well, which the lookup of "b" below
    // confirms.
    c.remove(2);
    EXPECT_EQ(order(c), "AC");
    EXPECT_EQ(errorOf([&] { c.item("b"); }), rt::err::InvalidProcedureCall);
    c.clear();
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.begin(), c.end());
}

TEST(Collection, SpanishKeysCompareWithoutRegardToCase) {
    Collection c;
    c.add(Variant("year"), "Año");
    c.add(Variant("ok"), "Éxito");
    // Ignoring case has to reach beyond ASCII: Ñ matches ñ and É matches é. The letters themselves
    // still differ, so Ano is not Año.
    EXPECT_EQ(c.item("AÑO").str(), "year");
    EXPECT_EQ(c.item("éxito").str(), "ok");
    EXPECT_EQ(errorOf([&] { c.add(Variant("again"), "año"); }), rt::err::DuplicateKey);
    EXPECT_FALSE(c.contains("Ano"));
}

TEST(Collection, KeysStayRightAfterInsertsAndRemovalsInTheMiddle) {
    // Keys must keep naming their items while positions shift under them.
    Collection c;
    // Item i holds the value i under the key IDi, so a lookup that lands on a neighbour shows a
    // wrong number.
    for (int i = 1; i <= 50; ++i) c.add(Variant(std::int32_t{i}), "ID" + std::to_string(i));
    c.remove(10);
    // By this time ID30 sits at position 29, so key and position no longer agree.
    c.remove("ID30");
    c.add(Variant(std::int32_t{-1}), "ID-1", 1);
    // Goes in right after ID20, which moves the items from ID21 on by one place.
    c.add(Variant(std::int32_t{-2}), "ID-2", {}, "ID20");
    c.add(Variant(std::int32_t{51}), "ID51");
    // 50 items less 2 removed plus 3 added.
    EXPECT_EQ(c.count(), 51);
    for (int i = 1; i <= 51; ++i) {
        std::string key = "id" + std::to_string(i);
        if (i == 10 || i == 30) {
            EXPECT_FALSE(c.contains(key)) << key;
        } else {
            ASSERT_TRUE(c.contains(key)) << key;
            EXPECT_EQ(c.item(key).longValue(), i);
        }
    }
    EXPECT_EQ(c.item(1).longValue(), -1);
    EXPECT_EQ(c.item("ID-2").longValue(), -2);
    EXPECT_EQ(c.item(20).longValue(), 20);  // -1 first, 10 removed: ID20 stays at position 20
    EXPECT_EQ(c.item(21).longValue(), -2);
}

// Many adds and removes in any place, keyed and not, checked after each against a plain list of
// (key, value) kept beside: every key names its own item, a removed key names none. Once with
// up to 400 items, once with a handful (keys added and removed over and over in a small list).
void addAndRemoveAtRandom(std::int32_t largest, int steps) {
    Collection c;
    std::vector<std::pair<std::string, std::int32_t>> model;  // "" for an item without a key
    // The fixed seed repeats the same steps on each run, so a failing step number can be
    // reproduced. next(n) gives 0 to n - 1 and needs n above 0. The unsigned product wraps by
    // definition, and the shift drops the low bits, the least random ones of such a generator.
    std::uint64_t seed = 7;
    auto next = [&seed](std::uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 17) % n;
    };
    std::int32_t made = 0;
    for (int step = 0; step < steps; ++step) {
        const auto size = static_cast<std::int32_t>(model.size());
        const std::uint64_t what = next(10);
        // `what` runs from 0 to 9, so about three steps in ten remove. Above the limit a removal
        // is forced, which keeps the size at largest + 1 or less. An empty list leads to an add.
        if (size > 0 && (what < 3 || size > largest)) {  // a removal, by position or by key
            const auto at = static_cast<std::size_t>(next(static_cast<std::uint64_t>(size)));
            // An item with a key is removed by key about half the time, one without a key by
            // position. The model counts from 0 and the collection from 1, hence the + 1.
            if (!model[at].first.empty() && next(2) == 0)
                c.remove(model[at].first);
            else
                c.remove(static_cast<int>(at) + 1);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            ++made;
            // `made` does not repeat, so a removed key is not used again in the run. About one
            // item in five gets no key.
            const std::string key = next(5) == 0 ? std::string() : "Ln" + std::to_string(made);
            // Values 3 to 5 insert beside an existing item and 6 to 9 append.
            if (size > 0 && what < 6) {  // before or after an item in the middle
                const auto at = static_cast<std::size_t>(next(static_cast<std::uint64_t>(size)));
                const bool before = next(2) == 0;
                c.add(Variant(made), key, before ? Locator(static_cast<int>(at) + 1) : Locator(),
                      before ? Locator() : Locator(static_cast<int>(at) + 1));
                // With at = 2, before position 3 means index 2 of the model and after position 3
                // means index 3.
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(before ? at : at + 1), {key, made});
            } else {
                c.add(Variant(made), key);
                model.emplace_back(key, made);
            }
        }
        ASSERT_EQ(c.count(), static_cast<std::int32_t>(model.size())) << "step " << step;
        // The whole list is compared after each step, so a mistake shows at the step that made it.
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(c.item(static_cast<int>(i) + 1).longValue(), model[i].second) << "step " << step;
            if (!model[i].first.empty()) {
                // substr(2) cuts off "Ln", so the key is looked up with another case than it was
                // added with.
                ASSERT_EQ(c.item("LN" + model[i].first.substr(2)).longValue(), model[i].second) << "step " << step;
            }
        }
    }
    // A key removed names nothing; one kept is refused a second time.
    for (std::int32_t k = 1; k <= made; ++k) {
        const std::string key = "Ln" + std::to_string(k);
        const bool kept = std::any_of(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
        EXPECT_EQ(c.contains(key), kept) << key;
    }
    const auto keyed = std::find_if(model.begin(), model.end(), [](const auto& e) { return !e.first.empty(); });
    // The last check needs a keyed item that is left. ASSERT returns from this helper alone, so
    // the calling test goes on with its next run.
    ASSERT_NE(keyed, model.end());
    EXPECT_EQ(errorOf([&] { c.add(Variant("x"), keyed->first); }), rt::err::DuplicateKey);
}

TEST(Collection, KeysFollowTheirItemsThroughManyAddsAndRemovals) {
    addAndRemoveAtRandom(400, 4000);
    // With a limit of 7 the list has at most eight items, so it shrinks and refills again and
    // again.
    addAndRemoveAtRandom(7, 20000);
}

TEST(Collection, LateBoundMembers) {
    auto col = std::make_shared<Collection>();
    // The Variant shares the object with `col`, so the effect of calls by name can be read
    // directly from `col`. Member names ignore case, as "Add" and "add" show.
    Variant c(rt::ObjectRef{col});
    rt::callMethod(c, "Add", {Variant("B"), Variant("kb")});
    rt::callMethod(c, "add", {Variant("A"), Variant("ka"), Variant("kb")});  // before a key
    // Arguments go by place: item, key, before, after. missingArgument fills the skipped places,
    // so C is added without a key.
    rt::callMethod(
        c, "Add",
        {Variant("C"), rt::missingArgument(), rt::missingArgument(), Variant(std::int32_t{2})});  // after position 2
    EXPECT_EQ(order(*col), "ABC");
    EXPECT_EQ(rt::getProperty(c, "Count").longValue(), 3);
    EXPECT_EQ(rt::callMethod(c, "Item", {Variant("KA")}).str(), "A");
    // Item also answers as a property, and a floating-point 3.0 serves as a position, as the
    // 16-bit 1 does for Remove.
    EXPECT_EQ(rt::getProperty(c, "item", {Variant(3.0)}).str(), "C");
    rt::callMethod(c, "Remove", {Variant(std::int16_t{1})});
    EXPECT_EQ(order(*col), "BC");
    auto items = rt::enumerate(c);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].str(), "B");

    struct Case {
        const char* name;
        rt::Args args;
        std::int32_t error;
    };
    // The error depends on the kind of index: an empty Variant is a bad argument, Null a misuse of
    // Null and an object a type mismatch. Clear exists in C++ but cannot be called by name.
    const Case failing[] = {
        {"Add", {Variant("D"), Variant("KB")}, rt::err::DuplicateKey},
        {"Item", {Variant("nada")}, rt::err::InvalidProcedureCall},
        {"Item", {Variant()}, rt::err::InvalidProcedureCall},
        {"Item", {Variant::null()}, rt::err::InvalidUseOfNull},
        {"Item", {Variant(rt::ObjectRef{col})}, rt::err::TypeMismatch},
        {"Remove", {Variant(std::int32_t{3})}, rt::err::InvalidProcedureCall},
        {"Add", {}, rt::err::WrongArguments},
        {"Item", {}, rt::err::WrongArguments},
        {"Clear", {}, rt::err::MemberNotSupported},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.name);
        rt::Args args = f.args;
        // tryInvoke reports the failure in its result instead of throwing, so the flag and the
        // number are compared here.
        rt::CallResult r = rt::tryInvoke(c, f.name, rt::CallKind::Method, args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorNumber, f.error);
    }
    EXPECT_EQ(order(*col), "BC");
}

// A minimal record for the typed form; className is the text that TypeName gives for it once it is
// held in a Variant.
class Line : public rt::Object {
public:
    explicit Line(std::int32_t id) : id(id) {}
    std::string className() const override { return "clsLine"; }
    std::int32_t id;
};

TEST(TypedCollection, HoldsRecordsWithTheSameSemantics) {
    rt::TypedCollection<Line> lines;
    lines.add(std::make_shared<Line>(12), "ID12");
    lines.add(std::make_shared<Line>(-1), "ID-1");
    lines.add(std::make_shared<Line>(7), "ID7", "id-1");
    EXPECT_EQ(lines.count(), 3);
    EXPECT_EQ(lines.item("id7")->id, 7);
    EXPECT_EQ(lines.item(2)->id, 7);
    EXPECT_EQ(errorOf([&] { lines.add(std::make_shared<Line>(1), "Id12"); }), rt::err::DuplicateKey);
    EXPECT_EQ(errorOf([&] { lines.item(4); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(lines.find("ID99"), nullptr);

    std::vector<std::int32_t> ids;
    for (const auto& l : lines) ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{12, 7, -1}));

    auto arr = lines.toArray();
    ASSERT_EQ(arr.size(), 3u);
    EXPECT_EQ(rt::TypeName(arr[0]), "clsLine");
    // 12 was the first item, so 7 moves up to position 1.
    lines.remove("ID12");
    EXPECT_EQ(lines.item(1)->id, 7);
}

}  // namespace
