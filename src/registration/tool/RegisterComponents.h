// The registration tool's run, without windows: the deliverable's library found in the tool's own
// folder is unregistered and then registered again by the registration program, one after the
// other, each waited for with a time limit and judged by its exit status. What the window shows
// (the label's text and colour, the message boxes) is returned, not shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ferrolin {

inline constexpr const char* kLibraryName = "libDocument.so";
inline constexpr const char* kBoxTitle = "RegUnreg";
inline constexpr const char* kProgramTitle = "Ferrolin";
inline constexpr const char* kFolderMissing = "No existe la ruta del Sistema Tessaro Vendrix !";
inline constexpr const char* kRegistrarMissing = "No existe la ruta del Framework !";
inline constexpr const char* kSomeFailed = "Alguno de los componentes no fue registrado registro!";
inline constexpr const char* kNoneRegistered = "No se registro ningún componente.";
inline constexpr const char* kRegistered = "Los componentes se registraron con éxito.";

// How a started program ended.
struct ProgramResult {
    bool started = false;   // false: it could not be started (output says why)
    bool timedOut = false;  // stopped at the time limit
    int exitStatus = -1;    // the exit status of a program that ended by itself
    std::string output;     // what it wrote, both channels
};

// Runs a program with an argument vector and waits for it within the runner's time limit.
using ProgramRunner = std::function<ProgramResult(const std::string& program, const std::vector<std::string>& args)>;

struct RegistrationBox {
    std::string text;
    std::string title;
    bool critical = false;  // else the information icon
};

struct RegistrationOutcome {
    std::string label;
    bool red = false;  // else blue
    std::vector<RegistrationBox> boxes;
    int registered = 0;
};

// Whether a file of the folder is the deliverable's library: its name compared in lower case.
bool IsComponentToRegister(const std::string& fileName);

// folder: the tool's own folder; registrar: the path of the registration program.
RegistrationOutcome RegisterComponents(const std::string& folder, const std::string& registrar,
                                       const ProgramRunner& run);

}  // namespace ferrolin
