// A real document window under the offscreen platform for the dispatcher's tests: the demo
// invoice module, recording stand-ins for the window's sixteen panels, engine form services
// that log the window operations (and answer some of them when told to), and module procedures
// and list tools that log their calls. Everything lands in one call log.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/PanelProtocol.h"
#include "host/ToolRegistry.h"
#include "host/ui/PanelMembers.h"
#include "platform/ui/PanelBase.h"
#include "runtime/MemberHelpers.h"
#include "support/ScopedTools.h"
#include "support/ServiceStandIns.h"

namespace dispatch_test {

using windowtest::kInvoices;
using windowtest::testDb;

// Being a static inside an inline function, the vector is one object for the whole test program,
// so panels, services and tools append to the same list and a test can compare their relative
// order. It is never emptied by record; setUpWindow, open and TearDown clear it.
inline std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

// Turns a value into log text. The object test comes first, and Nothing is checked before obj() is
// followed. An Empty value gives an empty text while Null gives the word Null, so the two stay
// apart in a log line.
inline std::string describe(const rt::Variant& v) {
    if (v.isObject()) return v.isNothing() ? "Nothing" : v.obj()->className();
    if (v.isNull()) return "Null";
    if (v.isEmpty()) return "";
    // Booleans are spelled out here instead of being left to CStr, so expected lines can rely on
    // True and False.
    if (v.type() == rt::VarType::Boolean) return rt::CBool(v) ? "True" : "False";
    // Elements are described recursively and joined with "; ", unlike the ", " between arguments:
    // an array of 1 and "a" gives "[1; a]", and an empty one gives "[]".
    if (v.isArray()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.array().size(); ++i) out += (i ? "; " : "") + describe(v.array()[i]);
        return out + "]";
    }
    return rt::CStr(v);
}

// Nothing is quoted, so commas inside a text look much like separators: the arguments 31, "3,4"
// and False come out as "31, 3,4, False".
inline std::string describe(const rt::Args& args) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + describe(args[i]);
    return out;
}

// Without arguments the line is the bare name, with no parentheses. A single empty text still
// counts as an argument and gives "name()".
inline void record(const std::string& what, const rt::Args& args = {}) {
    callLog().push_back(args.empty() ? what : what + "(" + describe(args) + ")");
}

// The members of the editor and of the other panels that the commands call.
inline const std::vector<std::string>& panelMemberNames() {
    static const std::vector<std::string> names{"OpenBusinessEntity",
                                                "OpenContact",
                                                "OpenEmployee",
                                                "OpenCustomer",
                                                "OpenSupplier",
                                                "GenerateDocumentDelivery",
                                                "CopyToQuote",
                                                "CopyToPurchaseOrder",
                                                "CopyToOpportunity",
                                                "CopyToSale",
                                                "CopyToOrder",
                                                "CopyToInvoice",
                                                "OpenProduct",
                                                "FindProduct",
                                                "ImportFromExcel",
                                                "ExportToExcelFile",
                                                "ValidateCboBusinessEntity",
                                                "OpenColorMix",
                                                "ShowDocumentCancellationReason",
                                                "OpenSerialNumber",
                                                "OpenLot",
                                                "OpenMatrix",
                                                "RecoveringDate",
                                                "SendDocumentPaymentCalendar",
                                                "PrintBarcodeProduct",
                                                "ShowPaymentsAgendaForm",
                                                "ShowMessageComissions",
                                                "ResetPicTitle",
                                                "SetBackColorControlsBasedOnCancelledStatus",
                                                "ResetMetodoDePago",
                                                "SetControlLockStatus",
                                                "ClearDataForDocumentCopy",
                                                "ResetData",
                                                "RearrangeControlsFooter",
                                                "ResizeFooterHeight",
                                                "UserControl_Resize",
                                                "UpdateTotal",
                                                "NewPayment",
                                                "EditPayment",
                                                "DeletePayment",
                                                "InsertNewTemplate",
                                                "RemoveTemplate",
                                                "AddNewModuleFile",
                                                "EditModuleFile",
                                                "OpenFile",
                                                "DeleteModuleFile",
                                                "ComissionAssigned"};
    return names;
}

