/*
 * Lists the files attached to the window's record and lets the user add, edit, delete and open
 * them. files_ holds the list and carries out the changes, while the grid is unbound and asks for
 * its cells through cellValue, so showRows must follow every change to the list. Keys,
 * double-clicks and the members published by extraMembers lead to the same methods, which run
 * inside command() to turn a failure into a message. A save writes only if cadena() differs from
 * the snapshot, and its outcome is passed on to files_.
 */
#include "panels/ui/ucModuleFiles.h"

#include <QLabel>
#include <exception>

#include "host/frmMain.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "panels/ui/frmModuleFile.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

namespace {

constexpr const char* kModuleFilesPanelName = "ucModuleFiles";
constexpr const char* kModuleFilesTitle = "Archivos";

struct ModuleFilesColumn {
    const char* key;
    const char* caption;
    bool shown;
    int widthTwips;
};

// The nine columns of engModuleFile in the table's order.
constexpr ModuleFilesColumn kModuleFilesColumns[] = {
    {"ModuleFileID", "ModuleFileID", false, 600},
    {"ModuleID", "ModuleID", false, 600},
    {"ID", "ID", false, 600},
    {"ItemID", "ItemID", false, 600},
    {"FileName", "Archivo", true, 2700},
    {"FilePath", "Ruta", true, 4200},
    {"Description", "Descripción", true, 3600},
    {"CreatedOn", "CreatedOn", false, 1200},
    {"CreatedBy", "CreatedBy", false, 600},
};

}  // namespace

ucModuleFiles::ucModuleFiles(QWidget* parent)
    : SidePanel(QString::fromLatin1(kModuleFilesPanelName), QStringLiteral("14"),
                QString::fromLatin1(kModuleFilesTitle), parent) {
    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    jgdItems->setRowHeaders(true);
    // Cells are read-only because a file is edited in a dialog; setCellValue refuses writes for
    // the same reason.
    jgdItems->setAllowEdit(false);
    jgdItems->setAllowDelete(true);
    for (const ModuleFilesColumn& c : kModuleFilesColumns) {
        ui::GridColumn& col =
            jgdItems->addColumn(QString::fromUtf8(c.caption), QString::fromLatin1(c.key), ui::GridEditType::None);
        col.DataField = col.Key();
        col.setVisible(c.shown);
        col.setWidthTwips(c.widthTwips);
    }
    jgdItems->setRowSource(this);
    picTitle->setGeometry(0, 0, ui::twipsToPixels(11860), ui::twipsToPixels(375));
    jgdItems->setGeometry(ui::twipsToPixels(120), ui::twipsToPixels(480), ui::twipsToPixels(11520),
                          ui::twipsToPixels(4850));
    resize(ui::twipsToPixels(11760), ui::twipsToPixels(5490));

    connect(jgdItems, &ui::UnboundGrid::DblClick, this, [this] { EditModuleFile(); });
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. key arrives by
    // reference and is zeroed once the command has run, so that the grid does not act on it as
    // well.
    connect(jgdItems, &ui::UnboundGrid::KeyDown, this, [this](int& key, int) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditModuleFile();
            key = 0;
        } else if (key == Qt::Key_Insert) {
            AddNewModuleFile();
            key = 0;
        }
    });
    // The grid's own deletion is always cancelled. The row goes away only when DeleteModuleFile
    // has changed the list and showRows fetches it again.
    connect(jgdItems, &ui::UnboundGrid::BeforeDelete, this, [this](bool& cancel) {
        cancel = true;
        DeleteModuleFile();
    });
}

// Asked of the window at each use instead of being kept, so it follows the window's current
// module.
std::int32_t ucModuleFiles::windowModule() const { return rt::CLng(windowMember("ModuleID")); }

template <class F>
void ucModuleFiles::command(const char* title, F f) {
    // Commands are started from Qt signals too, and an exception must not travel through Qt's
    // signal delivery.
    try {
        f();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), title);
    }
}

std::string ucModuleFiles::cadena() { return files_.snapshot(); }

