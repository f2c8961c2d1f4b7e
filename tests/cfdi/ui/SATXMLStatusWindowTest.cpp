// The "Validación de XML con el SAT" window driven for real, off screen, against the stamping
// library and a loopback provider: what it shows, what it stores, its stop and close rules, the
// export, and the "ValidateXML" list command that makes a new window for every run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/stamping/LoopbackStampingService.h"
#include "../CompanyFoldersFixture.h"
#include "cfdi/ui/frmCFDiSATXMLStatus.h"
#include "host/ToolRegistry.h"
#include "platform/engine/UserFolders.h"
#include "platform/engine/WebContent.h"
#include "platform/stamping/StampingLibrary.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Registry.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;
using Answer = ui::ScriptedUser::Answer;

class SATStatusWindow : public CompanyFoldersDb {
protected:
    void SetUp() override {
        CompanyFoldersDb::SetUp();
        fiscora::registerStampingLibrary();
        cfdi::installValidateXML();
        eng->SaveDefaultValue("CFDI_PAC_TIMEOUT", rt::Variant("2"));
    }
    void TearDown() override {
        fiscora::registerStampingLibrary();
        CompanyFoldersDb::TearDown();
    }
    void row(int id, const char* date, const char* name, const char* uuid, const rt::Variant& receiver = {},
             double total = 100, const char* status = "Vigente") {
        exec(
            "INSERT INTO docDocumentCFDiSAT (DocSATID, FechaEmision, RazonSocial, UUID, RFCEmisor, RFCReceptor, Total, "
            "Status, TipoEmisionID) VALUES (?, ?, ?, ?, 'EKU9003173C9', ?, ?, ?, 0)",
            {rt::Variant(id), rt::Variant(date), rt::Variant(name), rt::Variant(uuid),
             receiver.isEmpty() ? rt::Variant("XAXX010101000") : receiver, rt::Variant(total), rt::Variant(status)});
    }
    std::string status(int id) {
        return engine::textOf(scalar("SELECT Status FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(id)}));
    }
    void provider(const LoopbackStampingService& service) {
        eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(service.address()));
    }
    void step(Kind kind, const char* name) { user->addDialogStep({kind, *ui::parseControlName(name), ""}); }
    static std::vector<std::string> asked(const LoopbackStampingService& service) {
        std::vector<std::string> ids;
        for (const std::string& body : service.requests()) ids.push_back(body.substr(body.rfind("id%3D") + 5));
        return ids;
    }
    static std::vector<std::string> lines(const cfdi::frmCFDiSATXMLStatus& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.lstResults->count(); ++i) out.push_back(w.lstResults->item(i)->text().toStdString());
        return out;
    }
    // Shows the window as the command does: init, then exec until it is hidden.
    static void show(cfdi::frmCFDiSATXMLStatus& w) {
        w.init();
        w.exec();
    }
};

TEST_F(SATStatusWindow, NoCurrentRowsEndsAtOnceWithCloseEnabled) {
    row(1, "2024-01-10", "Ya cancelado", "UUID-A", {}, 100, "Cancelado");
    int created = 0;
    rt::registerClass("Fiscora.clsMain", [&created] {
        ++created;
        return rt::ObjectRef(std::make_shared<fiscora::clsMain>());
    });
    step(Kind::Print, "frmCFDiSATXMLStatus.lstResults[1]");
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    cfdi::frmCFDiSATXMLStatus w;
    show(w);
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "frmCFDiSATXMLStatus.lstResults[1]=Todos los comprobantes están validados\n"
              "[frmCFDiSATXMLStatus] closed: pressed cmdClose\n");
    EXPECT_EQ(created, 0);
    EXPECT_EQ(w.windowTitle().toStdString(), "Validación de XML con el SAT");
    EXPECT_EQ(w.pgbStatus->maximum(), 100);
    EXPECT_EQ(w.pgbStatus->value(), 100);
    EXPECT_EQ(w.lblRecords->text().toStdString(), "0/0");
    EXPECT_FALSE(w.cmdExportResults->isEnabled());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Cancelled);
}

