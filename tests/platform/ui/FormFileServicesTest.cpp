// File services and the progress window of the engine's form services.
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

using rt::Variant;

namespace {

// Checks filter conversion, the open-file helpers, the desktop opener and the progress window. The
// chooser and the opener are replaceable hooks: a test installs its own, calls the service and
// hands back an empty value at the end, so the replacement does not reach later tests. The
// progress window is driven through the engine by method name, as form code would do it, and then
// inspected as a widget through the installed services.
TEST(FileFilter, WindowsFilterTextsBecomeQtFilters) {
    // The patterns come from the part after the bar, not from the label: the Excel label says
    // "*xlsx", yet the result holds "*.xlsx". Semicolons between patterns become spaces, a
    // trailing one is dropped, and separate filters are joined with ";;".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Archivos XML (*.xml)|*.xml", "Archivos XML (*.xml)"},
        {"MS Excel (*.xls; *xlsx)|*.xls; *.xlsx", "MS Excel (*.xls *.xlsx)"},
        {"Archivo texto (*.csv)|*.csv;|Archivo texto (*.csv)|*.csv;", "Archivo texto (*.csv);;Archivo texto (*.csv)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::qtFileFilter(c.in).toStdString(), c.out) << c.in;
}

TEST(FileDialog, ChosenFilesAsTheCallersReadThem) {
    // The filter arrives here already converted, and the multi flag decides whether one path or
    // two come back.
    ui::setOpenFileChooser([](const QString&, const QString&, const QString& filter, bool multi) {
        EXPECT_EQ(filter, "Archivos XML (*.xml)");
        return multi ? QStringList{"/datos/xml/a.xml", "/datos/xml/b.xml"} : QStringList{"/datos/xml/a.xml"};
    });
    EXPECT_EQ(ui::CmdlgShowOpen("Abrir", "", "Archivos XML (*.xml)|*.xml"), "/datos/xml/a.xml");
    // A multiple choice comes back as one string holding folder and names; it is read only through
    // the GetMultipleFiles helpers, so its layout stays their concern.
    const std::string many = ui::CmdlgShowOpen("Abrir", "", "Archivos XML (*.xml)|*.xml", true);
    EXPECT_EQ(ui::GetMultipleFilesPath(many), "/datos/xml");
    EXPECT_EQ(ui::GetMultipleFilesCount(many), 2);
    // Items count from 1, and an index past the count gives an empty string instead of an error.
    EXPECT_EQ(ui::GetMultipleFilesItem(many, 2), "b.xml");
    EXPECT_EQ(ui::GetMultipleFilesItem(many, 3), "");
    ui::setOpenFileChooser([](const QString&, const QString&, const QString&, bool) { return QStringList{}; });
    EXPECT_EQ(ui::CmdlgShowOpen("Abrir", "", "Archivos XML (*.xml)|*.xml"), "");  // cancelled
    ui::setOpenFileChooser({});

    // Both separators are understood. GetPath keeps the trailing separator, unlike
    // GetMultipleFilesPath above, and a bare name has an empty path.
    EXPECT_EQ(ui::GetFileName("C:\\XMLRecibidos\\f.xml"), "f.xml");
    EXPECT_EQ(ui::GetPath("C:\\XMLRecibidos\\f.xml"), "C:\\XMLRecibidos\\");
    EXPECT_EQ(ui::GetPath("/srv/xml/f.xml"), "/srv/xml/");
    EXPECT_EQ(ui::GetPath("f.xml"), "");
}

TEST(DesktopOpener, OpensAnExistingFileWithAnArgumentVectorAndRefusesAMissingOne) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("opened");
    // The space and the semicolon would split this name if it were ever pasted into a shell
    // command line.
    const QString file = dir.filePath("factura 1; rm -rf x.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The opener receives the file name as one argument, whatever characters it holds.
    // The marker appears whole (written aside, then renamed); the opener is a process of its own,
    // which on busy cores may take seconds to start.
    ui::setDesktopOpener(
        {"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0\"", marker.toStdString()});
    // In the script $0 is the marker and $1 is the file, which the service must append as the last
    // argument. The verb is accepted in either case.
    ui::RunShellExecute("OPEN", file.toStdString());
    // Waits at most 1500 × 20 ms = 30 s and stops as soon as the marker exists; on a timeout the
    // open below fails the test.
    for (int i = 0; i < 1500 && !QFile::exists(marker); ++i) QThread::msleep(20);
    QFile out(marker);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), file);
    try {
        ui::RunShellExecute("open", dir.filePath("no-existe.pdf").toStdString());
        FAIL() << "a missing file must raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    ui::setDesktopOpener({});
}

TEST(ProgressWindow, CancelReachesTheCallerThroughItsFlagAndClosingTwiceIsHarmless) {
    auto db = engine::DataLayer::open(":memory:");
    auto eng = engine::Engine::create(db);
    auto services = ui::installFormServices(*eng);
    Variant engine{rt::ObjectRef(eng)};
    rt::callMethod(engine, "CloseFrmStatusActivity");  // none open
    rt::callMethod(engine, "ShowFrmStatusActivity",
                   {Variant("Timbrado"), Variant("Procesando"), Variant(10), Variant(true)});
    ui::ProgressWindow* w = services->progressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // Kept in a named variable because the third argument is an output: the service writes the
    // cancel state back into it.
    rt::Args args{Variant("Documento 1"), Variant(25), Variant(false)};
    engine.obj()->invoke("UpdateStatusActivity", rt::CallKind::Method, args);
    EXPECT_EQ(w->bar()->value(), 10);  // clamped to the maximum
    EXPECT_FALSE(rt::CBool(args[2]));
    // The click alone does not change args; the caller learns of it at its next update call.
    w->cancelButton()->click();
    engine.obj()->invoke("UpdateStatusActivity", rt::CallKind::Method, args);
    EXPECT_TRUE(rt::CBool(args[2]));
    // Opened again while open: a new maximum, the cancel stays.
    rt::callMethod(engine, "ShowFrmStatusActivity", {Variant("Timbrado"), Variant("Otra vuelta"), Variant(50)});
    // The same window is reused, and since the second call leaves out the fourth argument, its
    // cancel button is hidden.
    EXPECT_EQ(services->progressWindow(), w);
    EXPECT_EQ(w->bar()->maximum(), 50);
    EXPECT_FALSE(w->cancelButton()->isVisible());
    rt::callMethod(engine, "CloseFrmStatusActivity");
    rt::callMethod(engine, "CloseFrmStatusActivity");
    EXPECT_EQ(services->progressWindow(), nullptr);
}

}  // namespace
