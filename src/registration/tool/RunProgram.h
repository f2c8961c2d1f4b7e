// Starts a program with an argument vector (no shell), waits for it up to a time limit, stops it
// and every process it started when the limit passes, and tells how it ended with what it wrote.
// What it writes is read as it comes and kept up to kOutputCap bytes: a program that writes
// without end costs no memory beyond the cap, and the output it gives back says it was cut.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "registration/tool/RegisterComponents.h"

namespace ferrolin {

inline constexpr std::size_t kOutputCap = 8 * 1024;
// Ends an output cut at the cap.
inline constexpr const char* kOutputCut = " [salida cortada]";

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds timeLimit);

}  // namespace ferrolin
