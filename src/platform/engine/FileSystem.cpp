/*
 * Wraps std::filesystem so that callers never see a std::error_code. The two query functions turn
 * a failed call into false or a shorter list, while MkDir and MoveToProcesado raise PathFileAccess
 * with the path in the text. MoveToProcesado builds on MkDir, and the path helpers split or join
 * names by text alone, without touching the disk.
 */
#include "platform/engine/FileSystem.h"

#include <filesystem>
#include <system_error>

#include "runtime/Error.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::size_t lastSeparatorOf(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace

bool ExistsOrdinary(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return false;
    const std::size_t s = lastSeparatorOf(path);
    const std::string name = s == std::string::npos ? path : path.substr(s + 1);
    return !name.empty() && name.front() != '.';
}

void MkDir(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return;
    if (!fs::create_directory(path, ec) || ec)
        rt::raise(rt::err::PathFileAccess, "No se pudo crear la carpeta '" + path + "'.");
}

std::vector<std::string> ListOrdinaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        // An entry whose type cannot be read is skipped; its own error code keeps that failure
        // apart from ec, which ends the loop.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') names.push_back(std::move(name));
    }
    return names;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t s = lastSeparatorOf(path);
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder;
}

std::string MoveToProcesado(const std::string& file) {
    const std::size_t s = lastSeparatorOf(file);
    // The folder part keeps its separator: "in/a.xml" goes to "in/Procesado/a.xml", and a bare
    // "a.xml" to "./Procesado/a.xml".
    const std::string folder = s == std::string::npos ? std::string("./") : file.substr(0, s + 1);
    const std::string name = s == std::string::npos ? file : file.substr(s + 1);
    const std::string processed = folder + kProcessedFolder;
    MkDir(processed);
    std::string target = processed + "/" + name;
    std::error_code ec;
    fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
    if (ec) rt::raise(rt::err::PathFileAccess, "No se pudo copiar el archivo '" + file + "' a '" + target + "'.");
    // remove returns false without setting ec when the file is already gone, so both results are
    // tested.
    if (!fs::remove(file, ec) || ec) rt::raise(rt::err::PathFileAccess, "No se pudo borrar el archivo '" + file + "'.");
    return target;
}

}  // namespace engine
