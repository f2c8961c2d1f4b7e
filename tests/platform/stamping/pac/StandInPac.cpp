// The stand-in stamping provider as a program, for the road scripts and, as suite-test-provider
// beside the suite, for trying stamping without a provider's contract:
//
//   suite-test-provider FOLDER --serve [SECONDS]
//       serves on 127.0.0.1 (its SAT certificate of test made in FOLDER) for SECONDS (600 when not
//       given, at most 3600) or until interrupted, after printing its address.
//   stand_in_pac FOLDER [--hold | --late MS | --garbled] -- COMMAND... [-- COMMAND...]
//       serves on 127.0.0.1 (its SAT certificate of test made in FOLDER) while it runs the commands
//       one after the other, "{url}" in their arguments replaced by its address; prints what they
//       printed and "exit N: STATUS" after each, then "request: ACTION" for each request answered (a
//       cancellation followed by its UUID, "motivo" and its reason, "sustituto" and the substitute)
//       and "stamped: UUID" for each stamp it made; exits with the first failing command's status
//       (with --hold, --late or --garbled, where a command is meant to fail, every command runs and
//       it exits 0). Ends by itself after four minutes.
//       --hold: the answer to the first stamp request waits while the later commands run: the
//       command that sent it is left waiting, the others run one after the other, then the answer
//       goes out and that command's end is awaited. A provider that takes its time, held for as long
//       as a second clerk needs, whatever the machine's speed.
//       --late MS: the first stamp request is answered MS milliseconds late (the stamp is made).
//       --garbled: the first stamp request is answered with bytes that are not text (no stamp made).
//   stand_in_pac --original FILE
//       prints the original string of the CFDi 3.3 in FILE (the project's stylesheet).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "StandInProvider.h"

extern char** environ;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

pid_t start(std::vector<std::string> argv, const std::string& url) {
    for (std::string& a : argv)
        for (std::size_t at = a.find("{url}"); at != std::string::npos; at = a.find("{url}", at + url.size()))
            a.replace(at, 5, url);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

int finish(pid_t pid, std::size_t number) {
    int status = 0;
    int code = 127;
    if (pid > 0) {
        ::waitpid(pid, &status, 0);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    std::cout.flush();
    std::cout << "exit " << number << ": " << code << "\n";
    std::cout.flush();
    return code;
}

int run(const std::vector<std::string>& argv, const std::string& url, std::size_t number) {
    std::cout.flush();
    return finish(start(argv, url), number);
}

// The first stamp request, held until released.
struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool released = false;
};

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
    std::size_t at = 1;
    bool hold = false;
    int lateMs = 0;
    bool garbled = false;
    if (at < args.size() && args[at] == "--hold") {
        hold = true;
        ++at;
    } else if (at < args.size() && args[at] == "--garbled") {
        garbled = true;
        ++at;
    } else if (at + 1 < args.size() && args[at] == "--late") {
        lateMs = std::atoi(args[at + 1].c_str());
        at += 2;
    }
    if (args.size() < at + 2 || args[at] != "--") {
        std::cerr
            << "uso: suite-test-provider CARPETA --serve [SEGUNDOS] | CARPETA [--hold | --late MS | --garbled] -- "
               "ORDEN... [-- ORDEN...] | "
               "--original ARCHIVO\n";
        return 2;
    }
    StandInProvider provider(args[0]);
    LoopbackStampingService service{{{"result=error\nmessage=sin respuesta\n"}}};
    Hold held;
    bool firstStamp = true;
    service.respondWith([&](const std::string& body) {
        const bool first = StandInProvider::form(body)["action"] == "stamp" && firstStamp;
        if (first) firstStamp = false;
        if (first && garbled) return LoopbackStampingService::Reply{"\xff\xfe\x80result=\xc3(\xed\xa0\x80 \x01\xc3"};
        LoopbackStampingService::Reply reply = provider.answer(body);
        if (!first) return reply;
        reply.delayMs = lateMs;
        if (hold) {
            std::unique_lock<std::mutex> lock(held.mutex);
            held.arrived = true;
            held.changed.notify_all();
            held.changed.wait(lock, [&] { return held.released; });
        }
        return reply;
    });
    std::vector<std::vector<std::string>> commands;
    for (std::size_t i = at + 1; i < args.size(); ++i) {
        if (args[i] == "--" || commands.empty()) commands.emplace_back();
        if (args[i] != "--") commands.back().push_back(args[i]);
    }
    int status = 0;
    if (hold) {
        // The commands run one after the other until one sends the first stamp request: that one is
        // left waiting for its answer while the rest run.
        pid_t waiting = -1;
        std::size_t waitingNumber = 0;
        std::size_t i = 0;
        for (; i < commands.size() && waiting < 0; ++i) {
            std::cout.flush();
            const pid_t pid = start(commands[i], service.address());
            bool sent = false;
            {
                std::unique_lock<std::mutex> lock(held.mutex);
                while (!(sent = held.arrived)) {
                    held.changed.wait_for(lock, std::chrono::milliseconds(100));
                    siginfo_t ended{};
                    if (!held.arrived && (pid <= 0 || (::waitid(P_PID, static_cast<id_t>(pid), &ended,
                                                                WEXITED | WNOHANG | WNOWAIT) == 0 &&
                                                       ended.si_pid != 0)))
                        break;
                }
            }
            if (sent) {
                waiting = pid;
                waitingNumber = i + 1;
            } else {
                finish(pid, i + 1);
            }
        }
        for (; i < commands.size(); ++i) run(commands[i], service.address(), i + 1);
        {
            std::lock_guard<std::mutex> lock(held.mutex);
            held.released = true;
            held.changed.notify_all();
        }
        if (waiting > 0) finish(waiting, waitingNumber);
    } else {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            status = run(commands[i], service.address(), i + 1);
            if (lateMs > 0 || garbled) status = 0;
            if (status != 0) break;
        }
    }
    for (const std::string& body : service.requests()) {
        auto values = StandInProvider::form(body);
        std::cout << "request: " << values["action"];
        if (values["action"] == "cancel")
            std::cout << " " << values["UUID"] << " motivo " << values["Motivo"] << " sustituto "
                      << values["FolioSustitucion"];
        std::cout << "\n";
    }
    for (const std::string& uuid : provider.stampedUuids()) std::cout << "stamped: " << uuid << "\n";
    return status;
}
