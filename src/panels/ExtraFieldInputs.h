// The inputs of the extra-fields panel as the change pass reaches them, field by field (n is the
// field's ScreenItemNumber): what each holds, whether it is shown, and the few changes the pass
// makes to them. The panel implements it over its controls; tests over plain values.
#pragma once

#include "panels/ExtraFieldRules.h"

namespace panels {

class ExtraFieldInputs {
public:
    virtual ~ExtraFieldInputs() = default;
    virtual bool hasInput(int n) const = 0;
    virtual ExtraFieldReading reading(int n) const = 0;
    virtual bool inputVisible(int n) const = 0;
    // Shows or hides the field's caption and input.
    virtual void setFieldVisible(int n, bool visible) = 0;
    // Empties the input: no text, no selection (the list stays), no date, unchecked.
    virtual void emptyInput(int n) = 0;
    // Replaces a combo's entries with the rows of the query (raises when it cannot run).
    virtual void refillCombo(int n, const ExtraListQuery& query) = 0;
    // Lays the panel out again.
    virtual void arrange() = 0;
};

}  // namespace panels
