// The tax detail window: the transferred taxes (TaxType 1) or the withheld taxes (any other
// value) of the document being edited, one row per tax with its amount, and their total.
//
//   frmTaxDetail dlg(owner);
//   dlg.TaxType = 1;
//   dlg.setDocumentTaxDetails(details);
//   dlg.exec();
#pragma once

#include <cstdint>
#include <optional>

#include "model/TaxDetailView.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QPushButton;

namespace ui {
class ReportListView;
}

namespace model {

class frmTaxDetail : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmTaxDetail(QWidget* owner = nullptr);

    // 1: transferred taxes; any other value: withheld taxes.
    std::int16_t TaxType = 0;
    // The lines to list; an empty collection when none was assigned.
    TaxDetailLines& DocumentTaxDetails();
    void setDocumentTaxDetails(TaxDetailLines details) { details_ = std::move(details); }

    ui::ReportListView* lv = nullptr;
    QLabel* lblLabelTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    void onLoad() override;

private:
    std::optional<TaxDetailLines> details_;
};

}  // namespace model
