// The totals library's setup, "TotalsLibrary.TotalsCalculatorSetup", reached by member name:
// BaltrumLib takes the engine object, Init makes that engine the one the calculators read.
#pragma once

#include "runtime/Object.h"

namespace model {

class TotalsCalculatorSetup : public rt::Object {
public:
    const rt::Variant& BaltrumLib() const noexcept { return engine_; }
    void setBaltrumLib(const rt::Variant& engineObject) { engine_ = engineObject; }
    // Raises 91 when no engine was given.
    void Init();

    std::string className() const override { return "TotalsCalculatorSetup"; }
    const rt::MemberTable& memberTable() const override;

private:
    rt::Variant engine_;
};

}  // namespace model
