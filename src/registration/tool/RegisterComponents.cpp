/*
 * Finds the wanted library in a folder and registers it by running an external program, first to
 * unregister and then to register. The program is started through the runner passed in, so the
 * logic here depends on neither a window nor a real process. Everything to be shown is gathered in
 * a RegistrationOutcome: label, colour, message boxes and the count of registered files. A missing
 * folder or registrar ends the run before any program is started.
 */
#include "registration/tool/RegisterComponents.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace ferrolin {

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes beyond
// ASCII can be where char is signed.
std::string ferrolinLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ferrolinTrimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks becomes empty, which lets the failure box fall back to its own
    // wording.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// "Error: DESCRIPTION (NUMBER)" of a run that did not end well.
RegistrationBox ferrolinFailureBox(const std::string& file, const ProgramResult& r) {
    // The program's own output is preferred as description. Exit status 3 with no output gives the
    // standard sentence followed by "(3)"; a program that did not start or ran out of time shows
    // -1, as it has no exit status of its own to report.
    std::string description = ferrolinTrimmed(r.output);
    int number = r.exitStatus;
    if (!r.started) {
        if (description.empty()) description = "No se pudo iniciar el programa de registro para " + file + ".";
        number = -1;
    } else if (r.timedOut) {
        description = "El programa de registro no terminó a tiempo con " + file + " y se detuvo." +
                      (description.empty() ? std::string() : " " + description);
        number = -1;
    } else if (description.empty()) {
        description = "El programa de registro terminó con error al registrar " + file + ".";
    }
    return {"Error: " + description + " (" + std::to_string(number) + ")", kProgramTitle, true};
}

bool ferrolinSucceeded(const ProgramResult& r) { return r.started && !r.timedOut && r.exitStatus == 0; }

}  // namespace

// Compares the whole name without regard to case, so on a case-sensitive file system more than one
// file can match.
bool IsComponentToRegister(const std::string& fileName) {
    return ferrolinLower(fileName) == ferrolinLower(kLibraryName);
}

RegistrationOutcome RegisterComponents(const std::string& folder, const std::string& registrar,
                                       const ProgramRunner& run) {
    namespace fs = std::filesystem;
    RegistrationOutcome out;
    std::error_code ec;
    // Shared ending for the early checks: the same text goes to the label and to a box that is not
    // marked critical.
    auto stop = [&](const char* text) {
        out.label = text;
        out.red = true;
        out.boxes.push_back({text, kBoxTitle, false});
        return out;
    };
    if (folder.empty() || !fs::is_directory(folder, ec)) return stop(kFolderMissing);
    if (registrar.empty() || !fs::is_regular_file(registrar, ec)) return stop(kRegistrarMissing);

    std::vector<std::string> names;
    // The error_code forms keep the file system from throwing. An error while listing ends the
    // loop, and the names found so far are still processed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the order of runs and boxes repeatable.
    std::sort(names.begin(), names.end());

    bool failed = false;
    for (const std::string& name : names) {
        // The size test keeps substr within range and also drops a file named just ".so".
        if (name.size() <= 3 || ferrolinLower(name.substr(name.size() - 3)) != ".so") continue;
        if (!IsComponentToRegister(name)) continue;
        const std::string path = (fs::path(folder) / name).string();
        // The registration waits for the unregistration, and runs only when it went well.
        ProgramResult r = run(registrar, {"-u", "/s", path});
        // r is overwritten only if the first run succeeded, so the check below sees the result of
        // the step that failed, or of the registration.
        if (ferrolinSucceeded(r)) r = run(registrar, {"/s", path});
        if (!ferrolinSucceeded(r)) {
            failed = true;
            out.label = kSomeFailed;
            out.red = true;
            out.boxes.push_back(ferrolinFailureBox(path, r));
            // One failure does not stop the remaining files.
            continue;
        }
        ++out.registered;
    }
    // A single failure decides the label: with one file registered and one failed, it stays at
    // kSomeFailed in red while registered is 1.
    if (failed) return out;
    if (out.registered == 0) {
        out.label = kNoneRegistered;
        out.red = true;
    } else {
        out.label = kRegistered;
        out.red = false;
    }
    return out;
}

}  // namespace ferrolin
