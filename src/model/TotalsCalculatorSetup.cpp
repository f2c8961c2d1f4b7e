/*
 * Takes the engine from callers that work by member name and, on Init, hands it to useEngine.
 * BaltrumLib has to be set before Init.
 */
#include "model/TotalsCalculatorSetup.h"

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("TotalsLibrary.TotalsCalculatorSetup", TotalsCalculatorSetup);

void TotalsCalculatorSetup::Init() {
    // A value without an object, or an object of another class, both end as null and raise before
    // useEngine is reached.
    auto eng = engine_.isObject() ? std::dynamic_pointer_cast<engine::Engine>(engine_.obj()) : nullptr;
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "TotalsCalculatorSetup.Init");
    useEngine(std::move(eng));
}

const rt::MemberTable& TotalsCalculatorSetup::memberTable() const {
    using C = TotalsCalculatorSetup;
    static const rt::MemberTable table{
        rt::objectProperty("BaltrumLib", &C::BaltrumLib, &C::setBaltrumLib),
        rt::method("Init", &C::Init),
    };
    return table;
}

}  // namespace model
