/*
 * Raises an error naming a control that is missing or of another widget type; both paths throw, so
 * callers get no return.
 */
#include "editor/ui/CheckedControl.h"

#include "runtime/Error.h"

namespace editor {

void raiseBadControl(const QString& name, const QWidget* found, const char* kind) {
    const std::string control = name.toStdString();
    if (!found) rt::raise(rt::err::InvalidProcedureCall, "El control «" + control + "» no existe en el panel.");
    rt::raise(rt::err::InvalidProcedureCall, "El control «" + control + "» no es de tipo " + kind + ".");
}

}  // namespace editor
