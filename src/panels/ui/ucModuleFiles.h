// The attached files panel (Tag 14): the files of the window's record and the files this window
// staged for it, in an unbound grid (Archivo, Ruta, Descripción; the other columns of
// engModuleFile hidden). Adding stages a file at once, editing rewrites it at once, deleting
// (after a question) waits for the window's save, opening hands the file to the desktop's opener.
// Double-click and Enter edit, Insert adds, the grid's delete key deletes. Editing and deleting
// are refused in a read-only window. The save stamps this window's staged files with the record
// and deletes the removed ones, only when the list changed.
#pragma once

#include <vector>

#include "panels/AttachedFiles.h"
#include "panels/ui/SidePanel.h"
#include "platform/ui/GridRowSource.h"

namespace ui {
class UnboundGrid;
}

namespace panels {

class ucModuleFiles : public SidePanel, public ui::GridRowSource {
    Q_OBJECT
public:
    explicit ucModuleFiles(QWidget* parent = nullptr);

    ui::UnboundGrid* jgdItems = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // The editor's validation of the document.
    bool ValidData() override;
    void ClearData() override;
    // After a copy to a new record the source's files stay with the source.
    void UnlockFields() override;
    // Every listed file's values, in list order.
    std::string cadena() override;

    void AddNewModuleFile();
    void EditModuleFile();
    void DeleteModuleFile();
    void OpenFile();
    // The grid holds at least one row.
    bool FileSelected() const;

    AttachedFiles& files() { return files_; }

    // GridRowSource
    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;

    const rt::MemberTable& extraMembers() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void RefreshFileList();
    void showRows();
    // The file of the grid's current row; nullptr when none.
    std::shared_ptr<model::clsModuleFile> selectedFile() const;
    bool refusedReadOnly(const char* title) const;
    std::int32_t windowModule() const;
    // Runs a command, telling the user of a failure under the title.
    template <class F>
    void command(const char* title, F f);

    AttachedFiles files_;
};

void registerModuleFilesPanel();

}  // namespace panels
