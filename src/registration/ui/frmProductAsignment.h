// "Productos Nuevos": one row per product missing from the lines of the supplier documents read
// from received XML; the user associates an existing product with a row, creates the product of
// a row after editing its key and name, or creates all. Continue leaves with Cancelled False
// (asking first while rows are left); Cancel asks and leaves with Cancelled True.
//
//   frmProductAsignment dlg;
//   dlg.Documents = &list; dlg.TomarEncuentaClave = useKey;
//   dlg.init(); dlg.exec();
//   if (dlg.Cancelled) stop();
#pragma once

#include <memory>

#include "platform/ui/DialogBase.h"
#include "registration/ProductAsignment.h"

class QPushButton;
class QTreeWidget;

namespace model {
class clsDocuments;
}

namespace registration {

class frmProductAsignment : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmProductAsignment(QWidget* owner = nullptr);

    model::clsDocuments* Documents = nullptr;
    bool TomarEncuentaClave = false;

    QTreeWidget* lv = nullptr;
    QPushButton* cmdExistingProduct = nullptr;
    QPushButton* cmdCreateAllProducts = nullptr;
    QPushButton* cmdNewProduct = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The assignment behind the list (after the load step).
    ProductAsignment* assignment() const { return assignment_.get(); }

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void fillList();
    int selectedRow() const;
    void existingProduct();
    void createAllProducts();
    void newProduct();
    void askCancel();

    std::unique_ptr<ProductAsignment> assignment_;
};

// Installs this dialog as the import's ProductAssignmentDialogService.
void installProductAssignmentDialog();

}  // namespace registration
