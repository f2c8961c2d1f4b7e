#include "app/ExecRun.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <ostream>
#include <set>

#include "app/ModuleHost.h"
#include "app/ModuleListQuery.h"
#include "app/SuiteWindow.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Ribbon.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace suite {

namespace {

// Stops the script with an exit code and what to tell the user.
struct ScriptStop {
    int code;
    std::string message;
};

[[noreturn]] void stop(int code, std::string message) { throw ScriptStop{code, std::move(message)}; }

std::string joined(const std::vector<std::int32_t>& ids) {
    std::string out;
    for (std::int32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

// The ids of the selection: trimmed, empty entries skipped, each a whole number.
std::vector<std::int32_t> selectionIds(const std::string& text) {
    std::vector<std::int32_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string entry = rt::Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) continue;
        std::int32_t id = 0;
        std::string why;
        if (!parsePositiveId(entry, id, why)) stop(2, "Id no válido en --ids: " + entry + " (" + why + ")");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// The list the host shows of the module's records; none for a module without a table of its own.
ModuleListQuery listOf(engine::Engine& eng, const ModuleHost& host) {
    return moduleListQuery(eng.GetModuleParameter(host.moduleID(), "TableName"));
}

// The ids that are not live records of the module: for a table of its own, the rows its list shows.
std::vector<std::int32_t> foreignIds(engine::Engine& eng, const ModuleHost& host,
                                     const std::vector<std::int32_t>& ids) {
    if (ids.empty()) return {};
    const std::string key = host.primaryKey();
    // A module that lists a table of its own (the SAT register) names it in its parameters; such
    // a table has no ModuleID of its rows.
    const std::string ownTable = eng.GetModuleParameter(host.moduleID(), "TableName");
    const bool ownRows =
        !ownTable.empty() && ownTable != host.tableName() && !eng.FieldExistsInTable("ModuleID", ownTable);
    const std::string table = ownRows ? ownTable : host.tableName();
    std::string list;
    for (std::int32_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    const ModuleListQuery shown = moduleListQuery(ownTable);
    engine::RecordsetRef rs;
    if (ownRows && !shown.liveKeys.empty())
        rs = eng.db().GetRecordset(
            shown.liveKeys + " AND " + shown.liveKey + " IN (" + list + ")",
            {listsTheCompanyRows(ownTable) ? rt::Variant(eng.OwnedBusinessEntityID()) : rt::Variant(host.moduleID())});
    else if (ownRows)
        rs = eng.db().GetRecordset("SELECT " + key + " FROM " + table + " WHERE " + key + " IN (" + list +
                                   ") AND DeletedOn Is Null");
    else
        rs = eng.db().GetRecordset("SELECT " + key + " FROM " + table + " WHERE " + key + " IN (" + list +
                                       ") AND ModuleID = ? AND DeletedOn Is Null",
                                   {rt::Variant(host.moduleID())});
    if (!rs->isOpen()) {
        const std::string failure = rs->failure();
        eng.db().Dispose(rs);
        stop(1, failure);
    }
    std::set<std::int32_t> live;
    for (; !rs->eof(); rs->MoveNext()) live.insert(rt::CLng(rs->value(0)));
    eng.db().Dispose(rs);
    std::vector<std::int32_t> foreign;
    for (std::int32_t id : ids)
        if (!live.count(id)) foreign.push_back(id);
    return foreign;
}

bool isListCommand(const std::string& command) {
    const auto& names = listCommands();
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return rt::iequals(n, command); });
}

rt::Variant argumentValue(const std::string& word) {
    std::int32_t n = 0;
    std::string why;
    if (parsePositiveId(word, n, why) || word == "0") return rt::Variant(word == "0" ? 0 : n);
    return rt::Variant(word);
}

// The document windows the script opened, in the order they opened.
class ScriptWindows {
public:
    ScriptWindows() {
        for (QWidget* w : QApplication::topLevelWidgets()) before_.insert(w);
    }

    // Takes in the document windows that opened since the last look; the newest is current.
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before_.count(w) || !w->isVisible() || w->objectName() != "frmMain" || !w->findChild<ui::Ribbon*>())
                continue;
            before_.insert(w);
            windows_.emplace_back(w);
        }
    }

    QWidget* current() const {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (*it && (*it)->isVisible()) return it->data();
        return nullptr;
    }

    // Closes every window still open, the newest first, as its close box does. A window whose
    // close the answers refused is closed again with the user giving up (changes not saved).
    void closeAll(ui::ScriptedUser& user) {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            QPointer<QWidget> w = *it;
            if (!w) continue;
            w->close();
            ui::settleEvents();
            if (w && w->isVisible()) {
                user.giveUp({});
                w->close();
                ui::settleEvents();
            }
            if (w) delete w.data();
        }
        ui::settleEvents();
    }

