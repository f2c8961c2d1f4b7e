// The matrix entry dialog ("Matriz"): the quantity of a product for every combination of its two
// matrices' values, typed in one grid. Row 0 and column 0 hold the values; cell (0, 0) the
// matrices' names. Only digits, "." and "," can be typed; Delete empties the current cell. OK
// merges the quantities into DocumentItems (see MatrixCapture); Cancel and the close box leave
// it untouched.
//
//   frmMatrix dlg;
//   dlg.Baltrum = engine; dlg.DocumentItems = lines; dlg.ProductID = 12; ... (the new-line fields)
//   dlg.init();
//   dlg.exec();
//   if (!dlg.Cancelled) show(lines);
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/MatrixCapture.h"
#include "platform/ui/DialogBase.h"

class QFrame;
class QPushButton;
class QTableWidget;

namespace engine {
class Engine;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

class frmMatrix : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmMatrix(QWidget* owner = nullptr);

    std::int32_t ProductID = 0;
    std::shared_ptr<model::clsDocumentItems> DocumentItems;
    // The fields of the lines the dialog adds.
    MatrixLineTemplate NewLine;
    std::shared_ptr<engine::Engine> Baltrum;

    QTableWidget* grdMatrix = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MatrixGrid grid_;
};

}  // namespace editor
