// The Excel line import dialog "Importar archivo Excel": the workbook's headers, the staging
// columns and the pairs between them (ExcelImportPairs), and the import run (ExcelImportRun)
// behind "&Importar". The caller sets SupplierID and sFile, shows it and reads DocumentItems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/ExcelImportPairs.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;
namespace model {
class clsDocumentItems;
}
namespace ui {
class ItemList;
}

namespace editor {

class frmImportExcelFIle : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmImportExcelFIle(QWidget* owner = nullptr);

    std::string sFile;
    std::int32_t SupplierID = 0;
    std::shared_ptr<model::clsDocumentItems> DocumentItems;
    // Set when the load found no header and the dialog closes without showing.
    bool closedOnLoad = false;

    ui::ItemList* List1 = nullptr;
    ui::ItemList* List2 = nullptr;
    ui::ItemList* List3 = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pgbStatus = nullptr;
    QPushButton* cmdMapField = nullptr;
    QPushButton* cmdUnmapFields = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;

    void ShowStatus(const std::string& text, double value);
    int exec() override;

public slots:
    void MapField();
    void UnmapSelectedPair();
    void Import();

protected:
    void onLoad() override;

private:
    // The lists as the pairing holds them, with its selections.
    void showLists();
    // The pairing from the lists as shown, with their selections.
    void takeSelections();
    ExcelImportPairs pairs_;
};

// Makes this dialog the editor's Excel import dialog.
void installExcelImportDialog();

}  // namespace editor
