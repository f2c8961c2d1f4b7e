#include "WindowServices.h"

#include "HostHooks.h"
#include "ModuleState.h"
#include "runtime/Error.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"

namespace document {

void SendModuleByMail(rt::Variant& /*window*/) { rt::raise(kWindowNotAvailable, "SendModuleByMail: pendiente"); }

void CreateDocQuotation(const rt::Variant& /*window*/) { rt::raise(kWindowNotAvailable, "CreateDocQuotation: pendiente"); }

void DeleteUnsavedModuleFiles() {
    const std::int32_t user = rt::CLng(rt::getProperty(engineObject(), "UserID"));
    engineDataLayer().ExecuteNonQuery("DELETE FROM engModuleFile WHERE ModuleID = 0 AND ID = 0 AND CreatedBy = ?",
                                      {rt::Variant(user)});
}

bool SyncDocumentToAzure(std::int32_t DocumentID, std::int32_t ModuleID, const std::string& DBName,
                         const std::string& TableName) {
    rt::ObjectRef sync = rt::CreateObject("KR22.clsMain");
    const rt::Variant component(sync);
    rt::setProperty(component, "conn", rt::getProperty(rt::getProperty(engineObject(), "DataLayer"), "cn"));
    rt::Args args{rt::Variant(DocumentID), rt::Variant(ModuleID), rt::Variant(DBName), rt::Variant(TableName)};
    return rt::CBool(rt::callMethod(component, "SyncDocumentToAzure", args));
}

void SyncChangedDocument(const std::string& parameterValue, std::int32_t DocumentID, std::int32_t ModuleID) {
    if (parameterValue.empty() || parameterValue == "0") return;
    const std::size_t point = parameterValue.find('.');
    if (point == std::string::npos) {
        ui::showInfo("Tiene que especificar el parametro de sincronización con Azure de la forma siguiente: "
                     "DBName.TableName",
                     "Sincronización con Azure");
        return;
    }
    SyncDocumentToAzure(DocumentID, ModuleID, parameterValue.substr(0, point), parameterValue.substr(point + 1));
}

}  // namespace document
