/*
 * Splits a full path by the folder's length, without comparing characters, so folder must be the
 * start of text.
 */
#include "panels/ModuleFilePath.h"

#include <algorithm>

namespace panels {

ModuleFilePath ModuleFilePath::accept(std::string_view text, std::string_view folder) {
    ModuleFilePath out;
    if (text.empty()) {
        out.refusal = kNoFile;
        return out;
    }
    out.FilePath = std::string(folder.substr(0, std::min(folder.size(), text.size())));
    out.FileName = std::string(text.substr(out.FilePath.size()));
    // A refused text still leaves both parts filled; only refusal tells the outcome.
    if (out.FilePath.empty() || out.FileName.empty() || out.FileName.back() == ':') out.refusal = kNotValid;
    return out;
}

std::string ModuleFilePath::join(std::string_view folder, std::string_view name) {
    return std::string(folder) + std::string(name);
}

}  // namespace panels
