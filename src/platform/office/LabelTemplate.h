// Label templates: text files in the printer's own language, kept in one folder and named by a
// setting or a catalogue entry. Only a plain file name is looked for, and the template is read as
// lines each ended by CR LF, its bytes otherwise unchanged.
#pragma once

#include <string>

namespace office {

// The template's lines, each ended with CR LF (a line ends at CR LF, LF or CR; a last line without
// an end gets one). Raises 75 when the file cannot be read.
std::string ReadLabelTemplate(const std::string& path);

// The template file a name gives in the folder ("" for a name with a folder part or "..": such a
// name is never looked for).
std::string LabelTemplatePath(const std::string& templatesFolder, const std::string& fileName);

}  // namespace office
