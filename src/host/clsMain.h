// The class through which the suite's host drives the library ("Document.clsMain"): it takes
// the engine and the module, answers the module's table and key, opens document windows, runs
// host commands on the selection, checks and finishes deletions and serves the setup catalogue.
// Every instance shares the module-wide state (ModuleState.h).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace document {

class clsMain : public rt::Object {
public:
    clsMain();
    // Ending an instance empties the shared HTML report object.
    ~clsMain() override;

    // Public fields.
    rt::Variant Bookmark;      // handed to every window this instance creates
    rt::ObjectRef frmCorvane;  // the host's main form, handed to every window
    rt::ObjectRef Document;    // published; never read here

    // Context ids and flags, copied to windows created afterwards.
    std::int32_t BusinessEntityID = 0;
    bool AddFromExternalModule = false;
    std::int32_t ProjectID = 0;
    std::int32_t CampaignID = 0;
    std::int32_t TenderID = 0;
    std::int32_t ProductImportID = 0;
    std::int32_t ProspectCampaignID = 0;
    std::int32_t RouteID = 0;
    std::int32_t RouteAssignID = 0;
    bool OpenFromExternalModule = false;

    // The window this instance opened, reused or created last (empty before the first).
    const rt::ObjectRef& CurrentForm() const noexcept { return currentForm_; }
    void setCurrentForm(rt::ObjectRef form) { currentForm_ = std::move(form); }

    // True when the host's list must be refreshed (MustRefreshList 1 or -1); leaves it as it is.
    bool RefreshGrid() const;
    // Stores the module first, then looks up its DocumentTypeID through the engine and sets
    // TableName and PrimaryKey: docFinancialOperation / FinancialOperationID for the financial
    // types, docDocument / DocumentID for the others. Without an engine it raises 91 and the
    // table and key keep their old values.
    void setModuleID(std::int32_t ModuleID);
    // The ID of CurrentForm; raises 91 before any window.
    std::int32_t DocumentID() const;
    // The DocRecipient module parameter of CurrentForm (0 when the module lacks it); raises 91
    // before any window.
    std::int16_t DocRecipient() const;
    void setAllIDs(const std::string& AllIDs);
    // "2.1.3".
    std::string DLLVersion() const;
    // Stores the engine module-wide and hands it to the folio service (created when missing).
    void setBaltrumLib(const rt::Variant& engineObject);
    void setPrimaryKey(const std::string& PrimaryKey);
    // The module parameter "PrimaryKey" when it is set, else the stored key.
    std::string PrimaryKey() const;
    void setTableName(const std::string& TableName);
    std::string TableName() const;
    std::string QuerySummary() const;
    std::string QueryPrint() const;
    // Opens or reuses a document window (through the document window's hooks; fails back with
    // kWindowNotAvailable while the library has no document window).
    void OpenForm(std::int32_t ID, const rt::Variant& DefaultTab, bool Modal, std::int32_t frmhWnd);
    std::int32_t MustRefreshList() const;
    void setMustRefreshList(std::int32_t value);
    std::int16_t NbrFormsOpened() const;
    // Runs the command dispatcher without a window, with the module-wide ModuleID; a command it
    // does not know does nothing.
    void ExecuteFunction(const std::string& FunctionName);
    // Whether ExecuteFunction would run the command with the subsystems there now (the host greys
    // out the others); runs nothing.
    bool CommandAvailable(const std::string& FunctionName) const;
    void OpenNewFormBasedOn(std::int32_t ID);
    // Always Empty.
    rt::Variant CascadeDelete(const std::string& sID);
    // Closes CurrentForm through the dispatcher's "Exit" and tells whether it closed: the
    // window-closed flag is cleared first. Raises 91 before any window.
    bool BCLClosed();
    // A Boolean.
    rt::Variant AllowDeleteRecords();
    rt::Variant AlertsForPaymentReceivable();
    // Shows the HTML file in the e-mail preview "Vista previa", from which the user mails it.
    void EmailPreview(const std::string& HtmlFileName);
    // The printed representation of the register row (or file); DocSATID receives the final id
    // (late-bound, the caller's first argument is written back).
    void AbrirRepresentacionGrafica(std::int32_t& DocSATID, const std::string& XMLFileWithPath);
    // Statement i of the setup catalogue; "" for any other i, never an error.
    std::string AffectDB(const rt::Variant& i) const;
    void ImportarXMLEmitidos();
    void ImportarXMLRecibidos();
    void ImportarSaldosIniciales();

    std::string className() const override { return "clsMain"; }
    // The members above in the slot order the host relies on.
    const rt::MemberTable& memberTable() const override;

private:
    rt::ObjectRef currentForm_;
};

}  // namespace document
