// The document window of the demo invoice module with the editor panel registered: the user's
// group, the editor of the window opened and its controls read as a user sees them.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <stdexcept>
#include <string>

#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "host/ExecuteFunction.h"
#include "platform/ui/ItemDataCombo.h"

namespace editortest {

class EditorWindow : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new editor::ucGeneral(parent); });
        setGroup(1);
    }
    void setGroup(std::int32_t group) {
        engine::Session s = eng->session();
        s.GroupID = group;
        eng->setSession(s);
    }
    // The editor of the window now open.
    editor::ucGeneral& panel() {
        auto* p = dynamic_cast<editor::ucGeneral*>(current()->widget()->panel("ucGeneral"));
        if (!p) throw std::logic_error("the window carries no editor");
        return *p;
    }
    // Prepares a module's parameters as the suite does before it first opens the module.
    void prepareModule(std::int32_t module) {
        const rt::Variant library(newMain());
        platform::db::ApplyCatalogue(
            *db,
            [&](int i) {
                return rt::CStr(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
            },
            1, module);
    }
    // Opens the document (0: a new one) and gives its editor.
    editor::ucGeneral& open(std::int32_t id) {
        openForm(id);
        return panel();
    }
    static bool shown(editor::ucGeneral& p, const char* name) { return !p.control(name)->isHidden(); }
    // Hides the CFDi 3.3 receiver combos (use of CFDi, form of payment, payment method), so that
    // the checks before a save ask nothing about them: for tests about other commands.
    static void hideCfdiReceiverFields(editor::ucGeneral& p) {
        for (const char* name : {"cboUsoCFDIReceptor", "cboFormaDePago", "cboPaymentCondition"})
            p.control(name)->hide();
    }
    // Sets a parameter of the demo invoice module (windows opened afterwards read it).
    void moduleParameter(const char* key, const char* value) {
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(windowtest::kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(windowtest::kInvoices), rt::Variant(key), rt::Variant(value)});
    }
    // Runs the open window's Save (the window of `module`); the failure it raised, if any.
    std::optional<rt::Error> saveWindow(std::int32_t module = windowtest::kInvoices) {
        try {
            document::ExecuteFunction(current(), "Save", module);
        } catch (const rt::Error& e) {
            return e;
        }
        return std::nullopt;
    }
    // The text a label, button, combo or box shows.
    static std::string text(editor::ucGeneral& p, const char* name) {
        QWidget* w = p.control(name);
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
        if (auto* c = qobject_cast<ui::ItemDataCombo*>(w)) return c->Text().toStdString();
        return qobject_cast<QLineEdit*>(w)->text().toStdString();
    }
};

}  // namespace editortest