// Sets the new count before refetching, as the grid cannot know that files_ changed. If the grid
// stood on row 5 and 4 files are left, it goes to row 1; with an empty list the current row is not
// touched.
void ucModuleFiles::showRows() {
    const int rows = files_.ModuleFiles.Count();
    jgdItems->setItemCount(rows);
    jgdItems->refetch();
    // As the grid shows a list it was given: on its first row unless it stands on one.
    if (rows > 0 && (jgdItems->Row() < 1 || jgdItems->Row() > rows)) jgdItems->setRow(1);
}

void ucModuleFiles::RefreshFileList() {
    // The window keeps the keys of the files it staged; its close removes those left unsaved.
    if (auto* w = dynamic_cast<document::frmMain*>(Frm.get())) files_.useStagedList(&w->StagedModuleFileIDs);
    // Comes after useStagedList, so that the refresh can take the window's staged files into
    // account. A window that is not a frmMain has no such list to give.
    files_.refresh(windowModule(), window().ID);
    showRows();
}

void ucModuleFiles::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    RefreshFileList();
    lockWhenReadOnly();
    // Taken after the refresh, because SaveData compares against it to decide whether there is
    // anything to write.
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucModuleFiles::ClearData() {
    files_.clear();
    showRows();
    SidePanel::ClearData();
}

void ucModuleFiles::UnlockFields() {
    SidePanel::UnlockFields();
    const PanelWindow w = window();
    // Goes on only for a fresh copy. Copying record 12 gives CopyOfID 12 and ID 0; unlocking
    // record 12 itself has ID 12 and leaves its list alone. The snapshot is then renewed so that
    // the copy's starting list is not taken for an edit.
    if (!DataLoaded || w.CopyOfID <= 0 || w.ID != 0) return;
    files_.copyStarted(windowModule());
    showRows();
    setSnapshot(cadena());
}

// The check is delegated to the ucGeneral panel, called by name so that its type is not needed
// here. Without a window, a panel host or that panel there is nothing to ask, and the answer is
// true.
bool ucModuleFiles::ValidData() {
    if (!Frm) return true;
    rt::ObjectRef editor;
    if (const auto* host = dynamic_cast<const document::PanelHost*>(Frm.get())) editor = host->panelNamed("ucGeneral");
    if (!editor) return true;
    return rt::CBool(rt::callMethod(rt::Variant(editor), "ValidData"));
}

void ucModuleFiles::SaveData() {
    if (!panelChanged(true, cadena(), snapshot())) return;
    // The window is marked as changed before the files are written, and only when the list really
    // differs.
    rt::letProperty(rt::Variant(Frm), "DataHasChanged", rt::Variant(true));
    files_.save(windowModule(), window().ID);
}

void ucModuleFiles::SaveCommitted() {
    files_.saveCommitted();
    SidePanel::SaveCommitted();
}

void ucModuleFiles::SaveRolledBack() { files_.saveRolledBack(); }

std::shared_ptr<model::clsModuleFile> ucModuleFiles::selectedFile() const {
    const int row = jgdItems->Row();
    // Grid rows count from 1, so 0 or a row past the list means no file. The shared pointer
    // returned keeps the file alive while a dialog is open, even if the list changes meanwhile.
    if (row < 1 || row > files_.ModuleFiles.Count()) return nullptr;
    const rt::Variant id = cellValue(row, 1, "ModuleFileID");
    return files_.fileOf(rt::CLng(id));
}

bool ucModuleFiles::refusedReadOnly(const char* title) const {
    // Worked out from the window at each command, not remembered from the load.
    if (!lockOnLoad(window())) return false;
    ui::tellFailure("El documento es de solo lectura: sus archivos no se pueden modificar.", title);
    return true;
}

// Having rows is enough, since showRows puts a filled grid on one of them.
bool ucModuleFiles::FileSelected() const { return jgdItems->ItemCount() > 0; }

void ucModuleFiles::AddNewModuleFile() {
    command("Agregar archivo", [this] {
        frmModuleFile dlg(this);
        dlg.init();
        dlg.exec();
        // exec() blocks until the dialog closes, so Canceled and the three texts are final here.
        if (dlg.Canceled) return;
        files_.add(dlg.FileName, dlg.FilePath, dlg.Description, windowModule(), window().ID);
        showRows();
    });
}

