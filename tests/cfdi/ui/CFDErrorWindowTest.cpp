// The "Lista de errores" window: the text and caption read for a document or a payment, and the
// list command that shows it for the host's selection.
#include <gtest/gtest.h>

#include <QLabel>
#include <sstream>
#include <string>

#include "../CancellationFixture.h"
#include "cfdi/CFDErrorText.h"
#include "cfdi/ui/frmCFDError.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/ui/ScriptedUser.h"
#include "support/StampWritten.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;

// Checks the error text of a document or payment at three levels: the lookup by ReadCFDError, the
// window filled by init(), and the ShowCFDErrors command. SetUp writes one row for each state of
// interest, and the tests read those same rows. The command takes its selection from the shared
// module state, so run() fills AllIDs and PrimaryKey before starting it and returns what the
// scripted user printed.
class CFDErrorWindow : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        cfdi::installShowCFDErrors();
        // Document 512, folio A17: stamping failed, then cancelling failed too.
        doc(512, 1, 1);
        exec("UPDATE docDocument SET Folio='A17' WHERE DocumentID=512");
        cfdRow("DocumentID", 512, -1, -1, "RFC del receptor no válido", "Sin respuesta del SAT");
        // Document 513: only the cancellation failed; its folio is empty.
        doc(513, 1, 1);
        exec("UPDATE docDocument SET Folio=NULL WHERE DocumentID=513");
        cfdRow("DocumentID", 513, 3, -1, "", "El comprobante tiene relacionados");
        // Document 514: stamped, pending cancellation; errors left from before.
        doc(514, 1, 1);
        cfdRow("DocumentID", 514, 3, 1, "viejo", "viejo");
        // Document 515 has no CFDi row.
        doc(515, 1, 1);
        // Document 516: the stamping library refused it and left it at status 0 with its reason;
        // 517: stamped, its cancellation refused, its cancellation status left at 0; 518: never
        // processed.
        doc(516, 1, 1);
        cfdRow("DocumentID", 516, 0, 0, "No se pudo leer http://127.0.0.1:9/: no se pudo conectar con el servidor.",
               "");
        doc(517, 1, 1);
        cfdRow("DocumentID", 517, 3, 0, "", "Falta el CFDi que lo sustituye");
        doc(518, 1, 1);
        cfdRow("DocumentID", 518, 0, 0, "", "");
        // Payment 40, folio P9: stamping failed. Its id is also a document without CFDi row.
        exec("INSERT INTO docFinancialOperation (FinancialOperationID, Folio) VALUES (40, 'P9')");
        cfdRow("FinancialOperationID", 40, -1, 0, "Pago sin complemento", "");
    }
    // The key is the name of the id column, which lets one helper write rows for documents and
    // payments. A column name cannot be bound as a parameter, so it is joined into the statement
    // while the values are bound.
    void cfdRow(const std::string& key, int id, int status, int cancelled, const std::string& error,
                const std::string& cancelError) {
        // The extra columns and values depend on the status. Both are appended directly after the
        // last fixed entry, so they have to bring their own leading comma or be empty.
        const testsupport::StampWritten stamp = testsupport::stampWritten(status, id);
        exec("INSERT INTO docDocumentCFD (" + key + ", CFDStatusID, CFDCancelledStatusID, CFDStatusError, " +
                 "CFDCancelStatusError" + stamp.columns + ") VALUES (?, ?, ?, ?, ?" + stamp.values + ")",
             {rt::Variant(id), rt::Variant(status), rt::Variant(cancelled), rt::Variant(error),
              rt::Variant(cancelError)});
    }
    // Runs the list command as the host would, printing the label and pressing "&Aceptar".
    std::string run(const std::string& allIds, const std::string& primaryKey) {
        // runTool passes only the command's name, so the selection must be in the module state by
        // then.
        document::moduleState().AllIDs = allIds;
        document::moduleState().PrimaryKey = primaryKey;
        std::ostringstream out;
        ui::ScriptedUser user(out);
        // Printing is queued before pressing because the press closes the window and its label
        // could no longer be read.
        user.addDialogStep({Kind::Print, *ui::parseControlName("frmCFDError.Label1"), ""});
        user.addDialogStep({Kind::Press, *ui::parseControlName("frmCFDError.cmdOk"), ""});
        // The scripted user has to be in place before the command runs, since the window is opened
        // and answered inside runTool.
        ui::ScopedScriptedUser scoped(user);
        document::commands::runTool("ShowCFDErrors");
        return out.str();
    }
};

