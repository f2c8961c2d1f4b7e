// The options of the globalized purchase invoices ("Globalización de Ventas"): how the invoice is
// dated, its folio series, its title and whether its lines are summarized.
//
//   frmGlobalizeInvoice dlg;
//   dlg.ModuleID = invoiceModule; dlg.AllIDs = selection;
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.options());
#pragma once

#include <cstdint>
#include <string>

#include "generation/GlobalizeInvoiceOptions.h"
#include "platform/ui/DialogBase.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;

namespace generation {

class frmGlobalizeInvoice : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGlobalizeInvoice(QWidget* owner = nullptr);

    std::int32_t ModuleID = 0;
    std::string AllIDs;

    QComboBox* cboDateInvoiceType = nullptr;
    QDateTimeEdit* dtpDateInvoice = nullptr;
    QComboBox* cboInvoiceSerie = nullptr;
    QLineEdit* txtTitle = nullptr;
    QCheckBox* chkSummarize = nullptr;
    QLabel* lblSelectedDocuments = nullptr;

    // What the controls hold.
    GlobalizeInvoiceOptions options() const;

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace generation
