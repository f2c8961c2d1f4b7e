// A scripted user for the massive payment tests: steps per dialog ("name=value" enters, "!name"
// presses), what the user saw collected as text.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScriptedUser.h"

struct MassiveScript {
    std::ostringstream out;
    ui::ScriptedUser user{out};

    MassiveScript& steps(const std::string& dialog, const std::vector<std::string>& list) {
        using Kind = ui::ScriptedUser::DialogStep::Kind;
        for (const std::string& s : list) {
            const Kind kind = s[0] == '!' ? Kind::Press : Kind::Set;
            const std::string body = kind == Kind::Set ? s : s.substr(1);
            const std::size_t eq = body.find('=');
            user.addDialogStep({kind,
                                *ui::parseControlName(dialog + "." + (kind == Kind::Set ? body.substr(0, eq) : body)),
                                kind == Kind::Set ? body.substr(eq + 1) : ""});
        }
        return *this;
    }
    std::string seen() const { return out.str(); }
};
