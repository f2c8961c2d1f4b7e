// The document window a person sees fits an office screen: every demo module's window opens at
// its designed size, no wider than a 1,366-pixel screen, with the totals box and every control
// inside the window and inside the box that holds it; narrowed to 1,024 pixels it still shows
// the totals. The ribbon folds its groups rather than widen the window.
//
// With DOCUMENT_WINDOW_SHOTS=FOLDER the windows are also drawn there as PNG files.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollArea>
#include <QToolButton>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SuiteProcess.h"
#include "app/ModuleHost.h"
#include "app/SpanishTranslations.h"
#include "app/SuiteWindow.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Ribbon.h"

using namespace suitetest;

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kNarrowWidth = 1024;
// The window's designed size: 13,635 by 9,495 twips at 15 twips a pixel.
constexpr int kDesignedWidth = 909;

struct WindowCase {
    std::int32_t module = 0;
    std::int32_t document = 0;  // 0: a new document
};

// A live document of every module that has one, and a new one of the modules a clerk types in.
std::vector<WindowCase> demoWindows(engine::Engine& eng) {
    std::vector<WindowCase> out;
    engine::DataLayer& db = eng.db();
    engine::RecordsetRef docs = db.GetRecordset(
        "SELECT ModuleID, Min(DocumentID) AS DocumentID FROM docDocument WHERE DeletedOn Is Null AND CancelledOn Is "
        "Null GROUP BY ModuleID ORDER BY ModuleID");
    for (; !docs->eof(); docs->MoveNext())
        out.push_back({static_cast<std::int32_t>(engine::toNumber(docs->value("ModuleID"))),
                       static_cast<std::int32_t>(engine::toNumber(docs->value("DocumentID")))});
    db.Dispose(docs);
    for (std::int32_t typed : {21, 158, 183}) out.push_back({typed, 0});
    return out;
}

// The rectangle of w in the window's coordinates.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Widgets that may lie beyond their parent by design: the contents of a scrolled area (a grid's
// cells, a scrolled row), and Qt's own parts of a control.
bool scrolledOrInternal(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return w->objectName().isEmpty() || w->objectName().startsWith("qt_");
}

// Every named control shown lies inside its parent; the names of those that do not.
std::vector<std::string> controlsOutside(QWidget* window) {
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || scrolledOrInternal(w)) continue;
        QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            out.push_back(w->objectName().toStdString() + " " + std::to_string(w->x()) + "," + std::to_string(w->y()) +
                          " " + std::to_string(w->width()) + "x" + std::to_string(w->height()) + " in " +
                          parent->objectName().toStdString() + " " + std::to_string(parent->width()) + "x" +
                          std::to_string(parent->height()));
    }
    return out;
}

void expectTotalsShown(QWidget* window) {
    auto* totals = window->findChild<QWidget*>("picTotals");
    ASSERT_NE(totals, nullptr);
    EXPECT_TRUE(totals->isVisibleTo(window));
    const QRect r = inWindow(totals);
    EXPECT_TRUE(window->rect().contains(r))
        << "totals at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in a window of "
        << window->width() << "x" << window->height();
}

void drawTo(QWidget* window, const std::string& name) {
    const char* folder = std::getenv("DOCUMENT_WINDOW_SHOTS");
    if (!folder || !*folder) return;
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    window->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"), "PNG");
}

}  // namespace

TEST(DocumentWindowFit, EveryDemoWindowFitsAnOfficeScreenAndShowsItsTotals) {
    ASSERT_TRUE(installSpanishTranslations(*QCoreApplication::instance()));
    ScratchFolder work("fit");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto eng = suite::openSuiteEngine(db.string());
    ui::installFormServices(*eng);
    // Nobody answers off screen: a message is recorded and a question answered No.
    ui::MessageRecorder told;
    ui::ScopedMessageService quiet(told);

    const std::vector<WindowCase> cases = demoWindows(*eng);
    std::set<std::int32_t> modules;
    for (const WindowCase& c : cases) modules.insert(c.module);
    for (std::int32_t m : {20, 21, 22, 23, 31, 158, 183}) EXPECT_TRUE(modules.count(m)) << m;

    for (const WindowCase& c : cases) {
        const std::string name =
            "module" + std::to_string(c.module) + (c.document ? "_doc" + std::to_string(c.document) : "_new");
        SCOPED_TRACE(name);
        suite::SuiteWindow list(eng);
        ASSERT_TRUE(list.selectModule(c.module));
        const QWidgetList before = QApplication::topLevelWidgets();
        if (c.document)
            list.listWindow()->openRecord(c.document);
        else
            list.listWindow()->newRecord();
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->objectName() == "frmMain" && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();

        EXPECT_LE(window->width(), kScreenWidth);
        EXPECT_EQ(window->width(), kDesignedWidth);
        EXPECT_LE(window->minimumSizeHint().width(), kNarrowWidth);
        expectTotalsShown(window);
        const std::vector<std::string> outside = controlsOutside(window);
        EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
        drawTo(window, name);

        window->resize(kNarrowWidth, window->height());
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(window->width(), kNarrowWidth);
        expectTotalsShown(window);

        window->resize(kScreenWidth, kScreenHeight);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        expectTotalsShown(window);
        EXPECT_TRUE(controlsOutside(window).empty()) << ::testing::PrintToString(controlsOutside(window));
        drawTo(window, name + "_1366x768");

        EXPECT_EQ(told.count(), 0u) << told.last().text;
        told.clear();
        window->close();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
}
