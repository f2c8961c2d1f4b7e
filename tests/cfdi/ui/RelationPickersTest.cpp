// The relation-type and document pickers under the offscreen platform, shown as the related-CFDi
// panel shows them and filled by a scripted user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <sstream>
#include <string>
#include <vector>

#include "../RelationsFixture.h"
#include "cfdi/ui/frmDocsPorRelacionar.h"
#include "cfdi/ui/frmTipoRelacion.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/ScriptedUser.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;

// A fixture that plays a scripted user through one picker at a time and then reads the dialog's
// public controls and fields. A test fills the inputs first (IDs, or prepare with documents for
// the rows), and run() queues the steps, calls init() and blocks in exec() until the picker
// closes. The dialog object outlives exec(), so its list, colours and Cancelled are still there to
// check afterwards.
class Pickers : public RelationsDb {
protected:
    // Runs `dialog` with the steps ("control=value" enters, "!control" presses) and gives what
    // the user saw.
    template <class Dialog>
    std::string run(Dialog& dialog, const std::vector<std::string>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        const std::string owner = dialog.objectName().toStdString() + ".";
        for (const std::string& s : steps) {
            const bool press = s[0] == '!';
            // "cboTipoRelacion=7" splits at the first '=' into control and value. An entering step
            // needs that '=': without it eq + 1 wraps to 0 and the whole text would serve as both
            // name and value.
            const std::string body = press ? s.substr(1) : s;
            const std::size_t eq = body.find('=');
            user.addDialogStep({press ? Kind::Press : Kind::Set,
                                *ui::parseControlName(owner + (press ? body : body.substr(0, eq))),
                                press ? "" : body.substr(eq + 1)});
        }
        // Installed before init() and exec(), because exec() returns only after the picker has
        // closed and no step could be added in between.
        ui::ScopedScriptedUser scoped(user);
        dialog.init();
        dialog.exec();
        return out.str();
    }
    static std::string listed(const ui::ReportListView& lv) {
        std::string out;
        // Items count from 1. Rows are joined by a space and each text holds one too, so "F 22 F
        // 23" is two rows.
        for (int i = 1; i <= lv.count(); ++i) out += (out.empty() ? "" : " ") + lv.item(i)->text(0).toStdString();
        return out;
    }
    // A document picker for party 3 under a relation type, with the document types offered.
    static void prepare(cfdi::frmDocsPorRelacionar& dialog, std::int16_t type, const char* documentTypes,
                        double total = 0) {
        dialog.BusinessEntityID = 3;
        dialog.DocumentTypeID = documentTypes;
        dialog.TipoRelacionID = type;
        dialog.Total = total;
    }
    void documents() {
        add({.id = 21, .uuid = "AAAA-1111"});
        add({.id = 22, .uuid = "BB%_-2222", .cancelled = true});
        // 1160.004 is 0.004 away from the 1160 that the substitution tests pass, so the row is
        // found only if totals are compared with a tolerance; 25, at 999, is the one that must
        // fall out.
        add({.id = 23, .total = 1160.004, .uuid = "CCCC-3333", .cancelled = true});
        add({.id = 25, .total = 999, .uuid = "DDDD-4444", .cancelled = true});
        add({.id = 27, .type = 6, .uuid = "FFFF-6666"});
    }
};

TEST_F(Pickers, RelationTypesOfferedAndChosen) {
    cfdi::frmTipoRelacion dialog;
    dialog.IDs = "4,6,7";
    const std::string seen = run(dialog, {"cboTipoRelacion=7", "!cmdOk"});
    // Three IDs go in and two rows come out: 6 is not offered. The 7 entered is therefore item
    // data, since a list of two has no such position.
    ASSERT_EQ(dialog.cboTipoRelacion->ListCount(), 2);
    EXPECT_EQ(dialog.cboTipoRelacion->ItemData(0), 4);
    EXPECT_EQ(dialog.cboTipoRelacion->ItemData(1), 7);
    EXPECT_FALSE(dialog.Cancelled) << seen;
    EXPECT_EQ(dialog.TipoRelacionID, 7);
}

TEST_F(Pickers, OkWithoutATypeKeepsTheDialogOpen) {
    cfdi::frmTipoRelacion dialog;
    dialog.IDs = "1,4,7";
    const std::string seen = run(dialog, {"!cmdOk"});
    EXPECT_NE(seen.find("Validación: Tiene que escoger un tipo de relación en la lista"), std::string::npos) << seen;
    // The refused OK leaves the script with no steps, and the user then closes the dialog as a
    // cancel, which is why Cancelled is true.
    EXPECT_NE(seen.find("closed: cancelled"), std::string::npos) << seen;
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(dialog.TipoRelacionID, 0);
}

