// The addenda preview: the stamping library's addenda class gives the XML kept for the customer
// and kind, and each text that is not empty opens one preview.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RelationsFixture.h"
#include "cfdi/AddendaPreview.h"
#include "model/Services.h"
#include "model/services/AddendaService.h"
#include "platform/stamping/AddendaLibrary.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "support/ServiceStandIns.h"

namespace {

// The members of the document window the preview reads.
class PreviewWindow : public rt::Object {
public:
    std::int32_t ID = 0;
    std::int32_t BusinessEntityID = 0;
    std::string className() const override { return "frmMain"; }
    // Gives the preview late-bound access to the two fields by name. The table is static, so it is
    // built once and shared by all windows of this class.
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{rt::field("ID", &PreviewWindow::ID),
                                           rt::field("BusinessEntityID", &PreviewWindow::BusinessEntityID)};
        return table;
    }
};

// Swaps the service that opens preview windows for one that records each opening in `opened` as
// "caption=xml", so a test can check texts and order without a real window.
class Preview : public RelationsDb {
protected:
    void SetUp() override {
        RelationsDb::SetUp();
        // `set` hands back the service it replaces, which TearDown needs in order to restore it.
        previous = document::services().set<cfdi::AddendaPreviewWindowService>(
            std::make_shared<testsupport::AddendaPreviewWindowFn>(
                [this](const std::string& caption, const std::string& xml) { opened.push_back(caption + "=" + xml); }));
        // Customer 3 has a text of kind 1 and one of kind 4, customer 4 only one of kind 2, and
        // customer 5 has no row at all.
        exec(
            "INSERT INTO engAddendaXML (BusinessEntityID, TipoModeloID, XML) VALUES "
            "(3, 1, '<Addenda/>'), (3, 4, '<ComplementoConcepto/>'), (4, 2, '<Otro/>')");
    }
    void TearDown() override {
        document::services().set<cfdi::AddendaPreviewWindowService>(std::move(previous));
        RelationsDb::TearDown();
    }
    void preview(std::int32_t party, std::int32_t id = 50) {
        auto w = std::make_shared<PreviewWindow>();
        w->BusinessEntityID = party;
        w->ID = id;
        cfdi::AddendaPreview(w);
    }
    std::vector<std::string> opened;
    std::shared_ptr<cfdi::AddendaPreviewWindowService> previous;
};

TEST_F(Preview, AnAddendaAndAConceptComplementOpenTwoWindows) {
    preview(3);
    // The exact comparison also fixes the order, kind 1 before kind 4, and fails if customer 4's
    // text slips in.
    EXPECT_EQ(opened, (std::vector<std::string>{"Addenda=<Addenda/>", "Complemento Concepto=<ComplementoConcepto/>"}));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(Preview, ACustomerWithoutAddendaOpensNothingAndSaysNothing) {
    preview(5);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(Preview, NoCustomerChosen) {
    preview(0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].text, "Tiene que escoger una empresa en la lista");
    EXPECT_EQ(messages.entries()[0].title, "Previsualización de Addenda y Complemento");
}

TEST_F(Preview, ALibraryFailureIsShownAndKeepsWhatOpened) {
    // Without the table the lookup itself fails, unlike customer 5, whose missing row is an
    // ordinary silent result.
    exec("DROP TABLE engAddendaXML");
    preview(3);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].title, "AddendaPreview");
}

TEST_F(Preview, TheAddendaClassNeedsTheEngineHandedToTheMainClass) {
    // The class has to be registered before CreateObject can find it by name.
    fiscora::registerAddendaLibrary();
    rt::Variant addenda(rt::CreateObject("Fiscora.clsAddenda"));
    rt::letProperty(addenda, "BusinessEntityID", rt::Variant(3));
    rt::letProperty(addenda, "TipoModeloID", rt::Variant(std::int16_t{1}));
    rt::Args args{rt::Variant(std::string())};
    // No main class holds an engine now.
    EXPECT_THROW(rt::callMethod(addenda, "GetAddenda", args), rt::Error);
}

TEST_F(Preview, BothProceduresArePluggedIn) {
    // Empties the slot first; otherwise a service already installed would satisfy the check below
    // even if the install did nothing.
    document::ScopedService<cfdi::AddendaService> none(nullptr);
    cfdi::installAddendaProcedures();
    EXPECT_NE(document::services().get<cfdi::AddendaService>(), nullptr);
}

}  // namespace
