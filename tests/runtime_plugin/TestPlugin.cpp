// A class library with one class, "TestPlugin.Counter", reached only by ProgID. Built a second
// time with TEST_PLUGIN_PREFIX "OtherPlugin", as another library with a class of its own.
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/ServerEntry.h"

#ifndef TEST_PLUGIN_PREFIX
#define TEST_PLUGIN_PREFIX "TestPlugin"
#endif

namespace {

class Counter : public rt::Object {
public:
    std::string className() const override { return "Counter"; }
    const rt::MemberTable& memberTable() const override;

    std::int32_t value() const { return value_; }
    void setValue(std::int32_t v) { value_ = v; }
    std::int32_t increment(std::int32_t by) { return value_ += by; }
    // By reference: appends the current value to the caller's text.
    void describe(std::string& text) const { text += " = " + std::to_string(value_); }

private:
    std::int32_t value_ = 0;
};

const rt::MemberTable& Counter::memberTable() const {
    static const rt::MemberTable table{
        rt::property("Value", &Counter::value, &Counter::setValue),
        rt::method("Increment", &Counter::increment),
        rt::method("Describe", &Counter::describe),
    };
    return table;
}

RT_REGISTER_CLASS(TEST_PLUGIN_PREFIX ".Counter", Counter);

}  // namespace

RT_SERVER_ENTRY_POINTS(TEST_PLUGIN_PREFIX ".");
