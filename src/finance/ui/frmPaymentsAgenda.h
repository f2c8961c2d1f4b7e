// The payment agenda dialog ("Agenda de Pagos"): the instalments of the document open in the
// editor, on a copy of its agenda that the opener hands in. The user picks another payment term
// (the agenda is calculated again) or adds, changes and removes instalments by hand, with the
// percentage and the amount of a line kept in step and the rest of the document proposed on the
// new-row line; OK checks the whole agenda. The rules live in PaymentsAgendaSheet.
//
// How the opener uses it:
//   frmPaymentsAgenda dlg(owner);
//   dlg.Total = ...; dlg.DateDocument = ...; dlg.DataLoaded = false; dlg.DatePayment = ...;
//   dlg.DocumentPaymentAgendas = std::make_shared<clsDocumentPaymentAgendas>();
//   copyPaymentAgenda(own, *dlg.DocumentPaymentAgendas);
//   dlg.init();                                // the load step
//   fill dlg.cboPaymentTerms like its own list and select the same entry;
//   dlg.jgdItems->setItemCount(agenda count); dlg.DataLoaded = true;
//   if the rows' totals differ from Total by more than 0.1: dlg.RecalcAll();
//   dlg.exec();
//   if (!dlg.Cancelled && dlg.DocumentPaymentAgendas->Dirty) take the rows back, Dirty = true.
#pragma once

#include <cstdint>
#include <memory>

#include "finance/PaymentsAgendaSheet.h"
#include "platform/ui/DialogBase.h"
#include "runtime/Variant.h"

class QPushButton;

namespace ui {
class ItemDataCombo;
class UnboundGrid;
class GridRowValues;
}  // namespace ui

namespace finance {

class clsDocumentPaymentAgendas;

class frmPaymentsAgenda : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmPaymentsAgenda(QWidget* owner = nullptr);
    ~frmPaymentsAgenda() override;

    std::shared_ptr<clsDocumentPaymentAgendas> DocumentPaymentAgendas;
    double Total = 0;          // the document total, interest included
    rt::Variant DateDocument;  // used when the agenda is calculated again
    bool DataLoaded = false;   // false: choosing a term does nothing
    rt::Variant DatePayment;   // due date proposed for an instalment added by hand

    // Proposes on the new-row line what is left of 100 % and of the total.
    void RecalcDefaultValues();
    // Calculates the agenda again from the selected term.
    void RecalcAll();

    ui::ItemDataCombo* cboPaymentTerms = nullptr;
    ui::UnboundGrid* jgdItems = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    PaymentsAgendaSheet& sheet();
    void termSelected();
    // A change by hand: the term list goes to its first entry without a calculation.
    void selectFirstTermQuietly();
    void readLine(int row, ui::GridRowValues& values);
    PaymentsAgendaSheet::LineValues lineValues(const ui::GridRowValues& values) const;
    void keepInStep(int colIndex);

    PaymentsAgendaSheet sheet_;
    std::string snapshot_;
    PaymentsAgendaSheet::Proposal proposal_;
    bool writing_ = false;  // a grid line is being written into the agenda
};

}  // namespace finance
