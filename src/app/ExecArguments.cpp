/*
 * Turns the words after "exec" into a script in one pass from left to right, stopping at the first
 * word that is wrong and returning its message. Control words go through one helper that splits
 * and checks them before a step is stored. Rules that involve several options, such as a missing
 * module or a host member mixed with commands, wait until the loop has ended, because the options
 * may come in different orders. The script is filled along the way, so after an error it holds
 * whatever was read before it and should not be run.
 */
#include "app/ExecArguments.h"

#include <algorithm>
#include <cctype>

#include "runtime/Text.h"

namespace suite {

namespace {

using Answer = ui::ScriptedUser::Answer;

bool isCommandWord(std::string_view w) {
    return !w.empty() && std::isalpha(static_cast<unsigned char>(w.front())) &&
           std::all_of(w.begin(), w.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Appends the step to the script only after every check has passed; the returned text is empty on
// success.
std::string controlStep(ExecStep::Kind kind, const std::string& word, ExecScript& script) {
    ExecStep step;
    step.kind = kind;
    std::string name = word;
    if (kind == ExecStep::Kind::Set || kind == ExecStep::Kind::Type) {
        const char* option = kind == ExecStep::Kind::Set ? "--set " : "--type ";
        // Only the first "=" splits the word, so the value may hold more of them: "A.B=x=y" gives
        // the name "A.B" and the value "x=y". An empty value, as in "A.B=", is accepted.
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) return std::string("Falta el valor en ") + option + word + " (NOMBRE=VALOR)";
        name = word.substr(0, eq);
        step.value = word.substr(eq + 1);
    }
    const auto parsed = ui::parseControlName(name);
    if (!parsed) return "Nombre de control no válido: " + name;
    step.name = *parsed;
    if (step.name.owner == "Window" &&
        !(kind == ExecStep::Kind::Print && (step.name.control == "Caption" || step.name.control == "Panel")))
        return "De la ventana solo se leen Window.Caption y Window.Panel: " + name;
    // "Window" names were already refused above for this kind, so what passes here has an owner
    // starting with "uc".
    if (kind == ExecStep::Kind::Type && !step.forWindow())
        return "--type solo escribe en los controles de la ventana del documento: " + name;
    script.steps.push_back(std::move(step));
    return {};
}

}  // namespace

// The kind is tested first because a command step has no control name to look at. This answer
// decides whether a step runs in its place among the commands or waits for a dialog.
bool ExecStep::forWindow() const {
    return kind != Kind::Command && (name.owner == "Window" || name.owner.starts_with("uc"));
}

bool ExecScript::hasCommands() const {
    return std::any_of(steps.begin(), steps.end(), [](const ExecStep& s) { return s.kind == ExecStep::Kind::Command; });
}

// Stricter than readWholeNumber: a "+" is refused as not a whole number, and zero and negatives
// get a reason of their own. `value` is written only on success.
bool parsePositiveId(std::string_view word, std::int32_t& value, std::string& why) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // "-1" is a whole number, only not one an id can be.
    if (word.size() > 1 && word.front() == '-' && std::all_of(word.begin() + 1, word.end(), digit)) {
        why = "tiene que ser mayor que cero";
        return false;
    }
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        why = "no es un número entero";
        return false;
    }
    // Leading zeros are dropped so that the length test below counts real digits: "0000000000007"
    // becomes "7". For "000" nothing is found, the minimum picks the word's size, and the result
    // is empty.
    const std::string_view digits = word.substr(std::min(word.find_first_not_of('0'), word.size()));
    // Two strings of ten digits compare as text in the same order as their numbers, so
    // "2147483648" is refused here, before the conversion could go out of range.
    if (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647")) {
        why = "es demasiado grande";
        return false;
    }
    const long long v = digits.empty() ? 0 : std::stoll(std::string(digits));
    if (v <= 0) {
        why = "tiene que ser mayor que cero";
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

bool parseExecAnswer(std::string_view word, Answer& answer) {
    if (rt::iequals(word, "yes") || rt::iequals(word, "si") || rt::iequals(word, "sí")) {
        answer = Answer::Yes;
        return true;
    }
    if (rt::iequals(word, "no")) {
        answer = Answer::No;
        return true;
    }
    if (rt::iequals(word, "cancel")) {
        answer = Answer::Cancel;
        return true;
    }
    return false;
}

std::string parseExecArguments(const std::vector<std::string>& args, ExecScript& script) {
    bool hasModule = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        std::string why;
        if (a == "--module" || a == "--open") {
            if (!hasValue) return "Falta el valor de " + a;
            std::int32_t& target = a == "--module" ? script.module : script.open;
            if (!parsePositiveId(args[++i], target, why)) return a + " " + args[i] + ": " + why;
            if (a == "--module")
                hasModule = true;
            else
                script.hasOpen = true;
        } else if (a == "--new") {
            script.isNew = true;
        } else if (a == "--ids") {
            if (!hasValue) return "Falta el valor de --ids";
            script.ids = args[++i];
            script.hasIds = true;
        } else if (a == "--answer") {
            Answer answer{};
            std::size_t taken = 0;
            // Takes words for as long as they read as answers: "--answer yes no Post" stores two
            // and leaves "Post" to be read as a command.
            while (i + 1 < args.size() && parseExecAnswer(args[i + 1], answer)) {
                script.answers.push_back(answer);
                ++i;
                ++taken;
            }
            if (taken == 0) return "--answer espera yes, no o cancel";
        } else if (a == "--input" || a == "--file") {
            if (!hasValue) return "Falta el valor de " + a;
            (a == "--input" ? script.inputs : script.files).push_back(args[++i]);
        } else if (a == "--set" || a == "--type" || a == "--press" || a == "--print") {
            if (!hasValue) return "Falta el nombre de " + a;
            const auto kind = a == "--set"     ? ExecStep::Kind::Set
                              : a == "--type"  ? ExecStep::Kind::Type
                              : a == "--press" ? ExecStep::Kind::Press
                                               : ExecStep::Kind::Print;
            // The step joins the same list as the commands, which keeps the order typed.
            if (std::string e = controlStep(kind, args[++i], script); !e.empty()) return e;
        } else if (a == "--host") {
            if (!hasValue || !isCommandWord(args[i + 1])) return "Falta el miembro de --host";
            script.hasHost = true;
            script.hostMember = args[++i];
            // Everything after the member belongs to it, even words starting with "--", so
            // --module and the answers must come before --host.
            script.hostArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (isCommandWord(a)) {
            // A new step is a command by default, so only its word is set.
            ExecStep step;
            step.command = a;
            script.steps.push_back(std::move(step));
        } else {
            return "Argumento desconocido: " + a;
        }
    }
    if (!hasModule) return "Falta --module";
    if (script.hasOpen && script.isNew) return "--open y --new no van juntos";
    // A host member works without a document window; the dialogs it opens take their steps.
    const bool windowSteps =
        std::any_of(script.steps.begin(), script.steps.end(), [](const ExecStep& s) { return s.forWindow(); });
    if (script.hasHost && (script.hasCommands() || windowSteps || script.opensWindow()))
        return "--host no va con comandos ni con --open/--new";
    // Opening a window is enough by itself, but control steps alone are not: without a window or a
    // host member at least one command is needed.
    if (!script.hasHost && !script.opensWindow() && !script.hasCommands()) return "Falta el comando";
    // The host's command dispatcher takes any function name, list command or not: a command is
    // written as a step, where it is checked as a clerk's list command.
    if (script.hasHost && rt::iequals(script.hostMember, "ExecuteFunction"))
        return "ExecuteFunction no se llama con --host: escriba el comando como paso (suite exec --module N "
               "[--ids LISTA] COMANDO)";
    return {};
}

}  // namespace suite
