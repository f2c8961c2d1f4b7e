// The attached files panel on document windows over a small database, two windows of the same
// user side by side: what each lists, adds, stamps, removes and leaves behind when it closes; the
// read-only window, the copy to a new record, the keys of the grid, a failed save, and opening a
// file through a recording opener.
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "PanelWindowFixture.h"
#include "generation/ui/DialogSteps.h"
#include "host/WindowServices.h"
#include "host/frmMain.h"
#include "panels/ui/ucModuleFiles.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using panelstest::PanelWindowFixture;

// A document window of module 21: the members the panel reads, its list of staged files, and an
// editor that creates a new record's row when the window saves.
class FilesWindow : public document::frmMain, public ui::FormWindow {
public:
    QWidget widget;
    // Child of `widget`, which is declared first and so already exists here. Qt deletes the stack
    // and the panels on it together with `widget`, so nothing in these tests deletes them by hand.
    QStackedWidget* stack = new QStackedWidget(&widget);
    // The method is const, so `widget` is const inside it, while the interface wants a mutable
    // pointer. The cast is valid because the windows themselves are created non-const.
    QWidget* formWidget() const override { return const_cast<QWidget*>(&widget); }
};

class FilesEditor : public ui::PanelBase {
public:
    explicit FilesEditor(FilesWindow& w) : ui::PanelBase(QStringLiteral("ucGeneral"), QStringLiteral("1")), w_(w) {}
    void SaveData() override {
        // A record that already has a key needs no row. Only a window with ID 0 gets one, and the
        // key must be in the window before the files panel saves, because that panel stamps its
        // staged rows with it.
        if (w_.ID != 0) return;
        engine::DataLayer& db = model::dataLayer();
        db.ExecuteNonQuery("INSERT INTO docDocument (ModuleID, Title) VALUES (21, 'nuevo')");
        // Read straight after the insert: another insert on the same connection would replace the
        // value.
        w_.ID = static_cast<std::int32_t>(db.lastInsertId());
    }

private:
    // A plain reference is enough, since the editor sits on the window's own stack and is
    // destroyed with `widget`, a member of that window.
    FilesWindow& w_;
};

class ModuleFilesPanel : public PanelWindowFixture {
protected:
    struct Open {
        std::shared_ptr<FilesWindow> window;
        // Owned by the window's stack, not by this struct; it stays valid as long as the window
        // lives.
        panels::ucModuleFiles* panel = nullptr;
    };
    std::int32_t r1 = 0, r2 = 0;
    // Keeps each opened window alive until TearDown, even when the test's own `Open` has gone out
    // of scope, so that its panels can still be told to let go.
    std::vector<std::shared_ptr<FilesWindow>> opened;

