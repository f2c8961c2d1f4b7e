// The window's mail and quotation services over a stand-in window with a stand-in editor; the
// engine's save and mail are recorded.
#include <gtest/gtest.h>

#include <optional>

#include "ToolsTestSupport.h"
#include "host/ExecuteFunction.h"
#include "host/PanelProtocol.h"
#include "host/WindowServices.h"
#include "host/clsModuleParameters.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "support/ServiceStandIns.h"

namespace {

// The editor as the services call it; CreateDocQuotation does what the editor does with the
// plug-in: creates it by the text before the first point and runs the text after it.
class FakeEditor : public rt::Object {
public:
    bool valid = true;
    // When false, the editor behaves as one that lacks CreateDocQuotation: invoke falls through to
    // the base class and the fixture's probe answers that the member is absent.
    bool hasQuotation = true;
    std::vector<std::string> calls;

    std::string className() const override { return "ucGeneral"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "ValidData")) {
            calls.push_back("ValidData");
            return rt::Variant(valid);
        }
        // The condition includes hasQuotation so that a switched-off member is handled like any
        // unknown name, by the base class below.
        if (rt::iequals(name, "CreateDocQuotation") && hasQuotation) {
            const std::string value = rt::CStr(args.at(0));
            calls.push_back("CreateDocQuotation(" + value + ")");
            // For "cotizador.Precios.Mayoreo" the point is at 9, so the plug-in is "cotizador" and
            // the function "Precios.Mayoreo". A value without a point would yield the whole text
            // for both parts, but the service turns such a value away before the editor is called.
            const std::size_t point = value.find('.');
            // Goes through the library's own creation function, so the class registered in SetUp
            // is what answers.
            const rt::Variant plugin(document::CreateQuotationPlugin(value.substr(0, point)));
            rt::callMethod(plugin, "ExecuteFunction", {rt::Variant(value.substr(point + 1))});
            return {};
        }
        return rt::Object::invoke(name, kind, args);
    }
};

// The window offers two ways in: its panels through PanelHost and its fields by name through the
// member table. The services under test use it as they would the real form.
class ServicesWindow : public rt::Object, public document::PanelHost {
public:
    std::int32_t ID = 0, ModuleID = 0, BusinessEntityID = 0, ContactID = 0;
    std::string Caption;
    std::shared_ptr<document::clsModuleParameters> parameters = std::make_shared<document::clsModuleParameters>();
    std::shared_ptr<FakeEditor> editor;

    // An empty editor pointer comes back as a null reference, which is how the tests present a
    // window without its editor.
    rt::ObjectRef panelNamed(std::string_view name) const override { return name == "ucGeneral" ? editor : nullptr; }
    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        // One static table serves every instance, so its entries hold member pointers or take the
        // object as an argument and never capture a particular window.
        static const rt::MemberTable t{
            rt::field("ID", &ServicesWindow::ID),
            rt::field("ModuleID", &ServicesWindow::ModuleID),
            rt::field("BusinessEntityID", &ServicesWindow::BusinessEntityID),
            rt::field("ContactID", &ServicesWindow::ContactID),
            rt::field("Caption", &ServicesWindow::Caption),
            rt::Member{"ModuleParameters", rt::CallKind::Get,
                       [](rt::Object& o, rt::Args&) {
                           // The cast holds because this table is only returned by ServicesWindow,
                           // so the object passed in is one.
                           return rt::Variant(rt::ObjectRef(static_cast<ServicesWindow&>(o).parameters));
                       }},
        };
        return t;
    }
};

// Records what the quotation plug-in is asked.
std::vector<std::string> g_pluginCalls;

// The registered factory makes a new plug-in for each request and the test never holds it, so
// calls are written to the global list instead of a member.
class FakeQuotationPlugin : public rt::Object {
public:
    std::string className() const override { return "clsMain"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "ExecuteFunction")) {
            g_pluginCalls.push_back("ExecuteFunction(" + rt::CStr(args.at(0)) + ")");
            return {};
        }
        return rt::Object::invoke(name, kind, args);
    }
};

