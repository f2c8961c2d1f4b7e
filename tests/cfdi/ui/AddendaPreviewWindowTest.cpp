// The addenda preview windows under the offscreen platform: one modeless window per XML text, with
// its caption and the text in the fixed font, several open at once; closing one deletes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>

#include "../RelationsFixture.h"
#include "cfdi/AddendaPreview.h"
#include "cfdi/ui/frmAddendaPreview.h"
#include "runtime/MemberHelpers.h"

namespace {

// Runs the addenda preview for a party with two XML texts stored and checks the windows that open.
// PreviewParty is the object handed to AddendaPreview; its member table offers ID and
// BusinessEntityID by name, and the latter must equal the 3 in the inserted rows. previews() then
// looks the windows up among the application's top-level widgets, since the call hands none back
// to the test.
class PreviewParty : public rt::Object {
public:
    std::int32_t ID = 50;
    std::int32_t BusinessEntityID = 3;
    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{rt::field("ID", &PreviewParty::ID),
                                           rt::field("BusinessEntityID", &PreviewParty::BusinessEntityID)};
        return table;
    }
};

// Qt promises no order for topLevelWidgets, so sorting by caption is what makes open[0] "Addenda"
// and open[1] "Complemento Concepto".
std::vector<cfdi::frmAddendaPreview*> previews() {
    std::vector<cfdi::frmAddendaPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<cfdi::frmAddendaPreview*>(w); p && p->isVisible()) out.push_back(p);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->windowTitle() < b->windowTitle(); });
    return out;
}

TEST_F(RelationsDb, AnAddendaAndAConceptComplementOpenTwoPreviewWindows) {
    // The window has to be installed before AddendaPreview is called.
    cfdi::installAddendaPreviewWindow();
    exec(
        "INSERT INTO engAddendaXML (BusinessEntityID, TipoModeloID, XML) VALUES "
        "(3, 1, '<Addenda><OC>7</OC></Addenda>'), (3, 4, '<ComplementoConcepto/>')");
    cfdi::AddendaPreview(std::make_shared<PreviewParty>());
    QApplication::processEvents();
    const auto open = previews();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->windowTitle().toStdString(), "Addenda");
    EXPECT_EQ(open[0]->txtXML->toPlainText().toStdString(), "<Addenda><OC>7</OC></Addenda>");
    EXPECT_TRUE(open[0]->txtXML->isReadOnly());
    EXPECT_EQ(open[0]->txtXML->font().family().toStdString(), "Lucida Console");
    EXPECT_FALSE(open[0]->isModal());
    EXPECT_EQ(open[1]->windowTitle().toStdString(), "Complemento Concepto");
    // The band and the button follow the window's size.
    open[0]->resize(800, 600);
    QApplication::processEvents();
    EXPECT_GT(open[0]->cmdClose->geometry().top(), open[0]->txtXML->geometry().bottom());
    EXPECT_EQ(open[0]->cmdClose->geometry().right(), open[0]->txtXML->geometry().right());
    // Closing one leaves the other open.
    open[0]->cmdClose->click();
    // Deferred deletion waits in the event queue, so it is forced here. open[0] must not be used
    // afterwards, which is why the list is fetched again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(previews().size(), 1u);
    EXPECT_EQ(previews()[0]->windowTitle().toStdString(), "Complemento Concepto");
    // Closing the second window too keeps it from showing up in a later test's previews().
    previews()[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
