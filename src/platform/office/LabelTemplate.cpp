/*
 * Reads a label template with its line ends normalised to CR LF, and builds a template's path from
 * a folder and a plain file name.
 */
#include "platform/office/LabelTemplate.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/Error.h"

namespace office {

std::string ReadLabelTemplate(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) rt::raise(rt::err::PathFileAccess, "No se pudo leer el archivo '" + path + "'.");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    text.reserve(bytes.size() + 2);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        text.append(bytes, start, end - start).append("\r\n");
        // Steps over the LF of a CR LF pair, which would otherwise count as an extra blank line.
        // In "A\r\nB" end moves from 1 to 2, so the next line starts at 3.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return text;
}

std::string LabelTemplatePath(const std::string& templatesFolder, const std::string& fileName) {
    // Joining an absolute name would discard the folder, so separators are refused first. The ".."
    // test also refuses a name like "a..b".
    if (fileName.find_first_of("/\\") != std::string::npos || fileName.find("..") != std::string::npos) return {};
    return (std::filesystem::path(templatesFolder) / fileName).string();
}

}  // namespace office
