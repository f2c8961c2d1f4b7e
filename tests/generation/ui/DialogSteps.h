// A scripted user for one dialog: "control=value" enters a value, "!control" presses it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUser.h"

// Queues the steps in the order given: with owner frmGetDepot, "cboDepot=Planta" sets
// frmGetDepot.cboDepot to Planta and "!cmdOK" presses frmGetDepot.cmdOK. The first equals sign
// ends the name, which must be one parseControlName accepts.
inline void addDialogSteps(ui::ScriptedUser& user, const std::string& owner, const std::vector<std::string>& steps) {
    using Kind = ui::ScriptedUser::DialogStep::Kind;
    for (const std::string& s : steps) {
        const Kind kind = s[0] == '!' ? Kind::Press : Kind::Set;
        const std::string body = kind == Kind::Set ? s : s.substr(1);
        const std::size_t eq = body.find('=');
        user.addDialogStep({kind, *ui::parseControlName(owner + "." + (kind == Kind::Set ? body.substr(0, eq) : body)),
                            kind == Kind::Set ? body.substr(eq + 1) : ""});
    }
}
