// The editor's line tools reached by name from the window: the colour mix of the current line,
// the grid out to an Excel workbook and lines in from one, lot labels of the selected rows and
// the recovery date of every line; and the check that the header names what lines need.
#pragma once

#include <QObject>
#include <memory>

namespace model {
class clsProducts;
}

namespace editor {

class EditorCalls;
class EditorPanel;

class LineToolsController : public QObject {
public:
    LineToolsController(EditorPanel& panel, EditorCalls& calls);

    bool CanOpenColorMix();
    void OpenColorMix();
    void ExportToExcelFile();
    void ImportFromExcel();
    void PrintBarcodeProduct();
    void RecoveringDate();
    // The colour-mix products, read again by every load.
    void LoadColorMixProducts();
    // Whether the header names what lines need (party, depots or account of the recipient kind);
    // otherwise it tells the user and puts the focus on the missing list.
    bool ValidateCboBusinessEntity();

private:
    EditorPanel& p_;
    EditorCalls& c_;
    std::shared_ptr<model::clsProducts> ColorMixProducts;
};

}  // namespace editor
