// A Cancel pressed in the engine's progress window while a statement reads its documents.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "model/EngineAccess.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ProgressWindow.h"
#include "runtime/Convert.h"
#include "support/SchemaCopy.h"

// Cancels a customer statement halfway through its documents and checks what is left behind. Three
// documents and one financial operation are stored, and a timer watches the progress window while
// the load runs on the same thread. When the second document is announced, the timer clicks
// Cancel, the load returns false, and the rows and the stored rate are inspected. The engine is
// installed for the model at the start and must be removed at the end.
TEST(StatementCancel, CancelDuringTheDocumentsPassKeepsTheRowsReadAndSkipsTheRateFix) {
    auto db = engine::DataLayer::open(":memory:");
    testsupport::applySchema(*db);
    engine::Session session;
    session.OwnedBusinessEntityID = 1;
    auto eng = engine::Engine::create(db, session);
    model::useEngine(eng);
    // Kept in a variable because the watcher reaches the progress window through it.
    auto services = ui::installFormServices(*eng);

    db->ExecuteNonQuery("INSERT OR REPLACE INTO engRefCurrency (CurrencyID, IntlSymbol) VALUES (1, 'MXN')");
    db->ExecuteNonQuery("INSERT INTO engModule (ModuleID, ModuleName) VALUES (901, 'Factura')");
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES "
        "(901, 'DocRecipient', '1'), (901, 'FinancialAffectation', '1')");
    db->ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (3, 'Cliente Tres')");
    // The id doubles as the day of the month, so the documents run from 10 to 12 March in id order
    // and ID10 comes first.
    for (int id : {10, 11, 12})
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
            "DateDocument, Total, CurrencyID, Balance) VALUES (?, 1, 3, 901, ?, 100, 1, 100)",
            {rt::Variant(id), rt::Variant("2024-03-" + std::to_string(id) + " 00:00:00")});
    // The rate of 5 is a marker: if the rate step ran after the cancel, the stored value could
    // change.
    db->ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (FinancialOperationID, OwnedBusinessEntityID, "
        "BusinessEntityID, DocRecipientID, Amount, Rate, CurrencyID) VALUES (20, 1, 3, 1, 10, 5, 3)");

    // The user presses Cancel once the window shows the second document.
    QTimer watcher;
    // An interval of 0 fires on each pass of the event loop, so the window is checked whenever the
    // load lets events through. Until it exists the pointer is null, hence the test.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ui::ProgressWindow* w = services->progressWindow();
        if (w && w->messageLabel()->text().startsWith("2 de 3: Cliente Tres") && w->cancelButton()->isVisible())
            w->cancelButton()->click();
    });
    watcher.start(0);

    model::clsDocuments rows;
    EXPECT_FALSE(rows.LoadEstadoDeCuentaPorFecha("Cliente", "*", "", "", false));
    watcher.stop();
    // The cancel came while document 2 of 3 was announced, so only the first had been added.
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Item(rt::Variant(1))->Key, "ID10");
    EXPECT_DOUBLE_EQ(rt::CDbl(db->ExecuteScalar("SELECT Rate FROM docFinancialOperation")), 5);

    // The window is closed while the engine is still installed; clearing the engine then keeps it
    // from reaching later tests.
    services->CloseFrmStatusActivity();
    model::useEngine(nullptr);
}
