// Cost of a late-bound call by name and of Collection lookups by key and position.
#include <benchmark/benchmark.h>

#include "runtime/Collection.h"
#include "runtime/MemberHelpers.h"

namespace {

// A small object that can be reached by name: memberTable ties the names "Value" and "Increment"
// to the C++ members, and callMethod gets to increment through it.
class Counter : public rt::Object {
public:
    std::string className() const override { return "Counter"; }
    const rt::MemberTable& memberTable() const override {
        // Being static, the table is built on the first call and then shared by all instances, so
        // the loop measures the lookup and the call, not the building.
        static const rt::MemberTable table{
            rt::property("Value", &Counter::value, &Counter::setValue),
            rt::method("Increment", &Counter::increment),
        };
        return table;
    }
    std::int32_t value() const { return value_; }
    void setValue(std::int32_t v) { value_ = v; }
    std::int32_t increment(std::int32_t by) { return value_ += by; }

private:
    std::int32_t value_ = 0;
};

void BM_LateBoundMethod(benchmark::State& state) {
    // The object and the argument list are made once, outside the loop.
    rt::Variant c(rt::ObjectRef(std::make_shared<Counter>()));
    rt::Args args{rt::Variant(std::int32_t{1})};
    for (auto _ : state) benchmark::DoNotOptimize(rt::callMethod(c, "increment", args));
}
BENCHMARK(BM_LateBoundMethod);

void BM_CollectionAddAndItemByKey(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        rt::Collection c;
        // Keys are added as "ID5" and asked for as "id5", so the lookup has to ignore case.
        for (std::int32_t i = 0; i < n; ++i) c.add(rt::Variant(i), "ID" + std::to_string(i));
        for (std::int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(c.item("id" + std::to_string(i)));
    }
    // Hands n to the library for the growth estimate asked for with Complexity().
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectionAddAndItemByKey)->Range(16, 4096)->Complexity();

void BM_CollectionRemoveFromFront(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        rt::Collection c;
        for (std::int32_t i = 0; i < n; ++i) c.add(rt::Variant(i), "ID" + std::to_string(i));
        // Positions count from 1, so remove(1) takes the oldest item and shifts the rest. The last
        // key stays until the end and is looked up after each removal but the final one: with n =
        // 16, 16 removals and 15 lookups.
        while (c.count() > 0) {
            c.remove(1);
            if (c.count() > 0) benchmark::DoNotOptimize(c.item("ID" + std::to_string(n - 1)));
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectionRemoveFromFront)->Range(16, 1024)->Complexity();

}  // namespace

BENCHMARK_MAIN();
