/*
 * Mails the open record, sends the waiting outbox, hands a quotation to its plug-in and carries
 * out two steps of the window's close. The window, its editor panel and the engine are reached
 * late bound, by member name, so a misspelt name shows up only at run time. Mailing and quoting
 * first ask the panel whether it offers the member they need, and stop once the user has been told
 * that it does not. Module parameters of the form "Name.Rest" are split at the first point, with
 * an empty value or "0" meaning that the feature is off.
 */
#include "host/WindowServices.h"

#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/PanelProtocol.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/office/MailMessage.h"
#include "platform/office/MailOutbox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace document {

namespace {

constexpr const char* kServicesTitle = "Documento";

// The window's editor panel ucGeneral when the window carries it and it answers every member
// named; otherwise the user is told that the function is not available yet, and it is empty.
rt::ObjectRef editorOffering(const rt::Variant& window, std::initializer_list<std::string_view> members) {
    // A window that is no object, or no PanelHost, gives a null host and so ends in the same "not
    // available" answer as a missing panel.
    auto* host = window.isObject() ? dynamic_cast<PanelHost*>(window.obj().get()) : nullptr;
    rt::ObjectRef editor = host ? host->panelNamed("ucGeneral") : nullptr;
    // One missing member empties the editor, and the check on it then skips the remaining names.
    for (std::string_view member : members)
        if (editor && !offersMember(editor, member)) editor = nullptr;
    if (!editor) tellNotAvailable();
    return editor;
}

// Reads ModuleParameters.Item(key).ParameterValue from the window itself, so the value comes from
// the parameters that window carries.
std::string windowParameter(const rt::Variant& window, const char* key) {
    const rt::Variant parameters = rt::getProperty(window, "ModuleParameters");
    const rt::Variant item = rt::callMethod(parameters, "Item", {rt::Variant(key)});
    return rt::getProperty(item, "ParameterValue").toString();
}

// The paths of the record's attached files, in the order they were attached: a list, each path
// whole, whatever characters its name holds.
rt::VariantArray attachedFiles(std::int32_t moduleID, std::int32_t id) {
    engine::DataLayer& db = engineDataLayer();
    rt::VariantArray files;
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT FilePath, FileName FROM engModuleFile WHERE ModuleID = ? AND ID = ? ORDER BY ModuleFileID",
        {rt::Variant(moduleID), rt::Variant(id)});
    // Path and name are joined as stored, with no separator added: FilePath has to end in its own,
    // as "C:\docs\" + "a.pdf".
    for (; !rs->eof(); rs->MoveNext())
        files.push_back(rt::Variant(rs->value("FilePath").toString() + rs->value("FileName").toString()));
    db.Dispose(rs);
    return files;
}

}  // namespace

void SendModuleByMail(rt::Variant& window) {
    const rt::ObjectRef editor = editorOffering(window, {"ValidData"});
    // The user has already been told by editorOffering, so nothing more is said here.
    if (!editor) return;
    if (!rt::CBool(rt::callMethod(rt::Variant(editor), "ValidData"))) {
        ui::countRefusalTold();
        return;
    }

    rt::Args saveArgs{window};
    rt::callMethod(engineObject(), "Save", saveArgs);
    // The argument list holds its own copy of the variant, so an object that Save puts in its
    // place is read back from there. The caller's window is kept when the slot comes back empty or
    // as Nothing.
    if (saveArgs[0].isObject() && !saveArgs[0].isNothing()) window = saveArgs[0];

    // The window's own module: the host's current module may have changed since it opened.
    std::int32_t moduleID = rt::CLng(rt::getProperty(window, "ModuleID"));
    if (moduleID <= 0) moduleID = moduleState().ModuleID;
    // Read after Save, so the attachments and the message go by the key the window holds once
    // saved.
    const std::int32_t id = rt::CLng(rt::getProperty(window, "ID"));
    rt::VariantArray files = attachedFiles(moduleID, id);
    rt::callMethod(engineObject(), "SendModuleMessage",
                   {rt::Variant(moduleID), rt::Variant(id), rt::Variant(rt::getProperty(window, "Caption").toString()),
                    rt::Variant(std::move(files)), rt::Variant(rt::CLng(rt::getProperty(window, "BusinessEntityID"))),
                    rt::Variant(rt::CLng(rt::getProperty(window, "ContactID")))});
}

