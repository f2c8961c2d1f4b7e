// The checked lookup of a panel's controls: a control is reached by name as the kind of widget
// the caller works with, and a name the form lacks or a control of another kind raises an error
// naming it instead of handing out a null or miscast pointer.
#pragma once

#include <QString>
#include <QWidget>

namespace editor {

// Raises the error for `name`: missing when `found` is null, else not of `kind`.
[[noreturn]] void raiseBadControl(const QString& name, const QWidget* found, const char* kind);

template <class T>
T& checkedControl(QWidget* found, const QString& name) {
    auto* typed = dynamic_cast<T*>(found);
    if (!typed) raiseBadControl(name, found, T::staticMetaObject.className());
    return *typed;
}

}  // namespace editor
