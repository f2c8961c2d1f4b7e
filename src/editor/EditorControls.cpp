/*
 * Stores the editor's controls in a vector in the order they were added, beside a list of their
 * names and an index from each name to its slot. Lookups go name to slot to control, so a stored
 * control must keep its slot.
 */
#include "editor/EditorControls.h"

#include "runtime/Error.h"

namespace editor {

// The returned reference, like one from at, may dangle once a later add makes the vector grow.
EditorControl& EditorControls::add(std::string name, EditorControl control) {
    if (index_.count(name)) rt::raise(rt::err::DuplicateKey, "El control " + name + " ya existe.");
    // The size is read before the push, so it is the slot the control is about to take: 0 for the
    // first.
    index_.emplace(name, controls_.size());
    names_.push_back(std::move(name));
    controls_.push_back(std::move(control));
    return controls_.back();
}

bool EditorControls::has(std::string_view name) const { return index_.find(name) != index_.end(); }

EditorControl& EditorControls::at(std::string_view name) {
    return const_cast<EditorControl&>(static_cast<const EditorControls&>(*this).at(name));
}

const EditorControl& EditorControls::at(std::string_view name) const {
    auto it = index_.find(name);
    if (it == index_.end())
        rt::raise(rt::err::SubscriptOutOfRange, "El editor no tiene el control " + std::string(name) + ".");
    return controls_[it->second];
}

bool EditorControls::setHeight(std::string_view name, std::int32_t height) {
    // This test comes before the lookup, so a negative height returns false even for a name that
    // at would refuse.
    if (height < 0) return false;
    at(name).Height = height;
    return true;
}

}  // namespace editor
