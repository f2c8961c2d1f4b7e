/*
 * Carries a change in one field to the fields that depend on it. run forgets the previous visit
 * and starts a pass, which walks the definitions in order, refilling a dependent combo or showing
 * and hiding the fields whose condition names the changed one. Hiding a combo can start a nested
 * pass, which shares entered_ with the outer one.
 */
#include "panels/ExtraFieldChangePass.h"

#include <exception>

#include "panels/ExtraFieldInputs.h"
#include "platform/engine/clsModuleExtraField.h"
#include "platform/engine/clsModuleExtraFields.h"

namespace panels {

void ExtraFieldChangePass::run(int changed) {
    entered_.clear();
    pass(changed);
}

void ExtraFieldChangePass::pass(int changed) {
    const auto& defs = definitions_.items();
    // Field numbers are 1-based positions in the definitions, so field n is defs[n - 1].
    if (changed < 1 || changed > static_cast<int>(defs.size())) return;
    entered_.insert(changed);
    const engine::clsModuleExtraField& source = *defs[static_cast<std::size_t>(changed - 1)];
    const std::string& name = source.FieldName;
    const ExtraControl kind = extraControlOf(source.ControlTypeID);
    const bool combo = kind == ExtraControl::Combo;
    // A combo's failures stop the pass; the other inputs pass over a failing step.
    auto step = [combo](auto&& f) {
        if (combo) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the step is passed over
        }
    };
    const rt::Variant passValue = combo ? comboPassValue(inputs_.reading(changed)) : rt::Variant();
    const std::string placeholder = "[" + name + "]";
    bool dependents = false;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const engine::clsModuleExtraField& d = *defs[i];
        const int n = static_cast<int>(i) + 1;
        if (combo && extraControlOf(d.ControlTypeID) == ExtraControl::Combo && inputs_.hasInput(n) &&
            inputs_.inputVisible(n) && !d.SQL.empty() && d.SQL.find(placeholder) != std::string::npos) {
            inputs_.refillCombo(n, bindPlaceholder(d.SQL, name, passValue));
            // Ends the walk at the first combo refilled; later definitions are not examined, not
            // even for their visibility.
            break;
        }
        if (d.ShowFieldCondition != name) continue;
        dependents = true;
        step([&] {
            // Read anew for each field, because a field conditioned on itself may just have
            // emptied this same input.
            const bool shown = shownOnChange(inputs_.reading(changed), d.ValueFieldCondition);
            if (!shown && inputs_.hasInput(n)) {
                inputs_.emptyInput(n);
                // With combos 1 and 2 conditioned on each other, a change in 1 may enter 2, which
                // may hide 1 but not enter it again.
                if (extraControlOf(d.ControlTypeID) == ExtraControl::Combo && !entered_.count(n)) pass(n);
            }
            inputs_.setFieldVisible(n, shown);
        });
    }
    if (kind == ExtraControl::Date || combo || dependents) step([&] { inputs_.arrange(); });
}

}  // namespace panels
