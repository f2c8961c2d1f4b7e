// The suite's window off screen: Qt's own texts in Spanish, the record count, and the
// "Comandos" menu named from the module's ribbon controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "ModuleHost.h"
#include "SpanishTranslations.h"
#include "SuiteProcess.h"
#include "SuiteWindow.h"
#include "host/HostHooks.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"

using namespace suitetest;

TEST(SuiteWindow, QuestionBoxesAnswerInSpanish) {
    ASSERT_TRUE(installSpanishTranslations(*QCoreApplication::instance()));
    ui::QtMessageService boxes;
    ui::ScopedMessageService scoped(boxes);
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove('&');
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ui::askYesNo("¿Desea quitar está autoización?", "Documento"));
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"No", "Sí"}));
}

TEST(SuiteWindow, CommandsShowTheirRibbonCaptionsAndTheCountIsSpanish) {
    ScratchFolder work("window");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    // A caption the module's ribbon catalogue gives one of the list commands.
    engine->db().ExecuteNonQuery("INSERT INTO engRibbonControl (ProductID, ModuleID, ControlCaption, ControlExecute) "
                                 "VALUES (?, 21, 'Autorizar (nivel 1)', 'EditAuthorized1')",
                                 {rt::Variant(suite::kSuiteProductID)});

    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(21));
    QMenu* menu = window.listWindow()->commandMenu();
    int named = 0;
    for (QAction* a : menu->actions()) {
        if (a->data().toString() == "EditAuthorized1") {
            EXPECT_EQ(a->text(), QStringLiteral("Autorizar (nivel 1)"));
        }
        if (a->text() != a->data().toString()) ++named;
    }
    EXPECT_EQ(named, 1);  // the others have no caption and keep their names

    // One record: "1 registro".
    engine->db().ExecuteNonQuery("UPDATE docDocument SET DeletedOn = '2024-01-01 00:00:00' WHERE ModuleID = 21 AND "
                                 "DocumentID <> (SELECT Min(DocumentID) FROM docDocument WHERE ModuleID = 21)");
    window.listWindow()->reload();
    QStringList labels;
    for (QLabel* l : window.listWindow()->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("1 registro")) << labels.join("|").toStdString();
}

TEST(SuiteWindow, CommandsWhoseSubsystemIsMissingAreGreyedOut) {
    ScratchFolder work("grey");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    const document::ModuleProcedures saved = document::moduleProcedures();
    document::moduleProcedures().GenerateCFD = {};
    document::moduleProcedures().ImportXML = [] {};

    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(21));
    QMap<QString, bool> enabled;
    for (QAction* a : window.listWindow()->commandMenu()->actions()) enabled.insert(a->data().toString(), a->isEnabled());
    document::moduleProcedures() = saved;
    // Greyed out, still listed.
    ASSERT_TRUE(enabled.contains("GenerateCFD"));
    EXPECT_FALSE(enabled.value("GenerateCFD"));
    EXPECT_TRUE(enabled.value("ImportXML"));
    EXPECT_TRUE(enabled.value("EditAuthorized1"));  // the library's own work
}
