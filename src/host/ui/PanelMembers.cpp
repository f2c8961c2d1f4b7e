/*
 * Tells whether an object answers a member, without calling it, by searching the panel's two
 * member tables.
 */
#include "host/ui/PanelMembers.h"

#include <memory>

#include "host/MemberProbeService.h"
#include "model/Services.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Text.h"

namespace document {

namespace {

// The panels answer their late-bound members as well as their member table's.
class PanelMemberProbe final : public MemberProbeService {
public:
    std::optional<bool> AnswersMember(const rt::ObjectRef& object, std::string_view member) override {
        ui::PanelBase* panel = ui::PanelBase::fromObject(object);
        // No value means "not a panel", which the caller can tell from false, a panel without the
        // member.
        if (!panel) return std::nullopt;
        // Tested before the tables, so an entry there cannot make UnlockFields count as answered
        // when hasUnlockFields() is false.
        if (rt::iequals(member, "UnlockFields") && !panel->hasUnlockFields()) return false;
        for (const rt::MemberTable* table : {&panel->extraMembers(), &object->memberTable()})
            if (table->find(member, rt::CallKind::Method) || table->find(member, rt::CallKind::Get)) return true;
        return false;
    }
};

}  // namespace

void installPanelMemberProbe() { services().set<MemberProbeService>(std::make_shared<PanelMemberProbe>()); }

}  // namespace document
