// The words of "suite exec" read into a script:
//
//   --module N [--ids LIST] [--open ID | --new] [answers ...] STEP ...
//   --module N [answers ...] --host MEMBER [ARG ...]
//
// Answers: --answer yes|no|cancel (one or several words), --input TEXT, --file PATH. Steps run
// left to right: a bare word is a command; --set NAME=VALUE, --press NAME and --print NAME name a
// control (see platform/ui/ScriptControls.h). Those whose owner is "Window" or a panel of the
// document window (a name starting with "uc") act at their place among the commands; the others
// name a dialog and wait for it to open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ScriptedUser.h"

namespace suite {

struct ExecStep {
    enum class Kind { Command, Set, Type, Press, Print } kind = Kind::Command;
    std::string command;   // Command
    ui::ControlName name;  // Set, Press, Print
    std::string value;     // Set
    // A control of the document window (its caption or one of its panels), not of a dialog.
    bool forWindow() const;
};

struct ExecScript {
    std::int32_t module = 0;
    bool hasIds = false;
    std::string ids;
    bool hasOpen = false;  // --open ID
    std::int32_t open = 0;
    bool isNew = false;  // --new
    bool hasHost = false;
    std::string hostMember;
    std::vector<std::string> hostArgs;
    std::vector<ui::ScriptedUser::Answer> answers;
    std::vector<std::string> inputs;
    std::vector<std::string> files;
    std::vector<ExecStep> steps;

    bool opensWindow() const { return hasOpen || isNew; }
    bool hasCommands() const;
};

// Reads the words after "exec"; returns "" or what is wrong with them (in Spanish).
std::string parseExecArguments(const std::vector<std::string>& args, ExecScript& script);

// A whole number from 1 up to 2147483647; false otherwise, with why in `why`.
bool parsePositiveId(std::string_view word, std::int32_t& value, std::string& why);

// "yes"/"si"/"sí", "no" or "cancel", in any case; false for any other word.
bool parseExecAnswer(std::string_view word, ui::ScriptedUser::Answer& answer);

}  // namespace suite
