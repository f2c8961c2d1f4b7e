// What the extra-fields panel does when the user changes an input that other fields depend on:
// fields waiting for a value of it are shown or hidden (and emptied when hidden), a hidden combo
// passes its own change on, a visible combo whose query names the changed combo is refilled with
// the combo's value bound (which ends the visit), and the panel is laid out again. A pass never
// enters a field twice, so conditions that name their own field or form a cycle end.
//
// For a combo any failure stops the pass and reaches the caller; for the other inputs a failing
// step is passed over.
#pragma once

#include <set>

namespace engine {
class clsModuleExtraFields;
}

namespace panels {

class ExtraFieldInputs;

class ExtraFieldChangePass {
public:
    ExtraFieldChangePass(const engine::clsModuleExtraFields& definitions, ExtraFieldInputs& inputs)
        : definitions_(definitions), inputs_(inputs) {}
    // The input of field n (its ScreenItemNumber) changed.
    void run(int changed);

private:
    void pass(int changed);
    const engine::clsModuleExtraFields& definitions_;
    ExtraFieldInputs& inputs_;
    std::set<int> entered_;
};

}  // namespace panels
