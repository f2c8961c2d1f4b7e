// The rule of the attached-file dialog over the full path the user typed or chose: the folder
// (as GetPath gives it, with its final separator) and the file name after it, or the message
// that refuses the text. The file itself is not looked at.
#pragma once

#include <string>
#include <string_view>

namespace panels {

struct ModuleFilePath {
    std::string FilePath;  // the folder, ending in its separator
    std::string FileName;  // the name after it
    std::string refusal;   // empty when the text is taken

    inline static constexpr std::string_view kNoFile = "Tiene que seleccionar un archivo";
    inline static constexpr std::string_view kNotValid = "El nombre o la ruta de archivo no es válido";
    inline static constexpr std::string_view kTitle = "Archivos";

    // The accept of `text`, whose folder part the engine's GetPath gave as `folder`: an empty
    // text, a text without a folder or without a name after it, or a name ending in ":" are
    // refused.
    static ModuleFilePath accept(std::string_view text, std::string_view folder);
    // What the file box shows for a stored file: folder and name joined.
    static std::string join(std::string_view folder, std::string_view name);
};

}  // namespace panels