// A panel that logs every member call; with a column it also edits and saves that column of the
// window's docDocument row through its text box.
class RecordingPanel : public ui::PanelBase {
public:
    // The name goes to the base class and is read back through objectName, which is what prefixes
    // the panel's log lines. The text box gets the panel as its Qt parent, so it is destroyed
    // together with the panel.
    RecordingPanel(const QString& name, std::string column, QWidget* parent)
        : ui::PanelBase(name, {}, parent), edit(new QLineEdit(this)), column_(std::move(column)) {
        auto* l = new QVBoxLayout(this);
        l->addWidget(edit);
    }
    // Public so that a test can type into the panel as a user would; its text is the only data the
    // panel holds.
    QLineEdit* edit;
    // The answer of ValidData; a test sets it to false to make this panel refuse a save.
    bool valid = true;
    // When true, SaveData raises an error after logging its call and before touching the database.
    bool failSave = false;

    std::string name() const { return objectName().toStdString(); }
    // Read from the window at each call and not kept, because the same window can change record:
    // after a copy or a clear its ID becomes 0.
    std::int32_t windowID() const { return rt::CLng(rt::getProperty(rt::Variant(Frm), "ID")); }

    // For a new record (ID 0) or a panel without a column nothing is read and the box keeps its
    // text, yet the snapshot is taken and the panel still counts as loaded.
    void LoadData() override {
        const std::int32_t id = windowID();
        // The column name has to be joined into the SQL because an identifier cannot be bound as a
        // parameter; it comes from the fixed names in setUpWindow. The ID is bound.
        if (!column_.empty() && id > 0)
            edit->setText(QString::fromStdString(
                testDb()
                    ->ExecuteScalar("SELECT " + column_ + " FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})
                    .toString()));
        // Taken after the box is filled, so the snapshot equals the text just loaded.
        setSnapshot(cadena());
        DataLoaded = true;
    }
    // Serves both as the snapshot and as the value SaveData writes, so the two cannot disagree.
    std::string cadena() override { return edit->text().toStdString(); }
    // Logs before answering, so a refusal leaves a line too.
    bool ValidData() override {
        record(name() + ".ValidData");
        return valid;
    }
    void SaveData() override {
        // Logged before anything can fail: a save that raises is still seen in the log.
        record(name() + ".SaveData");
        // Raised ahead of the UPDATE and of the snapshot, so a failed save leaves both the row and
        // the snapshot as they were.
        if (failSave) rt::raise(rt::err::ApplicationDefined, "No se pudo guardar");
        // Writes with an UPDATE only; the panel never inserts a row.
        if (!column_.empty())
            testDb()->ExecuteNonQuery("UPDATE docDocument SET " + column_ + " = ? WHERE DocumentID = ?",
                                      {rt::Variant(cadena()), rt::Variant(windowID())});
        // After a successful save the stored text becomes the new reference.
        setSnapshot(cadena());
    }
    // Empties the box and the snapshot together, without touching the database row.
    void ClearData() override {
        record(name() + ".ClearData");
        edit->clear();
        setSnapshot(cadena());
    }
    void UnlockFields() override { record(name() + ".UnlockFields"); }

    const rt::MemberTable& extraMembers() const override {
        // One table is built on first use and shared by all recording panels. That is why the
        // handlers capture no panel and find theirs through the self argument.
        static const rt::MemberTable table = [] {
            rt::MemberTable t;
            // The name is copied into each handler, since the handlers live on in the static table
            // after this loop has ended.
            for (const std::string& member : panelMemberNames())
                t.add({member, rt::CallKind::Method, [member](rt::Object& self, rt::Args& args) -> rt::Variant {
                           auto& panel = ui::panelOf<RecordingPanel>(self);
                           record(panel.name() + "." + member, args);
                           // Two members need a definite answer for the commands to go on: the
                           // partner check says True and the commission check says False. The
                           // others return an Empty value.
                           if (member == "ValidateCboBusinessEntity") return rt::Variant(true);
                           if (member == "ComissionAssigned") return rt::Variant(false);
                           return rt::Variant();
                       }});
            // Answers False without logging, so it never appears in the exact call lists that
            // tests compare.
            t.add({"SearchControlsVisible", rt::CallKind::Method,
                   [](rt::Object&, rt::Args&) { return rt::Variant(false); }});
            return t;
        }();
        return table;
    }

private:
    // The docDocument column behind the text box; empty means the panel neither reads nor writes
    // the database.
    std::string column_;
};

// The engine's form services, logging the window operations; an entry of `answers` replaces
// the real member of that name.
class RecordingServices : public ui::QtFormServices {
public:
    using ui::QtFormServices::QtFormServices;
    // Keyed by the exact member name. An entry stays in force until the test replaces or removes
    // it, and it may raise an error to imitate a failing engine call.
    std::map<std::string, std::function<rt::Variant(rt::Args&)>> answers;