void ucModuleFiles::EditModuleFile() {
    command("Editar archivo", [this] {
        const auto file = selectedFile();
        if (!file) return;
        if (refusedReadOnly("Editar archivo")) return;
        frmModuleFile dlg(this);
        // The current values have to be in the dialog before init() and exec().
        dlg.FileName = file->FileName;
        dlg.FilePath = file->FilePath;
        dlg.Description = file->Description;
        dlg.init();
        dlg.exec();
        if (dlg.Canceled) return;
        files_.edit(*file, dlg.FileName, dlg.FilePath, dlg.Description, windowModule(), window().ID);
        showRows();
    });
}

void ucModuleFiles::DeleteModuleFile() {
    command("Eliminar archivo", [this] {
        const auto file = selectedFile();
        if (!file) return;
        if (refusedReadOnly("Eliminar archivo")) return;
        // The question is asked only for a file that has an ID. Whatever the answer, the rows are
        // shown again, because the grid's own deletion was cancelled.
        if (file->ModuleFileID > 0 && ui::askYesNo("¿Está seguro de eliminar  el registro seleccionado?", "Documento"))
            files_.remove(*file);
        showRows();
    });
}

void ucModuleFiles::OpenFile() {
    command("Abrir archivo", [this] {
        const auto file = selectedFile();
        if (!file) return;
        std::string refusal;
        // An empty target means the file cannot be opened, and refusal then holds the text for the
        // user.
        const std::string target = AttachedFiles::openTarget(*file, refusal);
        if (target.empty()) {
            ui::showInfo(refusal, kModuleFilesTitle);
            return;
        }
        ui::RunShellExecute("OPEN", target);
    });
}

// The key alone picks the value, so the order of the columns does not matter. A row without a file
// gives an empty value.
rt::Variant ucModuleFiles::cellValue(int row, int /*colIndex*/, const std::string& key) const {
    const auto file = files_.fileAt(row);
    return file ? file->Value(rt::Variant(key)) : rt::Variant();
}

bool ucModuleFiles::setCellValue(int, int, const std::string&, const rt::Variant&) { return false; }

void ucModuleFiles::resizeEvent(QResizeEvent* e) {
    SidePanel::resizeEvent(e);
    const int width = ui::pixelsToTwips(this->width());
    const int height = ui::pixelsToTwips(this->height());
    picTitle->resize(ui::twipsToPixels(width + 100), picTitle->height());
    // 240 is the left margin of 120 twice. The path column takes what the others leave: a panel
    // 11760 twips wide gives a grid of 11520 and a path of 11520 - 6810 = 4710, before pixel
    // rounding. Narrow panels stop at 0.
    const int gridWidth = std::max(0, width - 240);
    const int gridTop = ui::pixelsToTwips(jgdItems->y());
    jgdItems->resize(ui::twipsToPixels(gridWidth), ui::twipsToPixels(std::max(0, height - gridTop - 160)));
    if (ui::GridColumn* path = jgdItems->columnByKey(QStringLiteral("FilePath")))
        path->setWidthTwips(std::max(0, gridWidth - 6810));
}

const rt::MemberTable& ucModuleFiles::extraMembers() const {
    auto method = [](const char* name, void (ucModuleFiles::*m)()) {
        return rt::Member{name, rt::CallKind::Method, [m](rt::Object& self, rt::Args&) {
                              (ui::panelOf<ucModuleFiles>(self).*m)();
                              return rt::Variant();
                          }};
    };
    auto selected = [](rt::Object& self, rt::Args&) {
        return rt::Variant(ui::panelOf<ucModuleFiles>(self).FileSelected());
    };
    // FileSelected is listed twice so that callers may read it as a property or call it as a
    // method.
    static const rt::MemberTable table{method("AddNewModuleFile", &ucModuleFiles::AddNewModuleFile),
                                       method("EditModuleFile", &ucModuleFiles::EditModuleFile),
                                       method("DeleteModuleFile", &ucModuleFiles::DeleteModuleFile),
                                       method("OpenFile", &ucModuleFiles::OpenFile),
                                       rt::Member{"FileSelected", rt::CallKind::Get, selected},
                                       rt::Member{"FileSelected", rt::CallKind::Method, selected}};
    return table;
}

void registerModuleFilesPanel() {
    document::registerWindowPanel(kModuleFilesPanelName, [](QWidget* parent) { return new ucModuleFiles(parent); });
}

}  // namespace panels
