// Late-bound calls: member tables, by-reference arguments, errors 438/91/450, and the boundary
// that turns errors into failed calls.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>

#include "runtime/Collection.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "support/ErrorNumber.h"

namespace {

using rt::Args;
using rt::CallKind;
using rt::Variant;

// The target of the late-bound calls. Its members cover the different signatures the binding
// helpers must adapt: typed and Variant fields, by-reference and const parameters, an optional
// argument, raw Args, an indexed property, and three ways of failing.
class Account : public rt::Object {
public:
    // tryInvoke reports this name as the error source when the failure carries no source of its
    // own.
    std::string className() const override { return "Account"; }
    const rt::MemberTable& memberTable() const override;

    // Public fields, as the module's record classes have them.
    std::string Owner;
    // Being a Variant, this field gets both a Let and a Set entry in the member table, where Owner
    // has just Let and Partner just Set.
    Variant Bookmark;
    // Typed to Account, so setting another kind of object, such as a Collection, raises a type
    // mismatch; setting Nothing clears it.
    std::shared_ptr<Account> Partner;

    double balance() const { return balance_; }
    void setBalance(double b) { balance_ = b; }
    double deposit(double amount) { return balance_ += amount; }
    // The arguments arrive as Variants, so the binding converts them to 32-bit integers, calls
    // this and stores the results back as Longs.
    void swap(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
    // One parameter by reference and one const, so a test can tell which of them the binding
    // writes back.
    void normalize(std::string& text, const std::string& suffix) {
        text += suffix;
        // toupper needs a value in the range of unsigned char; passing a negative char, as UTF-8
        // bytes can be, would be undefined. The result is cast back to char.
        for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The suffix is a Variant because only that type can show that an argument was omitted; a
    // std::string parameter could not tell missing from empty. Required{1} in the member table is
    // what lets the call through with a single argument.
    std::string describe(const std::string& prefix, const Variant& suffix) const {
        return prefix + (suffix.isMissing() ? std::string("(sin sufijo)") : suffix.str());
    }
    // Takes the argument list itself, so there is no conversion and no fixed count. It overwrites
    // the first argument, if there is one, and returns how many were passed.
    Variant touch(Args& args) {
        if (!args.empty()) args[0] = Variant("tocado");
        return static_cast<std::int32_t>(args.size());
    }
    // Registered with propertyGet, so the table has no Let entry for it and assigning to it raises
    // MemberNotSupported.
    std::int32_t total() const { return 42; }
    std::string ping() const { return "pong"; }
    // The index is used unchecked and must be 0 to 2, the bounds of cells_. The same holds for
    // setCell.
    Variant cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i)]; }
    void setCell(std::int32_t i, const Variant& v) { cells_[static_cast<std::size_t>(i)] = v; }
    // Raises with a source of its own, "Cuentas", which must reach the caller in place of the
    // class name.
    void fail(std::int32_t number) { rt::raise(number, "falló la operación", "Cuentas"); }
    // A standard exception that is no rt::Error: its text must survive the boundary under the
    // automation error number.
    void crash() { throw std::runtime_error("sin memoria para el informe"); }
    // Not derived from std::exception, so there is no text to read and the boundary must supply a
    // generic description.
    void weird() { throw 42; }

private:
    double balance_ = 0;
    Variant cells_[3];
};

// The table is a function static: built on the first call and shared by all instances, which is
// why it holds member pointers and no object. The order of the entries is the slot order that
// MemberTableKeepsSlotOrderAndRefusesDuplicates checks, so new members belong at the end. One
// field or property entry expands to several slots, one for each kind of call it supports.
const rt::MemberTable& Account::memberTable() const {
    static const rt::MemberTable table{
        rt::field("Owner", &Account::Owner),          rt::field("Bookmark", &Account::Bookmark),
        rt::field("Partner", &Account::Partner),      rt::property("Balance", &Account::balance, &Account::setBalance),
        rt::method("Deposit", &Account::deposit),     rt::method("Swap", &Account::swap),
        rt::method("Normalize", &Account::normalize), rt::method("Describe", &Account::describe, rt::Required{1}),
        rt::method("Touch", &Account::touch),         rt::propertyGet("Total", &Account::total),
        rt::method("Ping", &Account::ping),           rt::property("Cell", &Account::cell, &Account::setCell),
        rt::method("Fail", &Account::fail),           rt::method("Crash", &Account::crash),
        rt::method("Weird", &Account::weird),
    };
    return table;
}