// Ticked, substitution lists the cancelled CFDi of the same total, in red.
TEST_F(Pickers, SubstitutionListsCancelledDocumentsOfTheSameTotalInRed) {
    documents();
    cfdi::frmDocsPorRelacionar dialog;
    prepare(dialog, 4, "5,7,8,12,13", 1160);
    run(dialog, {"chkCancelado=1", "!cmdFind", "lv=F 23", "!cmdRelacionar"});
    EXPECT_EQ(listed(*dialog.lv), "F 22 F 23");
    EXPECT_TRUE(dialog.chkCancelado->isChecked());
    EXPECT_TRUE(dialog.chkCancelado->isEnabled());
    EXPECT_EQ(dialog.lv->item(1)->foreground(0).color(), QColor(255, 0, 0));
    // Column 7 is checked besides column 0 to show that the red covers more than the first cell.
    EXPECT_EQ(dialog.lv->item(1)->foreground(7).color(), QColor(255, 0, 0));
    EXPECT_EQ(dialog.cboDocumentType->Text().toStdString(), "Factura");
    EXPECT_FALSE(dialog.Cancelled);
    ASSERT_NE(dialog.lv->selectedItem(), nullptr);
    EXPECT_EQ(dialog.lv->key(dialog.lv->selectedItem()).toStdString(), "ID23");
}

// Substitution opens with the box cleared on the live stamped CFDi, named by their folios: the one
// this document substitutes before it is cancelled with the SAT's reason 01. A document that holds
// a folio fiscal but was never stamped is no CFDi and is not offered.
TEST_F(Pickers, SubstitutionOpensOnTheLiveStampedOnes) {
    documents();
    add({.id = 26});
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(26, 0, 0, 'EEEE-5555')");
    cfdi::frmDocsPorRelacionar dialog;
    prepare(dialog, 4, "5,7,8,12,13", 1160);
    // No cmdFind step here: F 21 is picked from the list as the dialog filled it on opening.
    run(dialog, {"lv=F 21", "!cmdRelacionar"});
    EXPECT_EQ(listed(*dialog.lv), "F 21");
    EXPECT_EQ(dialog.lv->headerItem()->text(0).toStdString(), "Documento");
    EXPECT_FALSE(dialog.chkCancelado->isChecked());
    EXPECT_TRUE(dialog.chkCancelado->isEnabled());
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_EQ(dialog.lv->key(dialog.lv->selectedItem()).toStdString(), "ID21");
}

TEST_F(Pickers, CreditNotesListLiveDocumentsAndLeaveOutThoseAlreadyRelated) {
    documents();
    add({.id = 24, .uuid = "XXXX-0000"});
    cfdi::frmDocsPorRelacionar dialog;
    prepare(dialog, 1, "5,7,8,12,13");
    // 24 is live and of an offered type, so this list alone keeps it out; 22, 23 and 25 are
    // cancelled and 27 is of type 6.
    dialog.AllreadyLoadedIDs = "24";
    run(dialog, {});
    EXPECT_EQ(listed(*dialog.lv), "F 21");
    EXPECT_EQ(dialog.lv->item(1)->foreground(0).color(), QColor(0, 0, 0));
    EXPECT_FALSE(dialog.chkCancelado->isChecked());
    EXPECT_FALSE(dialog.chkCancelado->isEnabled());
    // isHidden() reads the label's own state. isVisible() would be false in any case once the
    // dialog has closed.
    EXPECT_TRUE(dialog.lblNoResults->isHidden());
}

TEST_F(Pickers, NoResultAndTypedTextsThatFindNothing) {
    documents();
    cfdi::frmDocsPorRelacionar dialog;
    prepare(dialog, 3, "5");
    // The first search finds F 22 and selects it; the second must drop both row and selection, or
    // cmdRelacionar would accept it. The quote would end an SQL literal if pasted into the query,
    // and 300 digits fit no integer type.
    const std::string seen = run(dialog, {"txtUUID=%_", "!cmdFind", "lv=F 22", "txtSerie=F'",
                                          "txtFolio=" + std::string(300, '7'), "!cmdFind", "!cmdRelacionar"});
    EXPECT_EQ(listed(*dialog.lv), "");
    EXPECT_FALSE(dialog.lblNoResults->isHidden());
    EXPECT_NE(seen.find("Validación: Tiene que seleccionar un documento en la lista"), std::string::npos) << seen;
    EXPECT_TRUE(dialog.Cancelled);
}

TEST_F(Pickers, AUuidPartWithWildcardsMatchesLiterally) {
    documents();
    cfdi::frmDocsPorRelacionar dialog;
    prepare(dialog, 3, "5");
    run(dialog, {"txtUUID=%_", "!cmdFind"});
    // Read as LIKE wildcards, %_ would match every text of one character or more; read literally
    // it fits only BB%_-2222.
    EXPECT_EQ(listed(*dialog.lv), "F 22");
}

}  // namespace
