// Services of the document window: mailing the open record with its attached files, handing
// the open quotation to the configured quotation plug-in, and two steps of the window's close
// (removing attachments that never reached a saved record, syncing a changed document).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace document {

// Command "SendModuleByMail": validates the editor, saves the window and opens the suite's mail
// for the record with its attached files.
void SendModuleByMail(rt::Variant& window);

// Command "CreateDocQuotation": hands the open document to the quotation plug-in named by the
// module parameter CreateDocQuotationDLLFunction ("Plugin.Function").
void CreateDocQuotation(const rt::Variant& window);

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
