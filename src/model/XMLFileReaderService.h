// The CFDi reader behind the record's LoadXMLFile, as the CFDi area installs it.
#pragma once

#include <string>

namespace model {

class clsDocument;

class XMLFileReaderService {
public:
    virtual ~XMLFileReaderService() = default;
    // Reads the file into the record; true when it was read whole.
    virtual bool LoadXMLFile(clsDocument& doc, const std::string& XMLFile) = 0;
};

}  // namespace model
