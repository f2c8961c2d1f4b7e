// suite: the host program. "--version" prints the version; "--classes" lists the classes
// the registry knows.
#include <iostream>
#include <string>

#include "ClassesCommand.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--version") {
            std::cout << "suite " << SUITE_VERSION << "\n";
            return 0;
        }
        if (a == "--classes") return runClassesCommand(std::cout);
    }
    std::cerr << "uso: suite --version | --classes\n";
    return 2;
}
