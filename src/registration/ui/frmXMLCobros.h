// "XML Cobros": the payment receipts waiting in the company's payment-receipt folder (date,
// customer, amount, currency, reference, tracking code), the invoices the clicked receipt pays,
// and the booking of the selected receipt or of all of them. Only "&Cerrar" asks the host's list
// to refresh; the close box just closes.
//
//   frmXMLCobros window;
//   window.XMLFiles = files;  // one record per file, XMLFileName its name in the folder
//   window.init(); window.exec();
#pragma once

#include <memory>

#include "platform/ui/DialogBase.h"
#include "registration/XMLCobrosImport.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace model {
class clsDocuments;
}
namespace ui {
class ReportListView;
}

namespace registration {

class frmXMLCobros : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmXMLCobros(QWidget* owner = nullptr);

    std::shared_ptr<model::clsDocuments> XMLFiles;

    QLabel* Label1 = nullptr;
    ui::ReportListView* lvXML = nullptr;
    QLabel* Label2 = nullptr;
    ui::ReportListView* lvDocuments = nullptr;
    QPushButton* cmdImportXML = nullptr;
    QPushButton* cmdImportAllXML = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;

private:
    void showConcepts(QTreeWidgetItem* row);
    void importSelected();
    void importAll();
    void closeAndRefresh();

    XMLCobrosImport import_;
};

// Installs this window as the command's XMLCobrosWindowService.
void installXMLCobrosWindow();

}  // namespace registration
