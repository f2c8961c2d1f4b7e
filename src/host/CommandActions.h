// The actions of the command table: the helpers the short forwarding actions share and the
// commands whose work stands in the dispatcher itself. Used by the command table only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "host/CommandTable.h"
#include "host/HostHooks.h"
#include "model/Services.h"
#include "runtime/Variant.h"

namespace document {

class frmMain;

namespace commands {

// Raised by an action whose subsystem, panel or editor member is not part of the library yet;
// the dispatcher tells the user that the function is not available yet.
struct NotAvailableYet {};

// The document window of a command; raises 91 without one.
frmMain& windowOf(const rt::ObjectRef& form);
// The window as the late-bound value handed to the engine (Nothing without one).
rt::Variant windowValue(const rt::ObjectRef& form);

// The installed service of interface I; raises NotAvailableYet while none is installed.
template <class I>
I& service() {
    I* s = services().get<I>();
    if (!s) throw NotAvailableYet{};
    return *s;
}

// The list tool registered under the command's name, run with the window unless the command
// neither uses nor passes it; NotAvailableYet while no area registered it.
void RegisteredTool(CommandCall& call);
// True when a tool is registered under the command's name.
bool ToolRegistered(const CommandEntry& entry);

// The window's panel of that name, which must answer every member given; NotAvailableYet when
// the window does not carry it or it lacks one of them.
rt::ObjectRef requirePanel(frmMain& window, std::string_view panel,
                           std::initializer_list<std::string_view> members = {});

// "panel X": the engine shows the panel, then PanelOpened := X (unless keepOpened).
void openPanel(const rt::ObjectRef& form, const char* panel, bool setPanelOpened = true);
// "editor M": the member of the window's editor ucGeneral.
void editor(const rt::ObjectRef& form, const char* member, std::initializer_list<rt::Variant> args = {});
// A member of another panel of the window, without showing it.
void panelMember(const rt::ObjectRef& form, const char* panel, const char* member);
// Validation of every loaded panel, then the engine's Save; False when a panel refused.
bool saveFirst(const rt::ObjectRef& form);
// "save-first, then editor M".
void saveFirstThenEditor(const rt::ObjectRef& form, const char* member);

// ---- Commands whose work stands in the dispatcher --------------------------------------------------
void OpenGeneral(CommandCall& call);
void OpenPayments(CommandCall& call);
void OpenCommissions(CommandCall& call);
void OpenPaymentsAgenda(CommandCall& call);
void CopyToInvoice(CommandCall& call);
void NewItem(CommandCall& call);
void CopyToNewItem(CommandCall& call);
void SaveAndClose(CommandCall& call);
void SaveAndNew(CommandCall& call);
void Save(CommandCall& call);
void Delete(CommandCall& call);
void CancelDocument(CommandCall& call);
void OpenProduct(CommandCall& call);
void PrintDoc(const rt::ObjectRef& form, std::int16_t mode);
void About(CommandCall& call);
void Exit(CommandCall& call);
void ImportExcelFile(CommandCall& call);
void ExportExcelFile(CommandCall& call);
void OpenCalculator(CommandCall& call);
void AddNewModuleFile(CommandCall& call);
void UpdateCashFlow(CommandCall& call);
bool UpdateCashFlowAvailable();
void MultilingualShowLabels(CommandCall& call);
void MultilingualSaveLabels(CommandCall& call);
void MultilingualShowTranslationList(CommandCall& call);
void NewPayment(CommandCall& call);
void CreateProductionOrder(CommandCall& call);
void CreateStoreEntrance(CommandCall& call);
void CreateOutSupplies(CommandCall& call);
void AddendaPreview(CommandCall& call);
void Addenda(CommandCall& call);
void TimbrarCFDI(CommandCall& call);

}  // namespace commands
}  // namespace document
