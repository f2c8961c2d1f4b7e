// The engine's form services: the members forms and panels call through the engine (Frm,
// rights, record-in-use marks, host hooks and, in the windowed program, panels, binding, ribbon,
// captions, progress window and file dialogs).
//
// This base carries the members that need no window system. The program installs a derived
// object (the Qt one) with Engine::setFormServices; the engine forwards every late-bound member
// it does not carry itself to the installed services, or to this base when none is installed.
#pragma once

#include <functional>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {

class Engine;

// The user's rights on a module (engSecurityModule); all True when unrestricted.
struct ModulePermissions {
    bool AllowAdd = true;
    bool AllowEdit = true;
    bool AllowDelete = true;
};

// Rights as the engine answers them: group 1 is never restricted; a functionality is the module
// parameter `key` of the module, overridden by a permission row of the company and group.
bool securityFunctionality(Engine& engine, std::string_view key, std::int32_t moduleID);
// A missing engSecurityModule row allows everything; AllowEdit/AllowDelete read True when the
// table has no such column.
ModulePermissions modulePermissions(Engine& engine, std::int32_t moduleID);

// Raises 5 unless name is a plain table or column name (letters, digits, "_"), as names taken
// from a window reach SQL as names.
void checkPlainName(std::string_view name);

// The record-in-use mark kept in the UserID column of a module's table.
struct RecordUsage {
    bool inUse = false;                   // another user holds the record
    std::string userName;                 // that user's name
    std::optional<std::int64_t> version;  // the record's version counter when it keeps one
};
// Marks the record for the current user unless another user holds it, reading and writing in one
// write transaction, so that two users opening it at once cannot both get it. Where the database
// keeps the marks' sessions (engRecordUse), the session taking the mark is kept beside it, and a
// mark whose session is gone (RecordUseHolder.h) is taken over. table and key must be plain names
// (they are checked); the id is bound.
RecordUsage markRecordUsage(Engine& engine, std::string_view table, std::string_view key, std::int32_t id);

// The version counter of a record (moved by every write of the row, its lines and its totals);
// nullopt when the table keeps none or the row is missing.
std::optional<std::int64_t> recordVersion(Engine& engine, std::string_view table, std::string_view key,
                                          std::int32_t id);

// The error a save raises when the record changed since its window read it.
constexpr std::int32_t RecordChanged = 3197;
inline constexpr std::string_view kRecordChangedText =
    "El documento fue modificado por otro usuario o proceso desde que se abrió, así que no se guardó "
    "ningún cambio. Cierre el documento y vuelva a abrirlo para ver la versión actual.";
// Clears the current user's mark on the record.
void releaseRecordUsage(Engine& engine, std::string_view table, std::string_view key, std::int32_t id);

class FormServices : public rt::Object {
public:
    explicit FormServices(Engine& engine) : engine_(&engine) {}
    ~FormServices() override;

    Engine& engine() const noexcept { return *engine_; }

    // The window the services act on: the last one loaded (never reset when it closes).
    const rt::Variant& Frm() const noexcept { return frm_; }
    void setFrm(const rt::Variant& window) { frm_ = window; }

    // GetSecurityFunctionality(key[, ModuleID]): the module defaults to Frm.ModuleID.
    bool GetSecurityFunctionality(std::string_view key, const rt::Variant& moduleID = rt::missingArgument());
    // Frm.AllowAdd/AllowEdit/AllowDelete from the user's module rights.
    void SetModulePermissions();
    // Record-in-use check and mark of Frm's record; another user's mark is told and makes
    // Frm.AllowEdit False.
    void VerifyRecordUsage();

    // The version of a record as the window read it: remembered when the window takes the record
    // (VerifyRecordUsage) and after each save it commits (the version read inside that save's
    // transaction). checkRecordVersion runs inside the save's transaction and raises
    // RecordChanged, writing nothing, when the stored version moved since; a record whose
    // version was never read passes.
    void rememberRecordVersion(std::string_view table, std::int32_t id, std::optional<std::int64_t> version);
    void checkRecordVersion(std::string_view table, std::string_view key, std::int32_t id);
    // Around the loading of a window and each of its commands other than a save (balanced, they
    // nest): when the record was still as the window read it at the start and no other connection
    // committed anything in between (on a server: wrote the record, as the record names the
    // connection that moved its version), what this connection wrote to the record is the
    // window's own change, and its new version is taken as read.
    void BeginOwnChanges(const rt::Variant& window);
    void EndOwnChanges(const rt::Variant& window);

    // Host hooks.
    bool MustRefreshGrid = false;
    rt::Variant frmMainBT;
    rt::Variant TriggerCorvaneForm(const rt::Variant& window, const rt::Variant& frmCorvane);
    void AddBCLToCollection(std::int32_t moduleID, std::int32_t id, std::string_view dllName, std::int64_t hWnd);
    void RemoveBCLFromCollection(std::int64_t hWnd);
    std::size_t openWindowCount() const noexcept { return openWindows_.size(); }
    void NewInstanceOfThisModule();

    // Operations on the record of a document window, reached through its late-bound members
    // ID, TableName, PrimaryKey, AllowDelete and Deleted.
    // Soft-deletes the record after asking; a financial operation also loses its payment links
    // and the documents it paid are recomputed; a delivery refreshes its order. True when deleted.
    bool Delete(const rt::Variant& window);
    // Delete in two steps, for a caller that writes more in the same transaction: the right and
    // the question, outside any transaction (true when the record may go), then the writes,
    // inside the caller's transaction. The caller marks the window Deleted after its commit.
    bool ConfirmDelete(const rt::Variant& window);
    void DeleteRecord(const rt::Variant& window);
    // Lifts the cancellation of the record after the CFDi checks and a question; a document's
    // stock counts again. True when reactivated.
    bool ReactivateDocument(const rt::Variant& window);
    // Printing through the printer the document library installs ("" once the page is open, else
    // the reason); without one it tells the user printing is not available and returns that text.
    std::string PrintDoc(const rt::Variant& window, std::int32_t mode);
    using DocumentPrinter = std::function<std::string(const rt::Variant& window, std::int32_t mode)>;
    static void setDocumentPrinter(DocumentPrinter printer);

    // Group-edit mode of the ribbon; the base has no ribbon, so it is never on.
    virtual bool RibbonMenusEditGroup() const { return false; }

    std::string className() const override { return "FormServices"; }
    const rt::MemberTable& memberTable() const override;

protected:
    // Tells the user something (information icon). The base has no window: it writes the log.
    virtual void notify(std::string_view text, std::string_view title);
    // Asks a Yes/No question; true for Yes. The base has no window: it writes the log and
    // answers No.
    virtual bool askYesNo(std::string_view text, std::string_view title);

private:
    Engine* engine_;
    rt::Variant frm_;
    struct OpenWindow {
        std::int32_t moduleID = 0;
        std::int32_t id = 0;
        std::string dllName;
    };
    std::map<std::int64_t, OpenWindow> openWindows_;
    std::map<std::pair<std::string, std::int32_t>, std::int64_t> loadedVersions_;
    struct OwnChanges {
        std::string table;
        std::int32_t id = 0;
        std::optional<std::int64_t> version;
        std::int64_t dataVersion = 0;
    };
    std::vector<OwnChanges> ownChanges_;
};

}  // namespace engine