    // The order is log, then prepared answer, then real engine. A watched call is therefore logged
    // even when an answer replaces it or when it ends in an error.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        // Names outside this list go through silently. Adding one puts new lines into tests that
        // compare the whole log, such as the one for ClearData.
        static const char* watched[] = {"Save",
                                        "SaveAndClose",
                                        "SaveAndNew",
                                        "Delete",
                                        "ConfirmDelete",
                                        "DeleteRecord",
                                        "ReactivateDocument",
                                        "PrintDoc",
                                        "NewInstanceOfThisModule",
                                        "ShowAddendaForm",
                                        "ShowPanel",
                                        "ShowMultilingualForm",
                                        "MultilingualLoadLabelControls",
                                        "MultilingualHideLabelControls",
                                        "MultilingualSaveLabelControls",
                                        "UnlockAllFields",
                                        "SendModuleMessage"};
        for (const char* w : watched)
            if (name == w) record("engine." + std::string(name), args);
        // The map is keyed by std::string, so the view has to be turned into one for the lookup.
        auto it = answers.find(std::string(name));
        if (it != answers.end()) return it->second(args);
        return ui::QtFormServices::invoke(name, kind, args);
    }
};

// What the logging services answer, for the ones with a result.
struct ProcedureAnswers {
    // With the defaults the addenda check passes while cancelling, stamping and the cash flow
    // dialog report that nothing was done. A test sets just the flag it is about.
    bool cancelled = false;     // CancelMultipleDocument
    bool stamped = false;       // TimbrarCFDI
    bool addendaFilled = true;  // WarnAddendaMandatoryFieldsNotOK
    bool cashFlowOk = false;    // CashFlowDialog
};

