#include "PanelMembers.h"

#include "ExecuteFunction.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Text.h"

namespace document {

void installPanelMemberProbe() {
    setMemberProbe([](const rt::ObjectRef& object, std::string_view member) -> std::optional<bool> {
        ui::PanelBase* panel = ui::PanelBase::fromObject(object);
        if (!panel) return std::nullopt;
        if (rt::iequals(member, "UnlockFields") && !panel->hasUnlockFields()) return false;
        for (const rt::MemberTable* table : {&panel->extraMembers(), &object->memberTable()})
            if (table->find(member, rt::CallKind::Method) || table->find(member, rt::CallKind::Get)) return true;
        return false;
    });
}

}  // namespace document
