// The file functions the module's tools use on the company's CFDi folders: the test of an
// ordinary file, a one-level folder creation, the listing of a folder's ordinary files and the
// move of a handled file into the "Procesado" subfolder of its folder. Paths use "/"; a "\"
// also separates a stored folder from a name.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The subfolder that takes handled files.
inline constexpr const char* kProcessedFolder = "Procesado";

// True for an existing regular file whose name does not start with "." (hidden files count as
// missing, as the language's Dir does without the hidden attribute).
bool ExistsOrdinary(const std::string& path);
// Creates one folder level; nothing when it exists. Raises 75 when it cannot be created (its
// parent missing included).
void MkDir(const std::string& path);
// The names of the folder's ordinary files, in the order the file system gives them; none for a
// folder that does not exist.
std::vector<std::string> ListOrdinaryFiles(const std::string& folder);
// The name part of a path (after the last "/" or "\").
std::string fileNameOf(const std::string& path);
// The folder with a final separator ("/" added unless it ends in "/" or "\").
std::string withSeparator(std::string folder);
// Moves the file into "Procesado" of its own folder: the subfolder is created when missing, a
// file of the same name there is replaced, then the original is removed. Returns the new path.
// Raises 75 (with the path) when a step fails; the original stays when the copy failed.
std::string MoveToProcesado(const std::string& file);

}  // namespace engine