// Plugs in services and list tools that log each call, in place of whatever was there; the
// host's own window, dispatcher and report stay.
inline void plugRecording(const ProcedureAnswers& a) {
    using W = const rt::ObjectRef&;
    using document::commands::ToolRequest;
    using namespace testsupport;
    // Wraps the window so that describe can print it: its class name, or "Nothing" when the
    // command came without a window.
    auto win = [](W w) { return rt::Variant(w); };
    document::Services& s = document::services();
    // Setting a null service hands back the one that was there. These four are taken out first
    // because clear() below would drop them with the rest.
    auto windows = s.set<document::DocumentWindowService>(nullptr);
    auto dispatcher = s.set<document::CommandDispatchService>(nullptr);
    auto report = s.set<document::HTMLReportService>(nullptr);
    auto probe = s.set<document::MemberProbeService>(nullptr);
    // From here on a service exists only if it is put back or set below, so no real procedure left
    // over from earlier can run.
    s.clear();
    // The four services taken out above go back as the same objects, moved and not rebuilt.
    s.set<document::HTMLReportService>(std::move(report));
    s.set<document::MemberProbeService>(std::move(probe));
    s.set<document::DocumentWindowService>(std::move(windows));
    s.set<document::CommandDispatchService>(std::move(dispatcher));
    s.set<finance::DocumentPaymentsService>(std::make_shared<DocumentPaymentsFn>(
        [](const std::string& ids) { record("proc.DeleteDocumentPayments", {rt::Variant(ids)}); }));
    // The answers are captured by copy, because the service stays plugged in after this function
    // and its parameter are gone.
    s.set<cfdi::CancellationService>(std::make_shared<CancellationFn>([a](const std::string& ids, bool flag) {
        record("proc.CancelMultipleDocument", {rt::Variant(ids), rt::Variant(flag)});
        return a.cancelled;
    }));
    // The line shows type, selection and force flag in that order, for example
    // "proc.TimbrarCFDI(31, 3,4, False)".
    s.set<cfdi::StampingService>(
        std::make_shared<StampingFn>([a](std::int16_t type, const std::string& ids, bool force) {
            record("proc.TimbrarCFDI", {rt::Variant(type), rt::Variant(ids), rt::Variant(force)});
            return a.stamped;
        }));
    // Two handlers: the check returns the prepared answer, the preview only leaves its line.
    s.set<cfdi::AddendaService>(std::make_shared<AddendaFn>(
        [a, win](W w) {
            record("proc.WarnAddendaMandatoryFieldsNotOK", {win(w)});
            return a.addendaFilled;
        },
        [win](W w) { record("proc.AddendaPreview", {win(w)}); }));
    s.set<cfdi::PrintedRepresentationService>(
        std::make_shared<PrintedRepresentationFn>([](std::int32_t& id, const std::string& path) {
            record("proc.RepresentacionGraficaXML", {rt::Variant(id), rt::Variant(path)});
        }));
    s.set<finance::CashFlowService>(std::make_shared<CashFlowFn>([a](const std::string& ids) {
        record("proc.CashFlowDialog", {rt::Variant(ids)});
        return a.cashFlowOk;
    }));

    // Registered tools are removed first, so that a tool found afterwards is one of the logging
    // ones below.
    testsupport::clearAllTools();
    auto tool = [](const char* name, document::commands::Tool t) {
        document::commands::registerTool(name, std::move(t));
    };
    // These tools ignore their request, so their line is the bare name without parentheses, such
    // as "proc.GenerateCashFlow".
    for (const char* name : {"RepresentacionGraficaXMLSoloNorelacionado",
                             "RepresentacionGraficaDocumento",
                             "ShowCFDErrors",
                             "AssociateAndVerifyXML",
                             "ImportXML",
                             "ImportarXMLPago",
                             "ConciliateSATXML",
                             "ConciliateSATXMLEmitidos",
                             "ImportXMLEmitidos",
                             "OpenXML",
                             "ValidateXML",
                             "AssociateToNonCFDIReceipt",
                             "AttachPrintedDocument",
                             "AnadirADocumentPorComprobar",
                             "AbrirGastosPorResponsable",
                             "InvoicePaymentCalendar",
                             "GeneratePeriodicalDocument",
                             "AutoGeneratePeriodicalDocument",
                             "NuevoSusceptible",
                             "CapturaRapida",
                             "QuickOpportunity",
                             "CleanPartialOrders",
                             "DeliveryStatus",
                             "DeliveryMassive",
                             "RackIN",
                             "RackOUT",
                             "AlertsForPaymentReceivable",
                             "AssignCustomer",
                             "PayEmployeeCommission",
                             "MassivePayment",
                             "NotIdentifiedPayment",
                             "GenerateAccountReceivable",
                             "GenerateAccountPayable",
                             "GenerateCxCyCxP",
                             "GenerateCashFlow",
                             "StartProduction",
                             "EndProduction",
                             "GenerateProductRequest",
                             "GenerateOCyOP",
                             "SincronizarPoliza",
                             "RefreshAllPolizasPorDocumentID",
                             "DispersarNomina",
                             "UpdateAllDocumentsPaidInfo",
                             "ImportarSaldosIniciales",
                             "SaldosIniciales"}) {
        // The full text is built now and copied into the tool, which then needs nothing from this
        // loop.
        const std::string line = std::string("proc.") + name;
        tool(name, [line](const ToolRequest&) { record(line); });
    }
    // Tools whose command hands them the window, the module or a fixed argument.
    for (const char* name : {"GlobalizedInvoice", "GlobalizedBuysToInvoice", "MassiveDelivery", "CreateProductionOrder",
                             "CreateOutSupplies"}) {
        const std::string line = std::string("proc.") + name;
        // The window itself is logged, so a call from the host without one reads
        // "proc.GlobalizedInvoice(Nothing)".
        tool(name, [line, win](const ToolRequest& r) { record(line, {win(r.window)}); });
    }
    // Logs the ID property read from the window and not the window, so on record 6 the line is
    // "proc.CreateStoreEntrance(6)".
    tool("CreateStoreEntrance", [](const ToolRequest& r) {
        record("proc.CreateStoreEntrance", {rt::getProperty(rt::Variant(r.window), "ID")});
    });
    // The module comes from the request, which lets a test see which module the dispatcher passed
    // on.
    tool("ChangeDeliveryDate",
         [](const ToolRequest& r) { record("proc.ChangeDeliveryDate", {rt::Variant(r.ModuleID)}); });
    // This tool and the agenda one write the same procedure name; the flag tells them apart, False
    // here and True there.
    tool("CopySalesToInvoices", [](const ToolRequest&) { record("proc.CopySalesToInvoices", {rt::Variant(false)}); });
    tool("CopySalesToInvoicesBasedOnAgenda",
         [](const ToolRequest&) { record("proc.CopySalesToInvoices", {rt::Variant(true)}); });
    tool("GenerateCFD", [](const ToolRequest&) { record("proc.GenerateCFD", {rt::Variant(false)}); });
    tool("ImportPDFSAT", [](const ToolRequest&) { record("proc.ImportPDFSAT", {rt::Variant(std::int16_t{0})}); });
    tool("ImportPDFSATEmitidos",
         [](const ToolRequest&) { record("proc.ImportPDFSAT", {rt::Variant(std::int16_t{1})}); });
    tool("MostrarPoliza", [](const ToolRequest&) { record("proc.MostrarPoliza", {rt::Variant(std::int16_t{0})}); });
    tool("ExportEstadoDeCuentaCliente",
         [](const ToolRequest&) { record("proc.ExportEstadoDeCuenta", {rt::Variant("Cliente")}); });
    tool("ExportEstadoDeCuentaProveedor",
         [](const ToolRequest&) { record("proc.ExportEstadoDeCuenta", {rt::Variant("Proveedor")}); });
    // Writes the same procedure name as the printed representation service above. With 0 and an
    // empty text the line is "proc.RepresentacionGraficaXML(0, )".
    tool("RepresentacionGraficaXML", [](const ToolRequest&) {
        record("proc.RepresentacionGraficaXML", {rt::Variant(std::int32_t{0}), rt::Variant("")});
    });
    // The selection is read when the tool runs and not when it is registered, so a test may set
    // AllIDs after plugging. With "2,3" the line is "proc.CancelMultipleDocument(2,3, False)"; the
    // variant that also stamps logs True.
    tool("CancelMultipleDocument", [](const ToolRequest&) {
        record("proc.CancelMultipleDocument", {rt::Variant(document::moduleState().AllIDs), rt::Variant(false)});
    });
    tool("CancelMultipleDocumentyTimbrar", [](const ToolRequest&) {
        record("proc.CancelMultipleDocument", {rt::Variant(document::moduleState().AllIDs), rt::Variant(true)});
    });
}

