// The entry to the CFDi reader: a file loaded into the document record, the reader chosen by the
// file's version, and the stamp's UUID read alone.
//
//   model::clsDocument doc;
//   if (cfdi::LoadXMLFile(doc, "F.xml")) use(doc.UUID, doc.RFCEmisor, doc.DocumentItems());
#pragma once

#include <string>

#include "cfdi/ReadingScope.h"

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// Reads the file (a bare name is taken from the received-files folder) into the record and
// returns true. False, with a message, when the file is missing ("Carga de XML"), is not
// well-formed XML or carries a document type declaration ("Importación de XML"), or when a reader
// stopped part-way (its "LoadXML" message already shown). A record that already has a Version is
// not read again. XMLFileName takes the file's full path. The scope says how much is read.
bool LoadXMLFile(model::clsDocument& doc, const std::string& XMLFile, ReadingScope scope = ReadingScope::Whole);
// Reads the root's version into Version and runs the reader of that version ("3.2" or "3.3"). A
// document without a CFDi root changes nothing. False when a reader stopped on an error, or when
// the file is a CFDi of a version no reader reads (4.0...), which is refused before anything is
// read; either is shown under "LoadXML".
bool LoadXML(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope = ReadingScope::Whole);
// Fills UUID from the stamp, nothing else. False when the read failed or the version is refused
// (shown under "LoadXML").
bool GetUUID(model::clsDocument& doc, const xml::XmlDocument& Parser);

// The version of a CFDi newer than the readers (a root in the 4.0 namespace, or declaring a version
// of 4 or above), as the file writes it: "4.0". "" for any other file, whose version LoadXML
// handles as it always has.
std::string unreadVersion(const xml::XmlDocument& Parser);
// "CFDi versión 4.0: esta versión no se lee todavía".
std::string unreadVersionMessage(const std::string& version);

// The folder of received files: "XMLRecibidos" in the application's folder, with its separator.
std::string receivedFilesFolder();

// Makes the record's own LoadXMLFile read through LoadXMLFile above.
void installXMLFileReader();

}  // namespace cfdi
