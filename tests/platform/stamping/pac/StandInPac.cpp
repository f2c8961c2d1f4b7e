// The stand-in stamping provider as a program, for the road scripts and, as suite-test-provider
// beside the suite, for trying stamping without a provider's contract:
//
//   suite-test-provider FOLDER --serve [SECONDS]
//       serves on 127.0.0.1 (its SAT certificate of test made in FOLDER) for SECONDS (600 when not
//       given, at most 3600) or until interrupted, after printing its address.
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
#include <cstdlib>
#include <ctime>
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--original") {
        std::cout << fiscora::voucherOriginalString(readAll(args[1]));
        return 0;
    }
    if ((args.size() == 2 || args.size() == 3) && args[1] == "--serve") {
        // A provider to try stamping against, for a limited time.
        int seconds = 600;
        if (args.size() == 3) {
            char* end = nullptr;
            const long n = std::strtol(args[2].c_str(), &end, 10);
            if (*end != '\0' || n < 1 || n > 3600) {
                std::cerr << "--serve espera los segundos que sirve, de 1 a 3600\n";
                return 2;
            }
            seconds = static_cast<int>(n);
        }
        StandInProvider provider(args[0]);
        LoopbackStampingService service{{{"result=error\nmessage=sin respuesta\n"}}};
        service.respondWith([&](const std::string& body) { return provider.answer(body); });
        std::cout << "Proveedor de timbrado de prueba en " << service.address() << " durante " << seconds
                  << " s (Ctrl+C lo termina). Fíjelo con: suite --database BASE setting CFDI_PAC_URL "
                  << service.address() << std::endl;
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &stop, nullptr);
        timespec limit{seconds, 0};
        ::sigtimedwait(&stop, nullptr, &limit);
        std::cout << service.requests().size() << " solicitudes atendidas\n";
        return 0;
    }
    ::alarm(240);
    if (args.size() < 3 || args[1] != "--") {
        std::cerr << "uso: suite-test-provider CARPETA --serve [SEGUNDOS] | CARPETA -- ORDEN... [-- ORDEN...] | "
                     "--original ARCHIVO\n";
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