// Fixture for one or more real windows. SetUp prepares only the database, so a test must call
// setUpWindow before open; after that, run executes commands and the log, the messages and the
// database are examined.
class DispatcherWindow : public windowtest::WindowTest<RecordingServices> {
protected:
    // The window opens when the test says how: setUpWindow.
    void SetUp() override { HostDatabase::SetUp(); }

    // withPanels: the window carries the sixteen recording panels (the editor edits Title,
    // the payments panel Comments).
    void setUpWindow(bool withPanels) {
        // The log belongs to the program and not to the fixture, so lines from an earlier test are
        // dropped here.
        callLog().clear();
        setUserName("admin");
        setUpModule();
        // The dispatcher, the member probe and the panel factories are all in place before open
        // creates the first window.
        document::installCommandDispatcher();
        document::installPanelMemberProbe();
        for (const document::WindowPanel& p : document::windowPanels()) {
            // Copied into a string of its own because the factory below keeps the name after the
            // loop has moved on.
            const std::string name = p.name;
            if (!withPanels) {
                // Registering an empty factory also displaces one left by an earlier test, whose
                // captured fixture would no longer exist.
                document::registerWindowPanel(name, {});
                continue;
            }
            // The factory captures this fixture and notes the panel it makes. When a second window
            // is opened, its panels replace the first window's in the map.
            document::registerWindowPanel(name, [this, name](QWidget* parent) {
                // Just two panels are tied to a column, which is enough to show that a save covers
                // several panels; the others only log.
                const std::string column = name == "ucGeneral" ? "Title" : name == "ucPayment" ? "Comments" : "";
                auto* panel = new RecordingPanel(QString::fromStdString(name), column, parent);
                panels[name] = panel;
                return panel;
            });
        }
        // The comments panel is not placed: the engine shows it from its factory.
        if (!withPanels) {
            ui::registerOutsidePanel("ucComments", {});
            return;
        }
        // Built like the others but without a column, so saving it leaves a line and no database
        // change.
        ui::registerOutsidePanel("ucComments", [this](QWidget* parent) {
            auto* panel = new RecordingPanel(QStringLiteral("ucComments"), "", parent);
            panels["ucComments"] = panel;
            return panel;
        });
    }

