// The stand-in stamping provider as a program, for the road scripts:
//
//   stand_in_pac FOLDER -- COMMAND... [-- COMMAND...]
//       serves on 127.0.0.1 (its SAT certificate of test made in FOLDER) while it runs the commands
//       one after the other, "{url}" in their arguments replaced by its address; prints what they
//       printed, then "request: ACTION" for each request answered (a cancellation followed by its
//       UUID, "motivo" and its reason, "sustituto" and the substitute); exits with the first failing
//       command's status. Ends by itself after four minutes.
//   stand_in_pac --original FILE
//       prints the original string of the CFDi 3.3 in FILE (the project's stylesheet).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "StandInProvider.h"

extern char** environ;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int run(std::vector<std::string> argv, const std::string& url) {
    for (std::string& a : argv)
        for (std::size_t at = a.find("{url}"); at != std::string::npos; at = a.find("{url}", at + url.size()))
            a.replace(at, 5, url);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 127;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    ::alarm(240);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--original") {
        std::cout << fiscora::voucherOriginalString(readAll(args[1]));
        return 0;
    }
    if (args.size() < 3 || args[1] != "--") {
        std::cerr << "uso: stand_in_pac CARPETA -- ORDEN... [-- ORDEN...] | --original ARCHIVO\n";
        return 2;
    }
    StandInProvider provider(args[0]);
    LoopbackStampingService service{{{"result=error\nmessage=sin respuesta\n"}}};
    service.respondWith([&](const std::string& body) { return provider.answer(body); });
    std::vector<std::vector<std::string>> commands;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--" || commands.empty()) commands.emplace_back();
        if (args[i] != "--") commands.back().push_back(args[i]);
    }
    int status = 0;
    for (const auto& command : commands) {
        std::cout.flush();
        status = run(command, service.address());
        if (status != 0) break;
    }
    for (const std::string& body : service.requests()) {
        auto values = StandInProvider::form(body);
        std::cout << "request: " << values["action"];
        if (values["action"] == "cancel")
            std::cout << " " << values["UUID"] << " motivo " << values["Motivo"] << " sustituto "
                      << values["FolioSustitucion"];
        std::cout << "\n";
    }
    return status;
}