class WindowServices : public toolstest::ToolsDatabase {
protected:
    // The base fixture comes first, since it builds the database and the recording engine. The
    // four ids all differ, so an argument passed in the wrong position shows up in the recorded
    // mail call.
    void SetUp() override {
        ToolsDatabase::SetUp();
        window = std::make_shared<ServicesWindow>();
        window->editor = std::make_shared<FakeEditor>();
        window->ID = 6;
        window->ModuleID = 21;
        window->BusinessEntityID = 40;
        window->ContactID = 41;
        window->Caption = "Factura No.A-6";
        // The list is global and would otherwise still hold the calls of the test before.
        g_pluginCalls.clear();
        // The services ask the editor which members it answers before calling them.
        probe.emplace(std::make_shared<testsupport::MemberProbeFn>(
            [](const rt::ObjectRef& object, std::string_view member) -> std::optional<bool> {
                auto editor = std::dynamic_pointer_cast<FakeEditor>(object);
                if (!editor) return std::nullopt;
                // This must agree with FakeEditor::invoke: both read hasQuotation, so the probe
                // never promises a member the editor would then refuse.
                return rt::iequals(member, "ValidData") ||
                       (rt::iequals(member, "CreateDocQuotation") && editor->hasQuotation);
            }));
        // The registered key is the plug-in's name followed by ".clsMain", while the parameter and
        // the installed check use only the part before the point, "Cotizador".
        rt::registerClass("Cotizador.clsMain", [] { return rt::ObjectRef(std::make_shared<FakeQuotationPlugin>()); });
    }
    void TearDown() override {
        // The probe's scope is closed before the base fixture is taken down, the reverse of the
        // order in SetUp.
        probe.reset();
        ToolsDatabase::TearDown();
    }
    rt::Variant w() { return rt::Variant(rt::ObjectRef(window)); }
    // Stores the text the quotation service reads. It only adds, so a test that tries several
    // values clears the parameters in between.
    void quotationParameter(const std::string& value) {
        window->parameters->Add("CreateDocQuotationDLLFunction")->ParameterValue = value;
    }

    std::shared_ptr<ServicesWindow> window;
    std::optional<document::ScopedService<document::MemberProbeService>> probe;
};

