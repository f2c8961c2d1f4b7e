// Where the parts of the library that clsMain forwards to plug in: the document window, the
// command dispatcher and the tools run from the host. Each part installs its entry when it is
// linked in; until then clsMain answers as described at each entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace document {

class clsMain;

// The command dispatcher: (window or Nothing, command name, module id). It compares the name
// without regard to case and ignores names it does not know. Without one installed, every
// command is unknown and nothing runs.
using CommandDispatcher = std::function<void(const rt::ObjectRef& form, const std::string& FunctionName,
                                             std::int32_t ModuleID)>;
// Installs the dispatcher (an empty one removes it) and returns the one it replaces.
CommandDispatcher setCommandDispatcher(CommandDispatcher dispatcher);
// Runs the installed dispatcher; does nothing when none is installed.
void dispatchCommand(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID);

// The document window. Without it, OpenForm and OpenNewFormBasedOn fail back to the host with
// kWindowNotAvailable and NbrFormsOpened is 0 (no window of the library can be loaded).
struct DocumentWindowHooks {
    // Opens or reuses a window for the instance and returns it (it becomes the instance's
    // CurrentForm). DefaultTab may be a missing argument.
    std::function<rt::ObjectRef(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal,
                                std::int32_t frmhWnd)>
        openForm;
    // Opens a new window as a copy of record ID and returns it.
    std::function<rt::ObjectRef(clsMain& host, std::int32_t ID)> openNewFormBasedOn;
    // Number of the library's loaded windows of every kind.
    std::function<std::int16_t()> nbrFormsOpened;
};
// The entries in use; a part installs its own by assigning them (at load time or in a test).
DocumentWindowHooks& documentWindowHooks();

// Error raised by the window members while no document window is part of the library.
inline constexpr std::int32_t kWindowNotAvailable = 5;
inline constexpr const char* kWindowNotAvailableText = "La ventana de documentos todavía no está disponible.";

// What a command or host tool says while the subsystem behind it is not part of the library yet.
inline constexpr const char* kNotAvailableText = "Esta función todavía no está disponible.";
inline constexpr const char* kNotAvailableTitle = "Documento";
// Tells the user, in an information box, that the function is not available yet.
void tellNotAvailable();

// The typed calls between the library's areas that are not list tools (list tools are registered
// by name: ToolRegistry.h). Each area plugs its own in by assigning the entry; an empty entry
// means "not available yet" (the caller tells the user so). The entries that take `ids` receive a
// text list of ids, which they parse (IdList.h), so a caller never overwrites AllIDs to reach
// them. A `window` argument is the document window.
struct ModuleProcedures {
    // Soft-deletes the payment links of the listed documents.
    std::function<void(const std::string& ids)> DeleteDocumentPayments;

    // Cancels the listed documents after the cancellation-reason dialog; stampedToo also cancels
    // stamped ones before the SAT without asking. True when the documents were cancelled (False
    // when the user left the reason dialog or nothing could be cancelled).
    std::function<bool(const std::string& ids, bool stampedToo)> CancelMultipleDocument;
    // Stamps the listed documents; True on success, False when refused or failed.
    std::function<bool(std::int16_t DocumentTypeID, const std::string& ids, bool force)> TimbrarCFDI;
    // True when every mandatory addenda field of the window's document is filled (it lists the
    // empty ones to the user).
    std::function<bool(const rt::ObjectRef& window)> WarnAddendaMandatoryFieldsNotOK;
    std::function<void(const rt::ObjectRef& window)> AddendaPreview;
    // The editor's confirmation-key step: when the document waits for a confirmation key, the
    // key dialog is shown and the key typed is stored for the next stamping.
    std::function<void(std::int32_t DocumentID)> ShowCaptcha;
    // The shared cancellation-reason dialog on `reasonID`; True after OK, with the reason chosen
    // (0 and "" when none), its name and the date written back.
    std::function<bool(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn)> ShowCancellationReason;
    // Prints the register row DocSATID (0: the first of the selection) or the file given; DocSATID
    // receives the register id the print ended with.
    std::function<void(std::int32_t& DocSATID, const std::string& XMLFileWithPath)> RepresentacionGraficaXML;

    // The automatic counterpart document of an invoice (DocumentID, Force): its id, 0 when none was
    // made.
    std::function<std::int32_t(std::int32_t DocumentID, bool Force)> AutoGenerateDocument;

    // The delivery (or reception) of the order open in `window`: its module and id, the editor's
    // lines and its items to deliver (which the generator rebuilds from the lines), the depot and
    // the sales representative chosen (0: none), whether to show its messages and questions, and
    // whether to open the new document in a window.
    std::function<void(const rt::ObjectRef& window, std::int32_t ModuleID, std::int32_t ID,
                       const std::shared_ptr<model::clsDocumentItems>& lines, rt::Variant& DeliverItems,
                       std::int32_t DepotID, std::int32_t SalesRepContactID, bool ShowMessages, bool OpenWindow)>
        GenerateDelivery;

    // The cash-flow split dialog over the listed payment-agenda row, shown modally; True when the
    // user left it with OK (its Cancelled not set).
    std::function<bool(const std::string& ids)> CashFlowDialog;
};
// The entries in use; each subsystem installs its own by assigning it (at load time or in a test).
ModuleProcedures& moduleProcedures();

}  // namespace document
