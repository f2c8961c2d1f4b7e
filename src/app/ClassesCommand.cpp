#include "app/ClassesCommand.h"

#include <ostream>

#include "runtime/Registry.h"

int runClassesCommand(std::ostream& out) {
    // Classes of this program and those the registry file names.
    for (const auto& progId : rt::knownClasses()) out << progId << "\n";
    return 0;
}