// The files go as a list: a name holding ";" or a line break stays one file.
TEST_F(WindowServices, MailSavesThenSendsTheRecordWithItsFilesAsAList) {
    // Five rows, of which three belong to module 21 and record 6. Row 2 has another record and row
    // 3 another module, so each half of the filter has a row that would slip through without it.
    exec(
        "INSERT INTO engModuleFile (ModuleFileID, ModuleID, ID, FilePath, FileName, CreatedBy) VALUES "
        "(1, 21, 6, '/docs/', 'contrato.pdf', 1), (2, 21, 7, '/docs/', 'otro.pdf', 1), "
        "(3, 22, 6, '/docs/', 'ajeno.pdf', 1), (4, 21, 6, '/docs/anexos/', 'plano ñ.dwg', 1), "
        "(5, 21, 6, '/docs/', ?, 1)",
        {rt::Variant("a;b\nc.pdf")});
    document::moduleState().ModuleID = 21;
    rt::Variant target = w();
    document::SendModuleByMail(target);
    EXPECT_EQ(window->editor->calls, std::vector<std::string>{"ValidData"});
    // The arguments are module, record, caption, files, business entity and contact. Each file is
    // FilePath and FileName joined as they stand, so the stored path has to bring its own closing
    // slash.
    EXPECT_EQ(tools->calls, (std::vector<std::string>{"Save",
                                                      "SendModuleMessage(21 | 6 | Factura No.A-6 | [/docs/contrato.pdf]"
                                                      "[/docs/anexos/plano ñ.dwg][/docs/a;b\nc.pdf] | 40 | 41)"}));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(WindowServices, MailOfARecordWithoutFilesSendsAnEmptyList) {
    rt::Variant target = w();
    document::SendModuleByMail(target);
    // The recorder writes brackets only for an array, so "[]" shows that an empty list is still
    // passed in its place and the two ids after it do not shift.
    EXPECT_EQ(tools->calls,
              (std::vector<std::string>{"Save", "SendModuleMessage(21 | 6 | Factura No.A-6 | [] | 40 | 41)"}));
}

TEST_F(WindowServices, MailFollowsTheWindowsModuleNotTheHostsCurrentOne) {
    // Both rows carry record 6 and differ only in module, so the file that is sent tells which
    // module id the query used.
    exec(
        "INSERT INTO engModuleFile (ModuleID, ID, FilePath, FileName) VALUES (21, 6, '/a/', 'mia.pdf'), "
        "(30, 6, '/a/', 'ajena.pdf')");
    document::moduleState().ModuleID = 30;  // the host's list moved on to another module
    rt::Variant target = w();
    document::SendModuleByMail(target);
    ASSERT_EQ(tools->calls.size(), 2u);
    EXPECT_EQ(tools->calls[1], "SendModuleMessage(21 | 6 | Factura No.A-6 | [/a/mia.pdf] | 40 | 41)");
}

TEST_F(WindowServices, MailStopsWhenTheEditorRefusesOrIsMissing) {
    // ValidData is asked before anything else happens, so a refusal leaves neither a Save nor a
    // message sent.
    window->editor->valid = false;
    rt::Variant target = w();
    document::SendModuleByMail(target);
    EXPECT_TRUE(tools->calls.empty());
    EXPECT_EQ(messages.count(), 0u);  // the editor has told the user

    window->editor.reset();
    // The same target still works because it refers to the shared window, which now has no editor.
    // The refusal above showed no message, so the count of one belongs to this call alone.
    document::SendModuleByMail(target);
    EXPECT_TRUE(tools->calls.empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Esta función todavía no está disponible.");
    EXPECT_EQ(messages.last().title, "Documento");
}

TEST_F(WindowServices, QuotationGoesToAnInstalledPluginOnly) {
    struct Case {
        std::string parameter;  // "<none>": the module lacks it (reads "0")
        std::vector<std::string> editorCalls;
        std::vector<std::string> pluginCalls;
        std::string message;
    };
    // An absent or empty parameter is passed over in silence. Text without a point gets the
    // message about a badly written function, and a well-formed name that is not registered gets
    // the one about installation, quoting the part before the point. In all of these the editor is
    // never called.
    const std::vector<Case> cases = {
        {"<none>", {}, {}, ""},
        {"", {}, {}, ""},
        {"Cotizador",
         {},
         {},
         "La función para el cotizador no está bien escrita o no existe, revise los parámetros del módulo."},
        {"Fantasma.Calcular", {}, {}, "El cotizador \"Fantasma\" no está instalado, revise los parámetros del módulo."},
        {"/opt/evil.Calcular",
         {},
         {},
         "El cotizador \"/opt/evil\" no está instalado, revise los parámetros del módulo."},
        {"Cotizador.Calcular", {"CreateDocQuotation(Cotizador.Calcular)"}, {"ExecuteFunction(Calcular)"}, ""},
        // Only the first point splits: the plug-in runs the rest, second point included.
        {"cotizador.Precios.Mayoreo",
         {"CreateDocQuotation(cotizador.Precios.Mayoreo)"},
         {"ExecuteFunction(Precios.Mayoreo)"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        window->parameters->Clear();
        if (c.parameter != "<none>") quotationParameter(c.parameter);
        // SetUp runs once for the whole table, so each case has to clear the three records itself.
        window->editor->calls.clear();
        g_pluginCalls.clear();
        messages.clear();
        document::CreateDocQuotation(w());
        EXPECT_EQ(window->editor->calls, c.editorCalls);
        EXPECT_EQ(g_pluginCalls, c.pluginCalls);
        if (c.message.empty()) {
            EXPECT_EQ(messages.count(), 0u);
        } else {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().title, "Documento");
            EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        }
    }
}

TEST_F(WindowServices, QuotationWithoutTheEditorsMemberIsNotAvailableYet) {
    quotationParameter("Cotizador.Calcular");
    // The missing editor and the editor without the member must end alike: one message and no
    // plug-in call.
    for (bool editorPresent : {false, true}) {
        SCOPED_TRACE(editorPresent);
        messages.clear();
        if (editorPresent)
            window->editor->hasQuotation = false;
        else
            window->editor.reset();
        document::CreateDocQuotation(w());
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Esta función todavía no está disponible.");
        EXPECT_EQ(messages.last().title, "Documento");
        EXPECT_TRUE(g_pluginCalls.empty());
        // The first pass removed the editor. The second pass sets hasQuotation on it and would
        // follow a null pointer without this new one.
        if (!editorPresent) window->editor = std::make_shared<FakeEditor>();
    }
}

TEST_F(WindowServices, PluginsAreCreatedOnlyThroughTheRegistryOfInstalledComponents) {
    EXPECT_TRUE(document::QuotationPluginInstalled("Cotizador"));
    EXPECT_TRUE(document::QuotationPluginInstalled("COTIZADOR"));
    EXPECT_TRUE(document::CreateQuotationPlugin("Cotizador"));
    // The last name is the full key under which the plug-in is registered. It is refused as well,
    // because a plug-in's name is only the part before ".clsMain".
    for (const char* name : {"", "Fantasma", "/tmp/plugin", "a b", "Cotizador.clsMain"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(document::QuotationPluginInstalled(name));
        try {
            document::CreateQuotationPlugin(name);
            // Reached only when creation did not raise. It marks the test as failed and lets the
            // loop go on to the remaining names.
            ADD_FAILURE() << "created";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::err::CannotCreateObject);
            EXPECT_NE(e.description().find("no está instalado"), std::string::npos);
        }
    }
}

}  // namespace