// The stamping error wins over the cancellation error, as 512 shows with both. Status 3 makes an
// old stamping text irrelevant, and a cancelled status of 1 does the same for the cancellation
// text, so 514 reports no error. A status of 0 still shows a text if there is one (516, 517) and
// reports none if both are empty (518). The last row looks up 512 as a payment and finds nothing,
// so ids of the two kinds are not mixed.
TEST_F(CFDErrorWindow, ReadsTheErrorOfTheDocumentOrPayment) {
    struct Case {
        int documentID, financialOperationID;
        bool found;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {512, 0, true, "Error de procesamiento del documento No.A17", "RFC del receptor no válido"},
        {513, 0, true, "Error de procesamiento del documento ID513", "El comprobante tiene relacionados"},
        {514, 0, true, "Error de procesamiento del documento No.514", "NO HAY ERROR"},
        {515, 0, false, "", ""},
        {516, 0, true, "Error de procesamiento del documento No.516",
         "No se pudo leer http://127.0.0.1:9/: no se pudo conectar con el servidor."},
        {517, 0, true, "Error de procesamiento del documento No.517", "Falta el CFDi que lo sustituye"},
        {518, 0, true, "Error de procesamiento del documento No.518", "NO HAY ERROR"},
        {0, 40, true, "Error de procesamiento del Pago No.P9", "Pago sin complemento"},
        {0, 512, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.documentID) + "/" + std::to_string(c.financialOperationID));
        const cfdi::CFDErrorText read = cfdi::ReadCFDError(c.documentID, c.financialOperationID);
        EXPECT_EQ(read.found, c.found);
        // The caption is compared even when no row is found, where it must be empty; the text is
        // compared only for a row that exists.
        EXPECT_EQ(read.caption, c.caption);
        if (c.found) {
            EXPECT_EQ(read.text, c.text);
        }
    }
}

TEST_F(CFDErrorWindow, TheWindowShowsTheCaptionAndKeepsTheLabelWithoutARow) {
    cfdi::frmCFDError dialog;
    // The id must be set before init(), which does the lookup and fills the caption and label.
    dialog.FinancialOperationID = 40;
    dialog.init();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Error de procesamiento del Pago No.P9");
    EXPECT_EQ(dialog.Label1->text().toStdString(), "Pago sin complemento");

    cfdi::frmCFDError none;
    none.DocumentID = 515;
    none.init();
    EXPECT_EQ(none.windowTitle().toStdString(), "");
    // Without a row the label is left as it was, while the caption is empty.
    EXPECT_EQ(none.Label1->text().toStdString(), "Envío");
}

// A blank selection does nothing at all, and two ids give a message without opening the window.
// The spaces around " 512 " are ignored. PrimaryKey decides how the number is read: 40 is looked
// up as a payment because the key says FinancialOperationID.
TEST_F(CFDErrorWindow, TheListCommandShowsTheOneSelectedRecord) {
    struct Case {
        const char* allIds;
        const char* primaryKey;
        const char* printed;
    };
    const Case cases[] = {
        {"", "DocumentID", ""},
        {"   ", "DocumentID", ""},
        {"512,513", "DocumentID", "CFD: Solo puede abrir un documento a la vez\n"},
        {" 512 ", "DocumentID",
         "[frmCFDError] opened\nfrmCFDError.Label1=RFC del receptor no válido\n[frmCFDError] closed: pressed cmdOk\n"},
        {"514", "DocumentID",
         "[frmCFDError] opened\nfrmCFDError.Label1=NO HAY ERROR\n[frmCFDError] closed: pressed cmdOk\n"},
        {"40", "FinancialOperationID",
         "[frmCFDError] opened\nfrmCFDError.Label1=Pago sin complemento\n[frmCFDError] closed: pressed cmdOk\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allIds);
        EXPECT_EQ(run(c.allIds, c.primaryKey), c.printed);
    }
}

TEST_F(CFDErrorWindow, ASelectionThatIsNotANumberOrAFailingQueryIsShown) {
    const std::string notANumber = run("12a", "DocumentID");
    // The text is refused before any window opens, and the message repeats it.
    EXPECT_EQ(notANumber.find("[frmCFDError] opened"), std::string::npos);
    EXPECT_NE(notANumber.find("Lista de errores: "), std::string::npos) << notANumber;
    EXPECT_NE(notANumber.find("12a"), std::string::npos) << notANumber;

    // Dropping the table makes the lookup itself fail. This comes last in the test because no
    // later read of these rows could work.
    exec("DROP TABLE docDocumentCFD");
    const std::string failing = run("512", "DocumentID");
    EXPECT_NE(failing.find("Lista de errores: "), std::string::npos) << failing;
    // This asks only that no button press closed the window; unlike the check for "12a", it does
    // not say whether the window opened.
    EXPECT_EQ(failing.find("closed: pressed"), std::string::npos) << failing;
}

}  // namespace
