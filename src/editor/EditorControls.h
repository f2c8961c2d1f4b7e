// The editor's controls by name, in the form's order: the state its rules and its layout steps
// read and change. A name the editor does not have raises 9 (subscript out of range), so that a
// misspelt name fails loudly instead of changing nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorControl.h"
#include "runtime/TextMap.h"

namespace editor {

class EditorControls {
public:
    // Adds a control (the form's order); a name added twice raises 457.
    EditorControl& add(std::string name, EditorControl control = {});
    bool has(std::string_view name) const;
    EditorControl& at(std::string_view name);
    const EditorControl& at(std::string_view name) const;
    const std::vector<std::string>& names() const noexcept { return names_; }

    bool visible(std::string_view name) const { return at(name).Visible; }
    void show(std::string_view name, bool visible) { at(name).Visible = visible; }
    // Takes the control out of the binding (its Tag is emptied); it is never bound again here.
    void unbind(std::string_view name) { at(name).Bound = false; }
    // A height a control cannot take (negative) leaves it as it was; false then.
    bool setHeight(std::string_view name, std::int32_t height);

private:
    std::vector<std::string> names_;
    rt::TextMap<std::size_t> index_;
    std::vector<EditorControl> controls_;
};

}  // namespace editor
