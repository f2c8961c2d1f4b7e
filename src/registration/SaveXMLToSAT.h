// Recording one CFDi file in the SAT register: the register row with the file's header data,
// one concept row per line and its tax lines, linked to the document or financial operation that already carries
// the UUID, then the file moved into "Procesado" of its folder. A UUID the register already
// holds (live or deleted) only has its row restored and marked received or issued; its file
// stays. Row and concepts are written as one unit; the file moves after the unit is stored.
//
//   model::clsDocument doc;
//   if (registration::SaveXMLRecibidoToSAT(doc, folder + name) == registration::SatRecording::Added) ...
#pragma once

#include <string>

namespace model {
class clsDocument;
}

namespace registration {

enum class SatRecording {
    NotRecorded,  // the file could not be read or the writing failed (already told to the user)
    NoUUID,       // the file carries no stamp: nothing written, the file stays
    Added,        // a new row and its concepts; the file moved into "Procesado"
    Restored,     // the UUID's row was there: restored, nothing else changed, the file stays
};

inline bool recorded(SatRecording r) { return r == SatRecording::Added || r == SatRecording::Restored; }

// A file the company received, read into the caller's record (which keeps what reading and the
// tax reconstitution left in it). A record not read yet is read as far as the register needs it
// (cfdi::ReadingScope::RegisterRow); a record read before is taken as it is. XMLFile: folder and
// file name.
SatRecording SaveXMLRecibidoToSAT(model::clsDocument& Record, const std::string& XMLFile);
// A file the company issued, read into a record of its own.
SatRecording SaveXMLEmitidoToSAT(const std::string& XMLFile);
// A file the stamping library has just issued, recorded inside the library's unit: the row and its
// concepts (or the UUID's row restored); the file stays where the library wrote it. Raises when
// the file cannot be read or the writing fails.
void SaveStampedXMLToSAT(const std::string& XMLFile);
// Makes SaveStampedXMLToSAT the stamping library's way of recording what it issues.
void installStampedXMLRecording();

}  // namespace registration
