// Two services of the document window's close: removing the current user's attachments that
// never reached a saved record, and handing a changed document to the cloud sync component.
#pragma once

#include <cstdint>
#include <string>

namespace document {

// Deletes the engModuleFile rows of the current user that belong to no record (ModuleID 0,
// ID 0). The files stay on disk.
void DeleteUnsavedModuleFiles();

// Creates "KR22.clsMain", hands it the data layer's open connection and asks it to sync the
// document; returns its answer.
bool SyncDocumentToAzure(std::int32_t DocumentID, std::int32_t ModuleID, const std::string& DBName,
                         const std::string& TableName);

// The close step of a changed document: the module parameter value "DBName.TableName" (split at
// the first point) is synced; an empty value, or "0" (a module without the parameter), means no
// sync; a value without a point is told to the user.
void SyncChangedDocument(const std::string& parameterValue, std::int32_t DocumentID, std::int32_t ModuleID);

}  // namespace document