private:
    std::set<QWidget*> before_;
    std::vector<QPointer<QWidget>> windows_;
};

class ExecRun {
public:
    ExecRun(const std::shared_ptr<engine::Engine>& eng, const ExecScript& script, std::ostream& out, std::ostream& err)
        : engine_(eng), script_(script), out_(out), err_(err), user_(out) {}

    int run() {
        std::unique_ptr<ModuleHost> host;
        std::vector<std::int32_t> ids;
        try {
            host = std::make_unique<ModuleHost>(engine_, script_.module);
            ids = checkBeforeRunning(*host);
        } catch (const ScriptStop& s) {
            err_ << s.message << "\n";
            return s.code;
        } catch (const rt::Error& e) {
            err_ << e.description() << "\n";
            return 1;
        }
        prepareUser();
        ui::ScopedScriptedUser scoped(user_);
        const long failuresBefore = ui::failuresTold();
        int code = 0;
        try {
            if (!ids.empty()) host->setSelection(selectionText(ids));
            if (script_.hasHost) {
                runHostMember(*host);
            } else {
                if (script_.opensWindow()) openWindow(*host);
                for (const ExecStep& step : script_.steps) {
                    if (user_.givenUp()) break;
                    runStep(*host, step);
                    ui::settleEvents();
                    windows_.look();
                }
            }
        } catch (const ScriptStop& s) {
            err_ << s.message << "\n";
            code = s.code;
            user_.giveUp({});
        }
        // A step the script could not take after the program told a failure (a window that the
        // database kept from opening: a full disk) follows from that failure, not from the script.
        const auto scriptOrFailure = [&] { return ui::failuresTold() != failuresBefore ? 1 : 2; };
        if (code == 2) code = scriptOrFailure();
        if (code == 0 && !user_.failure().empty()) {
            err_ << user_.failure() << "\n";
            code = scriptOrFailure();
        }
        windows_.closeAll(user_);
        if (code == 0 && !user_.failure().empty()) {
            err_ << user_.failure() << "\n";
            code = scriptOrFailure();
        }
        // A command that failed and told the user so (a save refused, the disk full) fails the run.
        if (code == 0 && ui::failuresTold() != failuresBefore) code = 1;
        if (code == 0) {
            const std::vector<std::string> left = user_.unused();
            if (!left.empty()) {
                err_ << "Respuestas sin usar:";
                for (const auto& a : left) err_ << " " << a;
                err_ << "\n";
                code = 3;
            }
        }
        return code;
    }

private:
    static std::string selectionText(const std::vector<std::int32_t>& ids) {
        std::string s;
        for (std::int32_t id : ids) s += (s.empty() ? "" : ",") + std::to_string(id);
        return s;
    }

    // What can be refused before anything is written: unknown commands, a selection command
    // without a selection, ids or a document that are not live records of the module.
    std::vector<std::int32_t> checkBeforeRunning(const ModuleHost& host) {
        const ModuleListQuery shown = listOf(*engine_, host);
        if (!shown.onlyCommands.empty() && (script_.opensWindow() || script_.hasHost))
            stop(2, "Los registros del módulo " + std::to_string(host.moduleID()) +
                        " no se abren en una ventana de documento");
        if (!script_.opensWindow() && !script_.hasHost) {
            // The commands before a window opens are the host's list commands.
            for (const ExecStep& s : script_.steps) {
                if (s.kind != ExecStep::Kind::Command) continue;
                if (!isListCommand(s.command)) stop(2, "Comando desconocido: " + s.command);
                if (!listTakesCommand(shown, s.command))
                    stop(2, "El comando " + s.command + " no se aplica a los registros del módulo " +
                                std::to_string(host.moduleID()));
                if (listCommandNeedsSelection(s.command) && !script_.hasIds) stop(2, "Seleccione registros");
                break;
            }
        }
        std::vector<std::int32_t> ids = selectionIds(script_.ids);
        if (script_.hasIds && ids.empty()) stop(2, "Seleccione registros");
        if (const auto foreign = foreignIds(*engine_, host, ids); !foreign.empty())
            stop(2, "No son registros vivos del módulo " + std::to_string(host.moduleID()) + ": " + joined(foreign));
        if (script_.hasOpen && !foreignIds(*engine_, host, {script_.open}).empty())
            stop(2, "No existe el documento " + std::to_string(script_.open) + " en el módulo " +
                        std::to_string(host.moduleID()));
        return ids;
    }

