// From a SAT register row to something the user can work with: the row as a document record
// (the CFDi file it names, read from the company's folder or its "Procesado" subfolder, or for a
// row without file a one-line "Recibo sin XML" record built from the row), and the opening of a
// stored document or financial operation in a window of its module.
//
//   model::clsDocuments list;
//   if (auto doc = registration::LoadXMLSAT(list, DocSATID)) use(*doc);
#pragma once

#include <cstdint>
#include <memory>

namespace model {
class clsDocument;
class clsDocuments;
}  // namespace model

namespace registration {

// Appends the row's record to Documents under "ID" followed by DocSATID and returns it. Null,
// with a message, when the file is missing ("Importación de XML": its path), not well-formed
// XML (nothing appended then) or any step fails ("LoadXMLSAT"). The record's AltID is the
// DocSATID; a record read from a file has its full path in XMLFileName, the tax reconstitution
// run when its version is not "3.3", and BusinessEntityID 0 when the file was issued.
std::shared_ptr<model::clsDocument> LoadXMLSAT(model::clsDocuments& Documents, std::int32_t DocSATID);

// Opens the document in a window of its module through the library's own clsMain. ModuleID 0 asks
// for the document's module, which is written back. Failures go back to the caller.
void OpenDocument(std::int32_t DocumentID, std::int32_t& ModuleID);
// Opens the financial operation through the financial-operations library ("Quelmar.clsMain"),
// the same way.
void OpenFinancialOperation(std::int32_t FinancialOperationID, std::int32_t& ModuleID);

}  // namespace registration