// Makes a new object on each call, so two results are never the same object and tests do not share
// state.
Variant newAccount() { return Variant(rt::ObjectRef(std::make_shared<Account>())); }

TEST(LateBound, ByReferenceArgumentsAreWrittenBack) {
    Variant acc = newAccount();

    // A named Args, not a braced list in the call, because the written-back values have to be read
    // afterwards.
    Args swapArgs{Variant(std::int32_t{1}), Variant("2")};  // text converts in, a Long comes back
    rt::callMethod(acc, "Swap", swapArgs);
    // ASSERT, because the longValue calls below rely on the argument having become a Long.
    ASSERT_EQ(swapArgs[0].type(), rt::VarType::Long);
    EXPECT_EQ(swapArgs[0].longValue(), 2);
    EXPECT_EQ(swapArgs[1].longValue(), 1);

    // Only the parameter taken by reference changes; the const one stays as passed.
    Args normArgs{Variant("abc"), Variant("-x")};
    rt::callMethod(acc, "normalize", normArgs);
    // "abc" plus "-x" is "abc-x", then upper-cased. The lower-case method name in the call also
    // has to match "Normalize".
    EXPECT_EQ(normArgs[0].str(), "ABC-X");
    EXPECT_EQ(normArgs[1].str(), "-x");

    // A handler that takes the arguments as they are writes straight into them.
    Args rawArgs{Variant(std::int32_t{7}), Variant(2.5)};
    Variant n = rt::callMethod(acc, "TOUCH", rawArgs);
    EXPECT_EQ(rawArgs[0].str(), "tocado");
    EXPECT_EQ(n.longValue(), 2);
}

TEST(LateBound, PropertiesFieldsAndNamesWithoutRegardToCase) {
    Variant acc = newAccount();
    rt::letProperty(acc, "BALANCE", Variant(10.5));
    // The balance was set to 10.5, so depositing 2 gives 12.5; the Long argument is converted to
    // the double the method takes.
    EXPECT_DOUBLE_EQ(rt::callMethod(acc, "deposit", {Variant(std::int32_t{2})}).doubleValue(), 12.5);
    EXPECT_DOUBLE_EQ(rt::getProperty(acc, "balance").doubleValue(), 12.5);

    rt::letProperty(acc, "owner", Variant("Añadir Pérez"));
    EXPECT_EQ(rt::getProperty(acc, "Owner").str(), "Añadir Pérez");

    // A Variant field takes values and objects; an object field only objects.
    rt::letProperty(acc, "Bookmark", Variant(std::int32_t{5}));
    EXPECT_EQ(rt::getProperty(acc, "Bookmark").longValue(), 5);
    Variant other = newAccount();
    rt::setProperty(acc, "Bookmark", other);
    // same compares object identity, so this proves the field refers to that very account and not
    // to an equal one.
    EXPECT_TRUE(rt::getProperty(acc, "Bookmark").same(other));
    rt::setProperty(acc, "Partner", other);
    EXPECT_TRUE(rt::getProperty(acc, "Partner").same(other));
    rt::setProperty(acc, "Partner", Variant::nothing());
    EXPECT_TRUE(rt::getProperty(acc, "Partner").isNothing());

    // Indexed property: the index comes first, the value last.
    rt::letProperty(acc, "Cell", {Variant(std::int32_t{2})}, Variant("c2"));
    EXPECT_EQ(rt::getProperty(acc, "cell", {Variant(std::int32_t{2})}).str(), "c2");

    // A parameterless function reads as a property and a read-only property calls as a method.
    EXPECT_EQ(rt::getProperty(acc, "Ping").str(), "pong");
    EXPECT_EQ(rt::callMethod(acc, "Total").longValue(), 42);

    // Omitted optional arguments.
    EXPECT_EQ(rt::callMethod(acc, "Describe", {Variant("a")}).str(), "a(sin sufijo)");
    EXPECT_EQ(rt::callMethod(acc, "Describe", {Variant("a"), Variant("b")}).str(), "ab");
}

// One row for a direct invoke: the member, the kind of call, its arguments and the error number
// expected.
struct FailingCall {
    const char* name;
    CallKind kind;
    Args args;
    std::int32_t error;
};