    void prepareUser() {
        for (auto a : script_.answers) user_.addAnswer(a);
        for (const auto& t : script_.inputs) user_.addInput(t);
        for (const auto& f : script_.files) user_.addFile(f);
        for (const ExecStep& s : script_.steps) {
            if (s.kind == ExecStep::Kind::Command || s.forWindow()) continue;
            ui::ScriptedUser::DialogStep d;
            d.kind = s.kind == ExecStep::Kind::Set     ? ui::ScriptedUser::DialogStep::Kind::Set
                     : s.kind == ExecStep::Kind::Press ? ui::ScriptedUser::DialogStep::Kind::Press
                                                       : ui::ScriptedUser::DialogStep::Kind::Print;
            d.name = s.name;
            d.value = s.value;
            user_.addDialogStep(std::move(d));
        }
    }

    // The user reads what went wrong, not the error's internal number.
    void failed(const rt::CallResult& r) { stop(1, r.errorDescription); }

    void runHostMember(ModuleHost& host) {
        rt::Args args;
        for (const auto& w : script_.hostArgs) args.push_back(argumentValue(w));
        const rt::CallResult r = rt::tryInvoke(host.documentMain(), script_.hostMember, rt::CallKind::Method, args);
        ui::settleEvents();
        windows_.look();
        if (!r.ok && r.errorNumber == rt::err::MemberNotSupported)
            stop(2, "Document.clsMain no tiene el miembro " + script_.hostMember);
        if (!r.ok) failed(r);
    }

    void openWindow(ModuleHost& host) {
        // A stored record opens on the editor's tab (Tag 1), where its line commands apply.
        rt::Args args{rt::Variant(script_.isNew ? 0 : script_.open)};
        if (!script_.isNew) args.push_back(rt::Variant(std::int16_t{1}));
        const rt::CallResult r = rt::tryInvoke(host.documentMain(), "OpenForm", rt::CallKind::Method, args);
        ui::settleEvents();
        windows_.look();
        if (!r.ok) failed(r);
    }

    void runStep(ModuleHost& host, const ExecStep& step) {
        if (step.kind == ExecStep::Kind::Command) {
            if (QWidget* window = windows_.current())
                clickRibbon(window, step.command);
            else
                runListCommand(host, step.command);
            return;
        }
        if (!step.forWindow()) return;  // the scripted user runs it when its dialog opens
        QWidget* window = windows_.current();
        if (!window) stop(2, "No hay ninguna ventana de documento abierta para " + step.name.text);
        try {
            if (step.name.owner == "Window") {
                // Window.Panel: the side panel the window shows (the one a command opened).
                std::string value = ui::ss(window->windowTitle());
                if (step.name.control == "Panel") {
                    const rt::ObjectRef w = windowObject(window);
                    value = w ? rt::CStr(rt::getProperty(rt::Variant(w), "PanelOpened")) : std::string();
                }
                out_ << step.name.text << "=" << ui::printableText(value) << "\n";
                return;
            }
            QWidget* panel = shownPanel(window, step.name);
            switch (step.kind) {
                case ExecStep::Kind::Set:
                    ui::enterScriptValue(panel, step.name, step.value);
                    break;
                case ExecStep::Kind::Type:
                    ui::typeScriptValue(panel, step.name, step.value);
                    break;
                case ExecStep::Kind::Press:
                    ui::pressScriptControl(panel, step.name);
                    break;
                case ExecStep::Kind::Print: {
                    // Read first: an unknown name prints nothing.
                    const std::string value = ui::printableText(ui::readScriptValue(panel, step.name));
                    out_ << step.name.text << "=" << value << "\n";
                    break;
                }
                case ExecStep::Kind::Command:
                    break;
            }
        } catch (const ui::ScriptError& e) {
            stop(2, e.what());
        }
    }

