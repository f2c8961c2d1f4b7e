// suite --classes: lists the ProgIDs the class registry knows, one per line.
#pragma once

#include <iosfwd>

int runClassesCommand(std::ostream& out);