    void TearDown() override {
        // The base class goes first, and the log is cleared afterwards, so that whatever closing
        // down logs is dropped as well.
        WindowTest::TearDown();
        callLog().clear();
    }

    // Log and messages are cleared after the window has opened, so what a test counts later comes
    // from its own commands. The returned pointer keeps the window object alive after it closes,
    // which is why isLoaded can still be asked.
    std::shared_ptr<document::frmMainObject> open(std::int32_t id) {
        openForm(id);
        auto w = current();
        callLog().clear();
        messages.clear();
        return w;
    }
    // The module defaults to 0. If the command raises, the error goes straight to the test and the
    // pending deletions below are not carried out here.
    void run(const std::shared_ptr<document::frmMainObject>& w, const std::string& command, std::int32_t moduleID = 0) {
        document::ExecuteFunction(w, command, moduleID);
        // Qt carries out deleteLater only from an event loop, and the tests run none. Sending
        // these events for all receivers destroys closed widgets before the assertions look.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Matches the start of a line, so "engine.Delete" is also satisfied by "engine.DeleteRecord".
    // Pass an opening parenthesis or the whole line to be exact.
    bool logged(const std::string& prefix) const {
        for (const std::string& line : callLog())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Compares the whole message text; toldStarting accepts a beginning.
    bool told(const std::string& text) const {
        for (const auto& e : messages.entries())
            if (e.text == text) return true;
        return false;
    }
    bool toldStarting(const std::string& text) const {
        for (const auto& e : messages.entries())
            if (e.text.rfind(text, 0) == 0) return true;
        return false;
    }
    // The lines of the log that start with one of the prefixes, in order.
    std::vector<std::string> callsOf(const std::string& prefix) const {
        // Repeated calls stay as separate lines, so the result shows count, order and arguments.
        // The prefix "proc." picks every procedure and tool call.
        std::vector<std::string> out;
        for (const std::string& line : callLog())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    // The pointers do not own the panels and are not removed when a window is destroyed. Use them
    // while the window is open, and remember that indexing an unknown name yields a null pointer.
    std::map<std::string, RecordingPanel*> panels;
};

}  // namespace dispatch_test