// Modes 1, 2 and -1 in one run: the lines, "Cancelado" stored, the closing message, the export
// written to a new file of the user's output folder and opened from there.
TEST_F(SATStatusWindow, FindingsAreListedStoredAndExported) {
    row(1, "2024-01-10", "Papelería Ñandú", "UUID-A");
    row(2, "2024-01-05", "Aceros del Norte", "UUID-B");
    row(3, "2024-02-01", "Fletes Ruiz", "UUID-C");
    row(4, "2024-03-01", "Gas Bajío", "UUID-D");
    LoopbackStampingService service({{"result=cancelled\n"},
                                     {"result=valid\n"},
                                     {"result=problem\nmessage=N - 602: Comprobante no encontrado\n"},
                                     {"result=cancelled\n"}});
    provider(service);
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdExportResults");
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    cfdi::frmCFDiSATXMLStatus w;
    show(w);
    const std::vector<std::string> found = {"UUID-B (Aceros del Norte): CANCELADO ",
                                            "UUID-C (Fletes Ruiz): N - 602: Comprobante no encontrado",
                                            "UUID-D (Gas Bajío): CANCELADO "};
    EXPECT_EQ(lines(w), found);
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-B", "UUID-A", "UUID-C", "UUID-D"}));
    EXPECT_EQ(status(1) + status(2) + status(3) + status(4), "VigenteCanceladoVigenteCancelado");
    EXPECT_EQ(w.lblRecords->text().toStdString(), "4/4");
    EXPECT_EQ(w.lblStatus->text().toStdString(), "Gas Bajío UUID-D (01-mar-24)");
    EXPECT_EQ(w.pgbStatus->maximum(), 4);
    EXPECT_EQ(w.pgbStatus->value(), 4);

    const std::string printed = out.str();
    const std::string head =
        "[frmCFDiSATXMLStatus] opened\nValidación de XML con el SAT: 3 comprobantes con problema\n[open] ";
    ASSERT_EQ(printed.rfind(head, 0), 0u) << printed;
    const std::string path = printed.substr(head.size(), printed.find('\n', head.size()) - head.size());
    EXPECT_EQ(printed.substr(head.size() + path.size()), "\n[frmCFDiSATXMLStatus] closed: pressed cmdClose\n");
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(engine::userOutputFolder("ValidacionSAT")));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              found[0] + "\r\n" + found[1] + "\r\n" + found[2] + "\r\n");
    std::filesystem::remove(path);
}

TEST_F(SATStatusWindow, TheExpressionCarriesTheTotalAndAnEmptyReceiver) {
    row(1, "2024-01-10", "Aceros del Norte", "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B", rt::Variant::null(), 1234.5);
    LoopbackStampingService service({{"result=valid\n"}});
    provider(service);
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    cfdi::frmCFDiSATXMLStatus w;
    show(w);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0],
              "action=status&expression=" +
                  engine::urlEncode(
                      "?re=EKU9003173C9&amp;rr=&amp;tt=0000001234.500000&amp;id=5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B"));
    EXPECT_EQ(lines(w), std::vector<std::string>{"Todos los comprobantes están validados"});
}

// A query that cannot be made is asked about: Yes goes on, No hides the window straight from the
// check, before the rows after it and without enabling "Cerrar".
TEST_F(SATStatusWindow, AFailedQueryAnsweredYesGoesOnAndNoStops) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    row(3, "2024-01-03", "Gas Bajío", "UUID-C");
    LoopbackStampingService service({{"result=error\nmessage=El SAT no responde\n"}});
    provider(service);
    user->addAnswer(Answer::Yes);
    user->addAnswer(Answer::No);
    cfdi::frmCFDiSATXMLStatus w;
    show(w);
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "Validación de XML con el SAT: El SAT no responde\n¿Desea continuar?\n"
              "Validación de XML con el SAT: El SAT no responde\n¿Desea continuar?\n"
              "[frmCFDiSATXMLStatus] closed\n");
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B"}));
    EXPECT_EQ(lines(w),
              std::vector<std::string>{"UUID-A (Aceros del Norte): No se pudo consultar. El SAT no responde"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.cmdClose->isEnabled());
    EXPECT_FALSE(w.cmdExportResults->isEnabled());
}

// "&Cancelar" pressed while the first row is being asked: the question comes before the next
// query; No resumes with that row, which is asked once.
TEST_F(SATStatusWindow, CancelAnsweredNoResumesWithTheSameRow) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    row(3, "2024-01-03", "Gas Bajío", "UUID-C");
    cfdi::frmCFDiSATXMLStatus w;
    LoopbackStampingService service({{"result=valid\n"}});
    service.onRequest([&w](std::size_t n) {
        if (n == 1) QMetaObject::invokeMethod(w.cmdCancel, "click", Qt::QueuedConnection);
    });
    provider(service);
    user->addAnswer(Answer::No);
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    show(w);
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B", "UUID-C"}));
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "Cancelar validación: Desea cancelar el proceso?\n"
              "[frmCFDiSATXMLStatus] closed: pressed cmdClose\n");
    EXPECT_EQ(lines(w), std::vector<std::string>{"Todos los comprobantes están validados"});
}