void SendPendingMail() {
    static constexpr const char* title = "Enviar pendientes";
    try {
        const office::MailOutbox outbox(office::outboxFolder(office::defaultOutboxFolder()));
        // Taken before the mail settings are loaded, so a scripted run needs no mail server and
        // leaves the outbox unsent.
        if (ui::ScriptedUser* user = ui::scriptedUser()) {
            for (const std::string& path : outbox.pending()) {
                const office::MailEnvelope e = office::envelopeOfFile(path);
                user->outside("[mail] " + rt::Join(e.Recipients, ", ") + " " + e.Subject);
            }
            return;
        }
        const office::MailSettings settings = office::loadMailSettings(engineDataLayer());
        if (!settings.configured()) {
            ui::showInfo(
                "No hay un servidor de correo configurado (MailServer); los mensajes siguen en la bandeja de "
                "salida: " +
                    outbox.folder(),
                title);
            return;
        }
        const office::OutboxSummary summary = outbox.sendAll(settings);
        // A busy outbox ends the command with its own text, before any summary is built.
        if (summary.Busy) {
            ui::showInfo(office::kOutboxBusyText, title);
            return;
        }
        std::string text = office::summaryText(summary);
        for (const std::string& line : summary.Lines) text += "\n" + line;
        // One message that failed or was left unfiled is enough to turn the whole summary into a
        // warning.
        if (summary.Failed > 0 || summary.Unfiled > 0)
            ui::showExclamation(text, title);
        else
            ui::showInfo(text, title);
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), title, ui::MsgIcon::Critical);
    }
}

bool QuotationPluginInstalled(const std::string& name) {
    const std::string progId = name + ".clsMain";
    // An empty name is refused first, as it would otherwise be looked up as ".clsMain".
    if (name.empty() || !rt::isValidProgId(progId)) return false;
    for (const std::string& known : rt::knownClasses())
        if (rt::iequals(known, progId)) return true;
    return false;
}

rt::ObjectRef CreateQuotationPlugin(const std::string& name) {
    // Checked before CreateObject, so a name taken from a module parameter cannot start a class
    // outside the known list.
    if (!QuotationPluginInstalled(name))
        rt::raise(rt::err::CannotCreateObject, "El cotizador \"" + name + "\" no está instalado.");
    return rt::CreateObject(name + ".clsMain");
}

void CreateDocQuotation(const rt::Variant& window) {
    const std::string value = windowParameter(window, "CreateDocQuotationDLLFunction");
    if (value.empty() || value == "0") return;
    const std::size_t point = value.find('.');
    if (point == std::string::npos) {
        ui::showInfo(
            "La función para el cotizador no está bien escrita o no existe, revise los parámetros del "
            "módulo.",
            kServicesTitle);
        return;
    }
    // "Cotiza.Nueva" gives the plug-in "Cotiza", looked up as "Cotiza.clsMain"; ".Nueva" gives an
    // empty name, which is reported as not installed.
    const std::string plugin = value.substr(0, point);
    if (!QuotationPluginInstalled(plugin)) {
        ui::showInfo("El cotizador \"" + plugin + "\" no está instalado, revise los parámetros del módulo.",
                     kServicesTitle);
        return;
    }
    // The editor receives the whole value, function part included, not just the plug-in's name.
    if (const rt::ObjectRef editor = editorOffering(window, {"CreateDocQuotation"}))
        rt::callMethod(rt::Variant(editor), "CreateDocQuotation", {rt::Variant(value)});
}

void DeleteUnsavedModuleFiles(const std::vector<std::int32_t>& stagedFileIDs) {
    // Without ids the statement would end in "IN ()", which is not valid SQL.
    if (stagedFileIDs.empty()) return;
    const std::int32_t user = rt::CLng(rt::getProperty(engineObject(), "UserID"));
    // The zero keys are tested again in the statement itself, so a staged row that has since been
    // given to a record is kept even though its id is in the list.
    engineDataLayer().ExecuteNonQuery(
        "DELETE FROM engModuleFile WHERE ModuleID = 0 AND ID = 0 AND CreatedBy = ? "
        "AND ModuleFileID IN (" +
            JoinIds(stagedFileIDs) + ")",
        {rt::Variant(user)});
}

bool SyncDocumentToAzure(std::int32_t DocumentID, std::int32_t ModuleID, const std::string& DBName,
                         const std::string& TableName) {
    rt::ObjectRef sync = rt::CreateObject("KR22.clsMain");
    const rt::Variant component(sync);
    // The connection is set before the call, so the component works on the data layer's own
    // connection.
    rt::setProperty(component, "conn", rt::getProperty(rt::getProperty(engineObject(), "DataLayer"), "cn"));
    rt::Args args{rt::Variant(DocumentID), rt::Variant(ModuleID), rt::Variant(DBName), rt::Variant(TableName)};
    return rt::CBool(rt::callMethod(component, "SyncDocumentToAzure", args));
}

void SyncChangedDocument(const std::string& parameterValue, std::int32_t DocumentID, std::int32_t ModuleID) {
    if (parameterValue.empty() || parameterValue == "0") return;
    const std::size_t point = parameterValue.find('.');
    if (point == std::string::npos) {
        ui::showInfo(
            "Tiene que especificar el parametro de sincronización con Azure de la forma siguiente: "
            "DBName.TableName",
            "Sincronización con Azure");
        return;
    }
    // Only the first point splits: "Ventas.dbo.Doc" gives the database "Ventas" and the table
    // "dbo.Doc".
    SyncDocumentToAzure(DocumentID, ModuleID, parameterValue.substr(0, point), parameterValue.substr(point + 1));
}

}  // namespace document
