// Starts a program with an argument vector (no shell), waits for it up to a time limit, stops it
// when the limit passes, and tells how it ended with what it wrote.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "registration/tool/RegisterComponents.h"

namespace ferrolin {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds timeLimit);

}  // namespace ferrolin