// Answered Yes, the check stops there and the window goes; what was marked stays marked.
TEST_F(SATStatusWindow, CancelAnsweredYesStopsAndKeepsWhatWasMarked) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    cfdi::frmCFDiSATXMLStatus w;
    LoopbackStampingService service({{"result=cancelled\n"}});
    service.onRequest([&w](std::size_t n) {
        if (n == 1) QMetaObject::invokeMethod(w.cmdCancel, "click", Qt::QueuedConnection);
    });
    provider(service);
    user->addAnswer(Answer::Yes);
    show(w);
    EXPECT_EQ(asked(service), std::vector<std::string>{"UUID-A"});
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "Cancelar validación: Desea cancelar el proceso?\n"
              "[frmCFDiSATXMLStatus] closed\n");
    EXPECT_EQ(status(1), "Cancelado");
    EXPECT_EQ(status(2), "Vigente");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Cancelled);
}

// A close request during the check acts as "&Cancelar"; after the check it does nothing.
TEST_F(SATStatusWindow, TheCloseBoxDuringTheCheckActsAsCancel) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    cfdi::frmCFDiSATXMLStatus w;
    LoopbackStampingService service({{"result=valid\n"}});
    service.onRequest([&w](std::size_t n) {
        if (n == 1) QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
    });
    provider(service);
    user->addAnswer(Answer::No);
    show(w);
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B"}));
    // The scripted user, having nothing left to do, closed the window as Esc would: it stays.
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "Cancelar validación: Desea cancelar el proceso?\n"
              "[frmCFDiSATXMLStatus] closed: cancelled\n");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(service.requests().size(), 2u);
    EXPECT_TRUE(w.cmdClose->isEnabled());
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
}

// With a person at the screen the window runs in its own event loop: the check starts once that
// loop runs, "Cerrar" ends it, and a stop from inside the check ends it too.
TEST_F(SATStatusWindow, TheWindowsOwnEventLoopEndsByCloseOrByAStop) {
    scopedUser.reset();  // the message recorder answers; exec runs a real loop
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    LoopbackStampingService service({{"result=valid\n"}, {"result=error\nmessage=El SAT no responde\n"}});
    provider(service);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "closed");
        messages.clear();
        messages.queueAnswer(ui::MsgResult::No);
        cfdi::frmCFDiSATXMLStatus w;
        bool hung = false;
        // A person clicks "Cerrar" once it is enabled; past five seconds the loop is ended by force.
        QTimer person;
        int ticks = 0;
        QObject::connect(&person, &QTimer::timeout, &w, [&] {
            if (w.cmdClose->isEnabled()) w.cmdClose->click();
            if (++ticks == 250) {
                // Shown again first: a window hidden before its loop ran has no loop to end.
                hung = true;
                w.show();
                w.done(QDialog::Rejected);
            }
        });
        person.start(20);
        show(w);
        EXPECT_FALSE(hung);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.cmdClose->isEnabled(), !stop);
        EXPECT_EQ(messages.count(), stop ? 1u : 0u);
        EXPECT_EQ(messages.pendingAnswers(), stop ? 0u : 1u);
    }
    EXPECT_EQ(service.requests().size(), 2u);
}

// The list command: each run a new window and a new query, so a second check skips the rows the
// first marked; errors are shown and end the run.
TEST_F(SATStatusWindow, EachRunOfTheCommandIsANewCheck) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    LoopbackStampingService service({{"result=cancelled\n"}, {"result=valid\n"}});
    provider(service);
    step(Kind::Print, "frmCFDiSATXMLStatus.lstResults[1]");
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    EXPECT_TRUE(document::commands::runTool("ValidateXML"));
    step(Kind::Print, "frmCFDiSATXMLStatus.lstResults[1]");
    step(Kind::Press, "frmCFDiSATXMLStatus.cmdClose");
    EXPECT_TRUE(document::commands::runTool("ValidateXML"));
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B", "UUID-B"}));
    EXPECT_EQ(out.str(),
              "[frmCFDiSATXMLStatus] opened\n"
              "Validación de XML con el SAT: 1 comprobantes con problema\n"
              "frmCFDiSATXMLStatus.lstResults[1]=UUID-A (Aceros del Norte): CANCELADO \n"
              "[frmCFDiSATXMLStatus] closed: pressed cmdClose\n"
              "[frmCFDiSATXMLStatus] opened\n"
              "frmCFDiSATXMLStatus.lstResults[1]=Todos los comprobantes están validados\n"
              "[frmCFDiSATXMLStatus] closed: pressed cmdClose\n");

    out.str({});
    exec("DROP TABLE docDocumentCFDiSAT");
    EXPECT_TRUE(document::commands::runTool("ValidateXML"));
    const std::string failed = out.str();
    EXPECT_NE(failed.find("Validación de XML con el SAT: "), std::string::npos) << failed;
    EXPECT_NE(failed.find("docDocumentCFDiSAT"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("pressed"), std::string::npos) << failed;
}

}  // namespace
