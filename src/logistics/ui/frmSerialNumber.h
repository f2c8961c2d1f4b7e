// The serial-number dialog ("Números de Serie"): captures, edits, removes, filters and imports
// the serial numbers of one document line, chosen from those in stock when stock leaves, typed
// otherwise, one by one or by ranges. It edits the caller's SerialNumbers in place;
// SerialCapture holds the rules.
//
//   frmSerialNumber dlg(owner);
//   dlg.SerialNumbers = serials; dlg.AvailableSerialNumbers = inStock; dlg.DocumentItemID = ...;
//   dlg.exec();
//   if (!dlg.Canceled) use(dlg.Quantity);
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/SerialCapture.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class ReportListView;
}  // namespace ui

namespace logistics {

class frmSerialNumber : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmSerialNumber(QWidget* owner = nullptr);

    std::shared_ptr<clsSerialNumbers> SerialNumbers = std::make_shared<clsSerialNumbers>();
    std::shared_ptr<clsSerialNumbers> AvailableSerialNumbers = std::make_shared<clsSerialNumbers>();
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::int16_t StockAffectation = 0;
    std::int16_t DocRecipient = 0;
    std::int16_t DocumentTypeID = 0;
    bool AllowEdit = true;
    bool Canceled = true;
    double Quantity = 0;

    ui::ItemDataCombo* cboSerialFrom = nullptr;
    ui::ItemDataCombo* cboSerialTo = nullptr;
    ui::ItemDataCombo* cboStatus = nullptr;
    QLineEdit* txtComments = nullptr;
    QLineEdit* txtPalet = nullptr;
    QLineEdit* txtLot = nullptr;
    QLineEdit* txtRackPosition = nullptr;
    QLineEdit* txtSerialFrom = nullptr;
    QLineEdit* txtSerialTo = nullptr;
    QPushButton* cmdAdd = nullptr;
    ui::ReportListView* lvSeries = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdEdit = nullptr;
    QLabel* lblUnits = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdOK = nullptr;

    // The largest range expanded without asking (setting "SerialNumberRangeLimit", else 10,000).
    std::int64_t RangeLimit = 10000;

    void addClicked();
    void editClicked();
    void deleteClicked();
    void filterClicked();
    void importClicked();
    void okClicked();
    void fromPicked(int index);

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void addRow(const SerialCapture::Row& row);
    void refreshUnits();
    void clearSerialFields();
    void saveChanges();
    SerialCapture::Fields fields() const;

    SerialCapture capture_;
};

}  // namespace logistics
