// A new record of the recipe module 1084 of the installation data through "Document.clsMain",
// as the host asks for it: the recipe window opens instead of a document window and, filled by a
// scripted user on the demo company, saves the recipe; the host's list of the recipe module is
// then refreshed. Without a host form the refresh is skipped; a cancelled window refreshes nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "HostTestSupport.h"
#include "host/DocumentWindowService.h"
#include "host/OpenForms.h"
#include "host/clsMain.h"
#include "host/ui/frmMainWindow.h"
#include "model/Services.h"
#include "platform/db/Demo.h"
#include "platform/ui/ScriptedUser.h"

namespace {

[[maybe_unused]] const auto keepHostClass = &document::clsMain::DLLVersion;

// The host's list form: records what it is asked to refresh.
class RecordingHostForm : public rt::Object {
public:
    std::vector<std::string> refreshed;
    std::string className() const override { return "frmCorvane"; }
    rt::Variant invoke(std::string_view name, rt::CallKind, rt::Args& args) override {
        if (rt::iequals(name, "RefreshGrid")) refreshed.push_back(rt::CStr(args.at(0)) + "/" + rt::CStr(args.at(1)));
        return {};
    }
};

class RecipeWindowOpenForm : public hosttest::HostDatabase {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        platform::db::addDemoData(db->nativeHandle());
        document::installQtDocumentWindow();
        host = std::make_shared<RecordingHostForm>();
    }
    void TearDown() override {
        document::services().set<document::DocumentWindowService>(nullptr);
        HostDatabase::TearDown();
    }
    // Opens a new record of the recipe module with the steps of the scripted user.
    std::string openNew(const std::vector<std::string>& steps, bool withHost = true) {
        rt::Variant main = mainFor(1084, eng);
        if (withHost) rt::setProperty(main, "frmCorvane", rt::Variant(rt::ObjectRef(host)));
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const std::string& s : steps) {
            const std::size_t dot = s.find('.');
            const std::string owner = s.substr(s[0] == '!' ? 1 : 0, dot - (s[0] == '!' ? 1 : 0));
            const std::string step = (s[0] == '!' ? "!" : "") + s.substr(dot + 1);
            addDialogSteps(user, owner, {step});
        }
        ui::ScopedScriptedUser scoped(user);
        rt::callMethod(main, "OpenForm", {rt::Variant(std::int32_t{0})});
        return out.str();
    }
    static std::vector<std::string> capture() {
        return {"frmRecetas.cboContract=Contrato de suministro demo",
                "frmRecetas.txtNoReceta=R-1",
                "frmRecetas.txtPaciente=Ana Torres",
                "frmRecetas.cboMedico=Dr. Luis Campos",
                "!frmRecetas.cmdAdd",
                "frmRecetaProductos.cboElaboradoPor=Juan Pérez López",
                "frmRecetaProductos.cboFormaFarmaceutica=Solución",
                "frmRecetaProductos.cboEnvase=Frasco 120 ml",
                "frmRecetaProductos.cboViaAdministracion=Oral",
                "!frmRecetaProductos.cmdAdd",
                "frmRecetaInsumos.cboInsumo=Pintura vinílica blanca 19 L",
                "frmRecetaInsumos.txtQuantity=1",
                "!frmRecetaInsumos.cmdOK",
                "!frmRecetaProductos.cmdOk",
                "!frmRecetas.cmdOk"};
    }

    std::shared_ptr<RecordingHostForm> host;
};

TEST_F(RecipeWindowOpenForm, SavedRecipeRefreshesTheHostsRecipeList) {
    const std::string out = openNew(capture());
    EXPECT_NE(out.find("Receta: Receta creada con éxito"), std::string::npos) << out;
    EXPECT_EQ(out.find(document::kRecipesNotAvailableText), std::string::npos) << out;
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(host->refreshed, std::vector<std::string>{"1084/"});
    EXPECT_TRUE(document::loadedDocumentWindows().empty());
    EXPECT_EQ(value("SELECT r.RecetaNo || '|' || d.ModuleID || '|' || v.ModuleID || '|' || d.Custom2 || '|' || "
                    "d.Custom3 FROM pxqReceta r INNER JOIN docDocument d ON d.DocumentID = r.RecetaDocumentID "
                    "INNER JOIN docDocument v ON v.DocumentID = r.VentaDocumentID"),
              "R-1|1084|1087|Ana Torres|Dr. Luis Campos");
    EXPECT_EQ(value("SELECT i.Lot FROM docDocumentItem i INNER JOIN pxqReceta r ON r.RecetaDocumentID = i.DocumentID"),
              "L-DEMO-1");
}

TEST_F(RecipeWindowOpenForm, WithoutAHostFormTheRefreshIsSkipped) {
    const std::string out = openNew(capture(), false);
    EXPECT_NE(out.find("Receta: Receta creada con éxito"), std::string::npos) << out;
    EXPECT_TRUE(host->refreshed.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqReceta"), 1);
}

TEST_F(RecipeWindowOpenForm, CancelledWindowRefreshesNothing) {
    const std::string out = openNew({"frmRecetas.txtNoReceta=R-2", "!frmRecetas.cmdCancel"});
    EXPECT_NE(out.find("[frmRecetas] opened"), std::string::npos) << out;
    EXPECT_TRUE(host->refreshed.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqReceta"), 0);
}

}  // namespace