TEST(LateBound, FailingCallsRaiseTheLanguagesErrors) {
    Variant other = newAccount();
    // A member that exists but lacks the requested kind gives the same error as an unknown name.
    // Too few or too many arguments give WrongArguments, whereas a missing-argument placeholder in
    // a required position passes the count and gives ArgumentNotOptional. Null has an error of its
    // own, apart from text that does not convert.
    const FailingCall cases[] = {
        {"NoSuchMember", CallKind::Method, {}, rt::err::MemberNotSupported},
        {"NoSuchMember", CallKind::Get, {}, rt::err::MemberNotSupported},
        {"Total", CallKind::Let, {Variant(1.0)}, rt::err::MemberNotSupported},  // read-only
        {"Partner", CallKind::Let, {other}, rt::err::MemberNotSupported},       // object field: Set only
        {"Owner", CallKind::Set, {other}, rt::err::MemberNotSupported},         // text field: Let only
        {"Deposit", CallKind::Method, {}, rt::err::WrongArguments},
        {"Deposit", CallKind::Method, {Variant(1.0), Variant(2.0)}, rt::err::WrongArguments},
        {"Balance", CallKind::Get, {Variant(1.0)}, rt::err::WrongArguments},
        {"Owner", CallKind::Let, {}, rt::err::WrongArguments},
        {"Describe", CallKind::Method, {}, rt::err::WrongArguments},
        {"Describe", CallKind::Method, {rt::missingArgument()}, rt::err::ArgumentNotOptional},
        {"Deposit", CallKind::Method, {Variant("abc")}, rt::err::TypeMismatch},
        {"Deposit", CallKind::Method, {Variant::null()}, rt::err::InvalidUseOfNull},
        {"Partner", CallKind::Set, {Variant(std::make_shared<rt::Collection>())}, rt::err::TypeMismatch},
        {"Fail", CallKind::Method, {Variant(std::int32_t{1004})}, 1004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant acc = newAccount();
        // invoke takes the arguments by non-const reference and may write to them, so each row
        // works on a copy and on a fresh account.
        Args args = c.args;
        EXPECT_EQ(errorOf([&] { acc.obj()->invoke(c.name, c.kind, args); }), c.error);
    }
}

// Covers Nothing, Empty, Null, a number and text as targets. The member names and arguments would
// be valid on an Account, so the error can come only from the target.
TEST(LateBound, NothingAndNonObjectsRaise91) {
    const Variant targets[] = {Variant::nothing(), Variant(), Variant::null(), Variant(std::int32_t{5}),
                               Variant("texto")};
    for (const auto& t : targets) {
        SCOPED_TRACE(rt::TypeName(t));
        EXPECT_EQ(errorOf([&] { rt::callMethod(t, "Deposit", {Variant(1.0)}); }), rt::err::ObjectVariableNotSet);
        EXPECT_EQ(errorOf([&] { rt::getProperty(t, "Balance"); }), rt::err::ObjectVariableNotSet);
        EXPECT_EQ(errorOf([&] { rt::letProperty(t, "Balance", Variant(1.0)); }), rt::err::ObjectVariableNotSet);
        EXPECT_EQ(errorOf([&] { rt::setProperty(t, "Partner", newAccount()); }), rt::err::ObjectVariableNotSet);
        EXPECT_EQ(errorOf([&] { rt::enumerate(t); }), rt::err::ObjectVariableNotSet);
    }
}

// tryInvoke must let no exception out, whether an rt::Error, a standard exception or a thrown int.
// Number, description and source come back in the result, and the value stays Empty.
TEST(LateBound, TryInvokeTurnsEveryFailureIntoACallResult) {
    struct Case {
        Variant target;
        const char* name;
        Args args;
        std::int32_t error;
        std::string description;
        std::string source;
    };
    Variant acc = newAccount();
    // The source column shows the rule: "Cuentas" because Fail names it, "Account" where the error
    // has none, and empty for Nothing, which has no class to name. "Weird" throws an int, so its
    // description is the general automation text.
    const Case cases[] = {
        {acc, "Fail", {Variant(std::int32_t{1004})}, 1004, "falló la operación", "Cuentas"},
        {acc, "Crash", {}, rt::err::AutomationError, "sin memoria para el informe", "Account"},
        {acc, "Weird", {}, rt::err::AutomationError, "Error de automatización", "Account"},
        {acc, "Missing", {}, rt::err::MemberNotSupported, "El objeto no tiene esta propiedad o método", "Account"},
        {acc, "Deposit", {}, rt::err::WrongArguments, rt::standardDescription(450), "Account"},
        {Variant::nothing(), "Deposit", {}, rt::err::ObjectVariableNotSet, rt::standardDescription(91), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Args args = c.args;
        rt::CallResult r = rt::tryInvoke(c.target, c.name, CallKind::Method, args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorNumber, c.error);
        EXPECT_EQ(r.errorDescription, c.description);
        EXPECT_EQ(r.errorSource, c.source);
        EXPECT_TRUE(r.value.isEmpty());
    }

    Args swapArgs{Variant(std::int32_t{1}), Variant(std::int32_t{2})};
    rt::CallResult ok = rt::tryInvoke(acc, "swap", CallKind::Method, swapArgs);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.errorNumber, 0);
    EXPECT_EQ(swapArgs[0].longValue(), 2);  // by reference through the boundary too
}

TEST(LateBound, MemberTableKeepsSlotOrderAndRefusesDuplicates) {
    // The temporary Account is gone after this statement; the entries outlive it because the table
    // is a static inside memberTable.
    const auto& members = Account().memberTable().members();
    // Stops the test if there are fewer than the nine slots the loop below indexes.
    ASSERT_GE(members.size(), 9u);
    // Owner: Get, Let; Bookmark: Get, Let, Set; Partner: Get, Set; Balance: Get, Let.
    const std::pair<const char*, CallKind> expected[] = {
        {"Owner", CallKind::Get},    {"Owner", CallKind::Let},    {"Bookmark", CallKind::Get},
        {"Bookmark", CallKind::Let}, {"Bookmark", CallKind::Set}, {"Partner", CallKind::Get},
        {"Partner", CallKind::Set},  {"Balance", CallKind::Get},  {"Balance", CallKind::Let},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(members[i].name, expected[i].first);
        EXPECT_EQ(members[i].kind, expected[i].second);
    }
    auto h = [](rt::Object&, Args&) { return Variant(); };
    // A duplicate means the same name, ignoring case, with the same kind; the next line differs
    // only in kind and is accepted, as a property needs both Get and Let. The extra parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_THROW((rt::MemberTable{{"Save", CallKind::Method, h}, {"SAVE", CallKind::Method, h}}), std::logic_error);
    EXPECT_NO_THROW((rt::MemberTable{{"Save", CallKind::Method, h}, {"SAVE", CallKind::Get, h}}));
}

// A handler keeps what its callable holds, in place or shared, through copies that outlive the
// original; an empty one throws as an empty std::function does.
TEST(LateBound, HandlersKeepTheirCallableThroughCopies) {
    // The handlers are declared outside the inner block so that they outlive a, b and the captured
    // locals. The calls after the block then work only if each handler owns its callable.
    Account account;
    Args none;
    rt::Handler inPlace;
    rt::Handler shared;
    {
        std::int32_t number = 7;
        const std::string text(100, 'x');  // not plain bytes: shared
        rt::Handler a = [number](rt::Object&, Args&) { return Variant(number); };
        rt::Handler b = [text](rt::Object&, Args&) { return Variant(text); };
        inPlace = a;
        shared = b;
    }
    // A copy of a copy: both must still reach the captured text after the original handler b is
    // destroyed.
    const rt::Handler copy = shared;
    EXPECT_EQ(inPlace(account, none).toLong(), 7);
    EXPECT_EQ(shared(account, none).str(), std::string(100, 'x'));
    EXPECT_EQ(copy(account, none).str(), std::string(100, 'x'));

    // Const, so this also shows that testing and calling a handler need no mutable access.
    const rt::Handler empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(inPlace);
    EXPECT_THROW(empty(account, none), std::bad_function_call);
}

// Items come back in order from both an array and a Collection. An Account offers no enumeration,
// so it raises MemberNotSupported, unlike a non-object, which raises ObjectVariableNotSet.
TEST(LateBound, EnumerateArraysAndCollections) {
    Variant arr(rt::VariantArray{Variant(std::int32_t{1}), Variant("b")});
    auto items = rt::enumerate(arr);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].str(), "b");

    auto c = std::make_shared<rt::Collection>();
    c->add(Variant("x"));
    c->add(Variant("y"));
    auto fromCollection = rt::enumerate(Variant(rt::ObjectRef(c)));
    ASSERT_EQ(fromCollection.size(), 2u);
    EXPECT_EQ(fromCollection[0].str(), "x");

    EXPECT_EQ(errorOf([&] { rt::enumerate(newAccount()); }), rt::err::MemberNotSupported);
}

}  // namespace