    void SetUp() override {
        PanelWindowFixture::SetUp();
        r1 = addDocument("uno");
        r2 = addDocument("dos");
        // r1 gets two files, one of them on item 5. The panel lists both, so a window on r1 starts
        // with "r1.pdf,r1-partida.pdf". The file of r2 is there to show that other records stay
        // out.
        attach(21, r1, "r1.pdf");
        attach(21, r1, "r1-partida.pdf", 5);
        attach(21, r2, "r2.pdf");
        attach(0, 0, "ajeno.pdf");  // staged by a window of this user that is gone
        // A staged row of user 2. Together with the row above it covers both ways of mistaking a
        // foreign 0/0 row for one's own: same user but another window, and another user.
        attach(0, 0, "otro-usuario.pdf", 0, 2);
    }
    void TearDown() override {
        // The base class releases only its own `window`. The panels of the windows opened here
        // hold theirs in `Frm`, a cycle that would keep them alive, so it is broken before the
        // engine is taken down.
        for (const auto& w : opened) letGoOfWindow(w->widget);
        PanelWindowFixture::TearDown();
    }
    // Writes the row directly, past any panel, so no window has it in its StagedModuleFileIDs.
    // Module 0 with record 0 is how a staged file looks in the table; the defaults give a file of
    // user 1 on no particular item.
    std::int32_t attach(std::int32_t module, std::int32_t id, const char* name, std::int32_t item = 0,
                        std::int32_t user = 1) {
        db->ExecuteNonQuery(
            "INSERT INTO engModuleFile (ModuleID, ID, ItemID, FileName, FilePath, Description, CreatedBy) VALUES (?, "
            "?, "
            "?, ?, '/datos/', 'desc', ?)",
            {rt::Variant(module), rt::Variant(id), rt::Variant(item), rt::Variant(name), rt::Variant(user)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    Open open(std::int32_t id, bool allowEdit = true) {
        Open o;
        o.window = std::make_shared<FilesWindow>();
        FilesWindow& w = *o.window;
        w.setModuleID(21);
        w.ID = id;
        w.AllowEdit = allowEdit;
        w.TableName = "docDocument";
        w.PrimaryKey = "DocumentID";
        auto* editor = new FilesEditor(w);
        w.stack->addWidget(editor);
        // Set by hand because the editor is never shown through ShowPanel, unlike the files panel
        // below.
        editor->DataLoaded = true;
        o.panel = new panels::ucModuleFiles;
        w.stack->addWidget(o.panel);
        // The services get the panel by name, so it has to be on the stack first. The window's ID
        // and AllowEdit are set earlier still, because the panel takes its list and its lock from
        // them.
        services->ShowPanel(rt::Variant(rt::ObjectRef(o.window)), "ucModuleFiles");
        opened.push_back(o.window);
        return o;
    }
    // The fixture's save() works on its single window; this one takes whichever window the test
    // names. An exception becomes its description, so "" means success and a test can compare or
    // search the text.
    std::string saveWindow(const Open& o) {
        try {
            services->Save(rt::Variant(rt::ObjectRef(o.window)));
        } catch (const std::exception& e) {
            return rt::describe(e);
        }
        return {};
    }
    static std::string listed(const Open& o) {
        std::string out;
        // Grid rows count from 1 up to and including ItemCount(), and column 5 holds the file
        // name. An empty grid gives "".
        for (int row = 1; row <= o.panel->jgdItems->ItemCount(); ++row)
            out += (row > 1 ? "," : "") + rt::CStr(o.panel->jgdItems->value(row, 5));
        return out;
    }
    // Every row of the table: name, then module and record.
    std::string table() {
        // The inner SELECT sorts first so that GROUP_CONCAT joins the names in a steady order.
        // Over an empty table it yields NULL, which the return below turns into "".
        const rt::Variant v = db->ExecuteScalar(
            "SELECT GROUP_CONCAT(FileName || ':' || ModuleID || '/' || ID, ',') FROM (SELECT * FROM engModuleFile "
            "ORDER "
            "BY FileName)");
        return v.isNull() ? std::string() : rt::CStr(v);
    }
    // Where a file stands, as module and record: "0/0" while it is staged, "21/" and the key once
    // a save has stamped it, and "Null" (the text value() gives for no result) when its row is
    // gone.
    std::string at(const char* name) {
        return value("SELECT ModuleID || '/' || ID FROM engModuleFile WHERE FileName = ?", {rt::Variant(name)});
    }
    // Runs `act` with a scripted user answering the file dialog with these steps and the questions
    // with these answers; what a person would have seen.
    template <class F>
    std::string scripted(const std::vector<std::string>& steps, std::vector<ui::ScriptedUser::Answer> answers, F act) {
        // The order of the three locals matters: the user writes into `out`, and `scoped` refers
        // to the user, so they are destroyed in reverse. The transcript is taken while all three
        // are still alive.
        std::ostringstream out;
        ui::ScriptedUser user(out);
        addDialogSteps(user, "frmModuleFile", steps);
        for (auto a : answers) user.addAnswer(a);
        ui::ScopedScriptedUser scoped(user);
        act();
        return out.str();
    }
    void add(const Open& o, const std::string& path) {
        // The dialog takes one whole path, and the panel stores folder and name apart:
        // "/datos/a.pdf" is afterwards listed and looked up as "a.pdf". The transcript is dropped,
        // as the callers check the list and the table.
        scripted({"txtFile=" + path, "txtDescription=nuevo", "!cmdOK"}, {}, [&] { o.panel->AddNewModuleFile(); });
    }
};

// Both windows belong to user 1, and both staged rows read 0/0 in the table, so the table alone
// cannot tell them apart. What separates them is each window's StagedModuleFileIDs, and this test
// follows that list through adding, saving and closing.
TEST_F(ModuleFilesPanel, TwoWindowsOfOneUserListStampAndLeaveBehindOnlyTheirOwnFiles) {
    Open first = open(r1);
    Open second = open(0);
    EXPECT_EQ(listed(first), "r1.pdf,r1-partida.pdf");
    EXPECT_EQ(listed(second), "");
    add(first, "/datos/a.pdf");
    add(second, "/datos/b.pdf");
    EXPECT_EQ(listed(first), "r1.pdf,r1-partida.pdf,a.pdf");
    EXPECT_EQ(listed(second), "b.pdf");
    // Only a.pdf counts as staged: neither the two files r1 already had nor ajeno.pdf, which has
    // the same user and the same 0/0, may enter the list.
    EXPECT_EQ(first.window->StagedModuleFileIDs.size(), 1u);
    EXPECT_EQ(at("a.pdf"), "0/0");
    EXPECT_TRUE(first.panel->DataHasChanged());

    // The second window starts with ID 0, so the save first creates its record and then stamps
    // b.pdf with the new key. A save that stamped every 0/0 row of the user would take a.pdf and
    // ajeno.pdf along.
    ASSERT_EQ(saveWindow(second), "");
    EXPECT_EQ(at("b.pdf"), "21/" + std::to_string(second.window->ID));
    EXPECT_EQ(at("a.pdf"), "0/0");
    EXPECT_EQ(at("ajeno.pdf"), "0/0");
    EXPECT_EQ(listed(second), "b.pdf");

    // The first window closes without saving: its own staged file goes, nobody else's.
    document::DeleteUnsavedModuleFiles(first.window->StagedModuleFileIDs);
    // Six rows remain and a.pdf is gone. The names are in byte order, where '-' comes before '.',
    // so r1-partida.pdf stands ahead of r1.pdf.
    EXPECT_EQ(table(), "ajeno.pdf:0/0,b.pdf:21/" + std::to_string(second.window->ID) +
                           ",otro-usuario.pdf:0/0,r1-partida.pdf:21/" + std::to_string(r1) + ",r1.pdf:21/" +
                           std::to_string(r1) + ",r2.pdf:21/" + std::to_string(r2));
}

TEST_F(ModuleFilesPanel, AnUnchangedListWritesNothingAtTheSave) {
    Open o = open(r1);
    // The two triggers abort on any row that is updated or deleted, even when the new values equal
    // the old ones. So the empty result of the save proves that no row was touched, which
    // comparing the table before and after could not show.
    db->ExecuteNonQuery(
        "CREATE TRIGGER files_untouched BEFORE UPDATE ON engModuleFile BEGIN SELECT RAISE(ABORT, 'escrito'); END");
    db->ExecuteNonQuery(
        "CREATE TRIGGER files_kept BEFORE DELETE ON engModuleFile BEGIN SELECT RAISE(ABORT, 'borrado'); END");
    EXPECT_EQ(saveWindow(o), "");
    EXPECT_FALSE(o.window->DataHasChanged);
}

TEST_F(ModuleFilesPanel, ARemovedFileStaysOutUntilTheSaveDeletesItAndStaysWhenTheWindowClosesUnsaved) {
    Open o = open(r1);
    // Row 1 is r1.pdf. The commands work on the selected row, so each step selects it explicitly
    // instead of relying on what the previous one left.
    o.panel->jgdItems->setRow(1);
    std::string seen = scripted({}, {ui::ScriptedUser::Answer::No}, [&] { o.panel->DeleteModuleFile(); });
    EXPECT_NE(seen.find("Documento: ¿Está seguro de eliminar  el registro seleccionado?"), std::string::npos) << seen;
    EXPECT_EQ(listed(o), "r1.pdf,r1-partida.pdf");
    o.panel->jgdItems->setRow(1);
    scripted({}, {ui::ScriptedUser::Answer::Yes}, [&] { o.panel->DeleteModuleFile(); });
    EXPECT_EQ(listed(o), "r1-partida.pdf");
    add(o, "/datos/c.pdf");
    EXPECT_EQ(listed(o), "r1-partida.pdf,c.pdf");  // the removed file does not come back
    // Removing only takes the file off this window's list; the row keeps its module and record
    // until the save deletes it.
    EXPECT_EQ(at("r1.pdf"), "21/" + std::to_string(r1));

    // Closing unsaved: the removed file keeps its row, the staged one goes.
    Open other = open(r1);
    // The second window on r1 still finds r1.pdf in row 1, because the removal in `o` is known to
    // `o` alone and the table has not changed yet.
    other.panel->jgdItems->setRow(1);
    scripted({}, {ui::ScriptedUser::Answer::Yes}, [&] { other.panel->DeleteModuleFile(); });
    // The cleanup gets the staged ids only. A file that was removed in the panel belongs to the
    // record, so closing without a save must leave it there.
    document::DeleteUnsavedModuleFiles(other.window->StagedModuleFileIDs);
    EXPECT_EQ(at("r1.pdf"), "21/" + std::to_string(r1));

    ASSERT_EQ(saveWindow(o), "");
    EXPECT_EQ(at("r1.pdf"), "Null");
    EXPECT_EQ(at("c.pdf"), "21/" + std::to_string(r1));
    EXPECT_FALSE(o.panel->DataHasChanged());
    ASSERT_EQ(saveWindow(o), "");  // the removal list was emptied with the save
}

TEST_F(ModuleFilesPanel, AReadOnlyWindowRefusesEditAndDelete) {
    Open o = open(r1, false);
    o.panel->jgdItems->setRow(1);
    // Both commands get a full script, the dialog steps for an edit and a Yes for a delete. A
    // command that ignored the lock would therefore carry its change through and be caught by the
    // checks on the list and the table.
    for (auto command : {&panels::ucModuleFiles::EditModuleFile, &panels::ucModuleFiles::DeleteModuleFile}) {
        const std::string seen = scripted({"txtDescription=cambiada", "!cmdOK"}, {ui::ScriptedUser::Answer::Yes},
                                          [&] { (o.panel->*command)(); });
        EXPECT_NE(seen.find("solo lectura"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("[frmModuleFile] opened"), std::string::npos) << seen;
    }
    EXPECT_EQ(listed(o), "r1.pdf,r1-partida.pdf");
    EXPECT_EQ(value("SELECT Description FROM engModuleFile WHERE FileName = 'r1.pdf'"), "desc");
    // A refused delete must not leave the file marked for removal either: the save goes through
    // and r1.pdf is still on its record.
    ASSERT_EQ(saveWindow(o), "");
    EXPECT_EQ(at("r1.pdf"), "21/" + std::to_string(r1));
}

TEST_F(ModuleFilesPanel, ACopyLeavesTheSourcesFilesOnTheSource) {
    Open o = open(r1);
    add(o, "/datos/d.pdf");
    ASSERT_EQ(saveWindow(o), "");
    EXPECT_EQ(at("d.pdf"), "21/" + std::to_string(r1));
    // The dispatcher's copy: saved, then the window holds a new record.
    o.window->CopyOfID = r1;
    // These assignments do by hand what the copy does to the window. With ID 0 the panel has no
    // record to list, so UnlockFields leaves an empty list, although the files of r1 were on it a
    // moment ago.
    o.window->ID = 0;
    o.panel->UnlockFields();
    EXPECT_EQ(listed(o), "");
    add(o, "/datos/e.pdf");
    ASSERT_EQ(saveWindow(o), "");
    const std::int32_t copy = o.window->ID;
    // A key above r2 shows that the save created a new record. It holds e.pdf alone, while r1
    // keeps three files: the two from SetUp and d.pdf.
    ASSERT_GT(copy, r2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleFile WHERE ModuleID = 21 AND ID = ?", {rt::Variant(copy)}), 1);
    EXPECT_EQ(at("e.pdf"), "21/" + std::to_string(copy));
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleFile WHERE ModuleID = 21 AND ID = ?", {rt::Variant(r1)}), 3);
}

TEST_F(ModuleFilesPanel, EnterEditsInsertAddsAndTheDeleteKeyAsksFirst) {
    Open o = open(r1);
    o.panel->jgdItems->setRow(1);
    o.panel->jgdItems->setFocus();
    std::string seen = scripted({"txtFile=/otra/carpeta/r1-v2.pdf", "!cmdOK"}, {},
                                [&] { QTest::keyClick(o.panel->jgdItems, Qt::Key_Return); });
    // The path typed in the dialog is split at its last folder, and joining the two columns gives
    // it back. An edit of a file the record already has is written when the dialog closes, while
    // the file added with Insert below waits as 0/0 for a save.
    EXPECT_EQ(value("SELECT FilePath || FileName FROM engModuleFile WHERE FileName LIKE 'r1-v2%'"),
              "/otra/carpeta/r1-v2.pdf");
    EXPECT_EQ(at("r1-v2.pdf"), "21/" + std::to_string(r1));  // rewritten at once, still the record's
    scripted({"txtFile=/datos/f.pdf", "!cmdOK"}, {}, [&] { QTest::keyClick(o.panel->jgdItems, Qt::Key_Insert); });
    EXPECT_EQ(at("f.pdf"), "0/0");
    o.panel->jgdItems->setRow(1);
    seen = scripted({}, {ui::ScriptedUser::Answer::No}, [&] { QTest::keyClick(o.panel->jgdItems, Qt::Key_Delete); });
    EXPECT_NE(seen.find("eliminar  el registro"), std::string::npos) << seen;
    // Three rows are left after the No: the renamed r1-v2.pdf, r1-partida.pdf and the staged
    // f.pdf.
    EXPECT_EQ(o.panel->jgdItems->ItemCount(), 3);
    EXPECT_TRUE(o.panel->FileSelected());
}

TEST_F(ModuleFilesPanel, AnEditedFileShowsItsFolderAndNameJoined) {
    Open o = open(r1);
    o.panel->jgdItems->setRow(1);
    // The only step prints the path field. With no step that presses OK the dialog ends as
    // cancelled, so the test reads what the dialog was filled with and changes nothing.
    ui::ScriptedUser::DialogStep print{ui::ScriptedUser::DialogStep::Kind::Print,
                                       *ui::parseControlName("frmModuleFile.txtFile"), ""};
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep(print);
    {
        ui::ScopedScriptedUser scoped(user);
        o.panel->EditModuleFile();
    }
    EXPECT_NE(out.str().find("frmModuleFile.txtFile=/datos/r1.pdf"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("closed: cancelled"), std::string::npos) << out.str();
}

// Stamping is an UPDATE, so the trigger makes the save fail just there. The file has to stay
// staged and the panel changed; if the failed save had emptied the staged list, the next one would
// succeed and leave g.pdf at 0/0.
TEST_F(ModuleFilesPanel, AFailedSaveKeepsTheStagedFileStagedAndTheNextSaveStampsIt) {
    Open o = open(r1);
    add(o, "/datos/g.pdf");
    db->ExecuteNonQuery(
        "CREATE TRIGGER files_refused BEFORE UPDATE ON engModuleFile BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    EXPECT_NE(saveWindow(o), "");
    EXPECT_EQ(at("g.pdf"), "0/0");
    EXPECT_TRUE(o.panel->DataHasChanged());
    db->ExecuteNonQuery("DROP TRIGGER files_refused");
    ASSERT_EQ(saveWindow(o), "");
    EXPECT_EQ(at("g.pdf"), "21/" + std::to_string(r1));
}

TEST_F(ModuleFilesPanel, OpeningHandsTheWholeStoredPathToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(dir.path().toStdString());
    const fs::path record = base / "abierto.txt";
    // The shell takes the argument after the script as $0, here the record file, and the path the
    // opener appends as $1. A path split at its spaces would leave only its first piece in $1.
    // printf '%s' writes it unaltered and without a line break.
    ui::setDesktopOpener({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$0\"", record.string()});
    const fs::path previous = fs::current_path();
    // The stored folders are relative, so they resolve against the current directory. That setting
    // belongs to the whole process, which is why the old one is put back at the end.
    fs::current_path(base);
    struct Case {
        const char* folder;  // stored FilePath
        const char* name;
        bool made;           // the file exists as a regular file
        const char* opened;  // below base; "" when nothing is opened
        const char* message;
    };
    fs::create_directories(base / "con espacios 'y' \"comillas\"");
    fs::create_directories(base / "-guion");
    fs::create_directories(base / "una carpeta");
    // The first two names would break if the path went through a shell unquoted or were taken for
    // an option. The last two must open nothing: one is a folder, the other does not exist, and
    // each has its own message.
    const Case cases[] = {
        {"con espacios 'y' \"comillas\"/", "a b.pdf", true, "con espacios 'y' \"comillas\"/a b.pdf", ""},
        {"-guion/", "-x.pdf", true, "-guion/-x.pdf", ""},
        {"", "una carpeta", false, "", "no es un archivo"},
        {"-guion/", "falta.pdf", false, "", "No se encontró el archivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the record of the previous case would count as this one's. Removing a file
        // that is not there is no error here.
        fs::remove(record);
        // Leaves the case's file as the only one, so that it is certain to be row 1.
        db->ExecuteNonQuery("DELETE FROM engModuleFile");
        const std::string folder = c.folder;
        if (c.made) std::ofstream(base / c.folder / c.name) << "x";
        db->ExecuteNonQuery(
            "INSERT INTO engModuleFile (ModuleID, ID, ItemID, FileName, FilePath, CreatedBy) VALUES "
            "(21, ?, 0, ?, ?, 1)",
            {rt::Variant(r1), rt::Variant(c.name), rt::Variant(folder)});
        Open o = open(r1);
        o.panel->jgdItems->setRow(1);
        messages.clear();
        o.panel->OpenFile();
        if (c.opened[0]) {
            // The opener is another process: its record is there once it holds the path.
            const auto written = [&] {
                // The redirection creates the file before printf fills it, so existence is not
                // enough and the size is checked too. The loop below gives up after 500 waits of
                // 20 ms, about ten seconds.
                std::error_code ec;
                return fs::exists(record) && fs::file_size(record, ec) > 0 && !ec;
            };
            for (int i = 0; i < 500 && !written(); ++i) QThread::msleep(20);
            std::ifstream in(record);
            const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The opener gets the full path, although the stored folder is relative to the current
            // directory.
            EXPECT_EQ(got, (base / c.opened).string());
            EXPECT_EQ(messages.count(), 0u);
        } else {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_NE(messages.last().text.find(c.message), std::string::npos) << messages.last().text;
            EXPECT_EQ(messages.last().title, "Archivos");
            // Gives an opener that was started by mistake time to leave its record before the test
            // looks for one.
            QThread::msleep(100);
            EXPECT_FALSE(fs::exists(record));
        }
    }
    fs::current_path(previous);
    ui::setDesktopOpener({});
}

}  // namespace
