// Runs one step of a layout routine that goes on after a failing step: an error inside the step
// ends that step only.
#pragma once

namespace editor {

template <class F>
void passOver(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace editor
