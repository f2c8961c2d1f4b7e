// The account statement's filter dialog ("Estado de cuenta <kind>"): the layout (by document or
// by date), the two checkable dates, "Solo documentos con saldo", and the checked list of the
// customers or suppliers with its filter and select-all/none buttons. Its rules live in
// BusinessEntityFilter; OK refuses until a party is checked. The caller reads the choice once it
// has hidden.
//
//   finance::BusinessEntityFilter filter("Cliente", "3,4");
//   frmFilterBusinessEntity dlg(filter);
//   dlg.setWindowTitle("Estado de cuenta Cliente"); dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) run(dlg.choice());
#pragma once

#include <vector>

#include "finance/BusinessEntityFilter.h"
#include "finance/ExportEstadoDeCuenta.h"
#include "platform/ui/DialogBase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemList;
class NullableDateTimeEdit;
}  // namespace ui

namespace finance {

class frmFilterBusinessEntity : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmFilterBusinessEntity(BusinessEntityFilter& filter, QWidget* owner = nullptr);

    int TipoReporte = 0;
    bool SoloDocConSaldo = false;

    // The choice as the command reads it after OK: layout, parties of the listed entries, dates.
    StatementChoice choice() const;

    QComboBox* cboTipoReporte = nullptr;
    ui::NullableDateTimeEdit* dtpFechaStart = nullptr;
    ui::NullableDateTimeEdit* dtpFechaEnd = nullptr;
    QCheckBox* chkSoloDocConSaldo = nullptr;
    QGroupBox* fraBusinessEntity = nullptr;
    QLineEdit* txtFilter = nullptr;
    ui::ItemList* lstBusinessEntities = nullptr;
    QPushButton* cmdBusinessEntityUnselectAll = nullptr;
    QPushButton* cmdBusinessEntitySelectAll = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void FillBusinessEntityList();
    void onItemCheck(int index);
    void setAll(bool checked);
    std::vector<BusinessEntityFilter::Entry> listed() const;
    // Runs a handler, showing its error instead of letting it escape the event loop.
    template <class F>
    void guarded(F&& f);

    BusinessEntityFilter& filter_;
    bool filling_ = false;
};

}  // namespace finance