    // The window object the panels of a window were given (a panel never shown has none yet).
    static rt::ObjectRef windowObject(QWidget* window) {
        for (ui::PanelBase* p : ui::panelsOf(window))
            if (p->Frm) return p->Frm;
        return {};
    }

    // The panel of that name, shown first as a click on its tab would when it is not on screen.
    QWidget* shownPanel(QWidget* window, const ui::ControlName& name) {
        for (ui::PanelBase* p : ui::panelsOf(window)) {
            if (!rt::iequals(ui::ss(p->objectName()), name.owner)) continue;
            if (!p->isVisible() || !p->DataLoaded) {
                try {
                    ui::formServices(*engine_).ShowPanel(rt::Variant(windowObject(window)), name.owner);
                } catch (const rt::Error& e) {
                    stop(1, e.description());
                }
                ui::settleEvents(window);
            }
            return p;
        }
        throw ui::ScriptError("La ventana no tiene el panel: " + name.text);
    }

    void clickRibbon(QWidget* window, const std::string& command) {
        auto* ribbon = window->findChild<ui::Ribbon*>();
        ui::RibbonControl* control = ribbon ? ribbon->findByCommand(command) : nullptr;
        if (!control) stop(2, "Comando desconocido: " + command);
        ribbon->refreshStates();
        // Hidden or disabled, or an item of a pop-up or a group a person cannot open.
        if (!ribbon->reachable(control)) stop(2, "Comando no disponible en esta ventana: " + command);
        ribbon->execute(control);
    }

    void runListCommand(ModuleHost& host, const std::string& command) {
        if (!isListCommand(command)) stop(2, "Comando desconocido: " + command);
        if (!listTakesCommand(listOf(*engine_, host), command))
            stop(2, "El comando " + command + " no se aplica a los registros del módulo " +
                        std::to_string(host.moduleID()));
        if (listCommandNeedsSelection(command) && !script_.hasIds) stop(2, "Seleccione registros");
        const rt::CallResult r = host.execute(command);
        if (!r.ok) failed(r);
    }

    std::shared_ptr<engine::Engine> engine_;
    const ExecScript& script_;
    std::ostream& out_;
    std::ostream& err_;
    ui::ScriptedUser user_;
    ScriptWindows windows_;
};

}  // namespace

bool listCommandNeedsSelection(std::string_view command) {
    static const char* const free[] = {
        "CopySalesToInvoicesBasedOnAgenda",
        "InvoicePaymentCalendar",
        "GeneratePeriodicalDocument",
        "AutoGeneratePeriodicalDocument",
        "NotIdentifiedPayment",
        "GenerateAccountReceivable",
        "GenerateAccountPayable",
        "GenerateCxCyCxP",
        "GenerateCashFlow",
        "AlertsForPaymentReceivable",
        "PayEmployeeCommission",
        "ImportXML",
        "ImportXMLEmitidos",
        "AbrirGastosPorResponsable",
        "ValidateXML",
        "CapturaRapida",
        "QuickOpportunity",
        "SaldosIniciales",
        "ExportEstadoDeCuentaCliente",
        "GenerateProductRequest",
        "GenerateOCyOP",
        "ExportEstadoDeCuentaProveedor",
        "UpdateAllDocumentsPaidInfo",
        "RefreshAllPolizasPorDocumentID",
        "ConciliateSATXML",
        "ConciliateSATXMLEmitidos",
        "ImportPDFSAT",
        "ImportPDFSATEmitidos",
        "ImportarXMLPago",
    };
    return std::none_of(std::begin(free), std::end(free), [&](const char* n) { return rt::iequals(n, command); });
}

int runExecScript(const std::shared_ptr<engine::Engine>& engine, const ExecScript& script, std::ostream& out,
                  std::ostream& err) {
    ExecRun run(engine, script, out, err);
    return run.run();
}

}  // namespace suite
