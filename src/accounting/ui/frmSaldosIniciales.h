// "Saldos iniciales con XML ": the counterpart's unlinked CFDi of the SAT register up to a
// cut-off date, on the tabs "Ingresos" and "Egresos", where the user marks the part of each that
// was still open. The rules live in SaldosInicialesForm; the window shows them. Shown modally
// with no owner by the "SaldosIniciales" command.
#pragma once

#include <array>
#include <memory>

#include "accounting/SaldosInicialesForm.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QProgressBar;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
class UnboundGrid;
}  // namespace ui

namespace accounting {

class frmSaldosIniciales : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmSaldosIniciales(QWidget* owner = nullptr);
    ~frmSaldosIniciales() override;

    ui::ItemDataCombo* cboEntity = nullptr;
    ui::NullableDateTimeEdit* dtpDateDocument = nullptr;
    QLabel* lblRecipient = nullptr;
    ui::ItemDataCombo* cboRecipient = nullptr;
    QLabel* lblDocumentTypeIngreso = nullptr;
    ui::ItemDataCombo* cboDocumentTypeIngreso = nullptr;
    QLabel* lblDocumentTypeEgreso = nullptr;
    ui::ItemDataCombo* cboDocumentTypeEgreso = nullptr;
    QTabWidget* SSTab = nullptr;
    // Index 1 "Ingresos", 2 "Egresos" (element 0 unused).
    std::array<QLineEdit*, 3> txtIngresosMonto{};
    std::array<QPushButton*, 3> cmdIngresosQuitarAplicacion{};
    std::array<QPushButton*, 3> cmdIngresosAplicarASeleccion{};
    std::array<QPushButton*, 3> cmdIngresosApplicarEnAutomatico{};
    std::array<ui::UnboundGrid*, 3> jgdItems{};
    std::array<QPushButton*, 3> cmdOpenXML{};
    std::array<QPushButton*, 3> cmdOpenRepresentacionGrafica{};
    std::array<QLabel*, 3> lblTotal{};
    QLabel* lblStatus = nullptr;
    QProgressBar* pgbStatus = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdCancel = nullptr;

    SaldosInicialesForm& form() { return form_; }

    // "&Generar": asks for the options, then makes the tabs' rows into documents, parties,
    // products and "Saldos iniciales" operations. True when the run reached its summary; the
    // dialog is then emptied. The dialog's controls stay disabled while it runs.
    bool Generate();

    // The close box and Esc do nothing while a run is going on.
    void reject() override;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTab(int i);
    void kindChosen();
    void recipientChosen();
    void dateChanged();
    void reloadRows();
    void refreshTab(int i);
    void UpdateTabTotal(int i);
    std::vector<std::int32_t> selectedIds(int i) const;
    void cellUpdate(int i, int colIndex, bool& cancel);
    void applySelection(int i, bool open);
    void applyAutomatic(int i);
    void openXML(int i);
    void openRepresentation(int i);
    void amountLeft(int i);
    void setRunning(bool running);
    void resetAfterRun();

    SaldosInicialesForm form_;
    bool running_ = false;
};

}  // namespace accounting
