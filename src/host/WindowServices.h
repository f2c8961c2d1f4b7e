// Services of the document window: mailing the open record with its attached files, handing
// the open quotation to the configured quotation plug-in, and two steps of the window's close
// (removing attachments that never reached a saved record, syncing a changed document).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace document {

// Command "SendModuleByMail": validates the editor, saves the window and opens the suite's mail
// for the record with its attached files ("path+name;path+name", in row order).
void SendModuleByMail(rt::Variant& window);

// Command "SendPendingMail" ("Enviar pendientes"): sends the messages waiting in the user's
// outbox with the company's mail settings and tells how many left and why the others did not.
// Under a scripted user each waiting message is written down as "[mail] TO SUBJECT" and nothing
// is sent.
void SendPendingMail();

// Command "CreateDocQuotation": hands the open document to the quotation plug-in named by the
// module parameter CreateDocQuotationDLLFunction ("Plugin.Function"). The plug-in must be an
// installed one (see CreateQuotationPlugin); the editor does the handing over.
void CreateDocQuotation(const rt::Variant& window);

// True when "<name>.clsMain" is a class of the registry of installed components.
bool QuotationPluginInstalled(const std::string& name);
// Creates the quotation plug-in "<name>.clsMain" through the registry of installed components
// only. A name that is not installed raises 429 with a message naming it, and nothing is created.
rt::ObjectRef CreateQuotationPlugin(const std::string& name);

// Deletes the attachment rows this window staged (stagedFileIDs, engModuleFile keys) that still
// belong to no record (ModuleID 0, ID 0) and were made by the current user. Other windows'
// staged rows stay. The files stay on disk. An empty list deletes nothing.
void DeleteUnsavedModuleFiles(const std::vector<std::int32_t>& stagedFileIDs);

// Creates "KR22.clsMain", hands it the data layer's open connection and asks it to sync the
// document; returns its answer.
bool SyncDocumentToAzure(std::int32_t DocumentID, std::int32_t ModuleID, const std::string& DBName,
                         const std::string& TableName);

// The close step of a changed document: the module parameter value "DBName.TableName" (split at
// the first point) is synced; an empty value, or "0" (a module without the parameter), means no
// sync; a value without a point is told to the user.
void SyncChangedDocument(const std::string& parameterValue, std::int32_t DocumentID, std::int32_t ModuleID);

}  // namespace document
