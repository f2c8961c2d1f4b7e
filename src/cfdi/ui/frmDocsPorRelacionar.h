// The "Documentos por relacionar" dialog: the party's documents that a CFDi may relate to under
// the chosen relation type, searched by document type, dates, series, folio and UUID; the
// user picks one row of the list.
//
//   frmDocsPorRelacionar dlg;
//   dlg.BusinessEntityID = party; dlg.DocumentTypeID = "5,7,8,12,13"; dlg.TipoRelacionID = 1;
//   dlg.AllreadyLoadedIDs = "12,15"; dlg.Total = total;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.lv->selectedItem());
#pragma once

#include <cstdint>
#include <string>

#include "cfdi/RelatedDocuments.h"
#include "platform/ui/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
class ReportListView;
}  // namespace ui

namespace cfdi {

class frmDocsPorRelacionar : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDocsPorRelacionar(QWidget* owner = nullptr);

    std::int32_t BusinessEntityID = 0;
    std::string DocumentTypeID;     // the document types offered ("5,7,8,12,13")
    std::string AllreadyLoadedIDs;  // the documents already related ("" for none)
    std::int16_t TipoRelacionID = 0;
    double Total = 0;  // the current document's total

    ui::ItemDataCombo* cboDocumentType = nullptr;
    ui::NullableDateTimeEdit* dtpDateFrom = nullptr;
    ui::NullableDateTimeEdit* dtpDateTo = nullptr;
    QCheckBox* chkCancelado = nullptr;
    QLineEdit* txtSerie = nullptr;
    QLineEdit* txtFolio = nullptr;
    QLineEdit* txtUUID = nullptr;
    QPushButton* cmdFind = nullptr;
    ui::ReportListView* lv = nullptr;
    QLabel* lblNoResults = nullptr;  // "Busqueda sin resultados"
    QPushButton* cmdRelacionar = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Runs the search with the values on screen (cmdFind).
    void Search();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    bool cancelRuleApplied_ = false;  // the relation type's "Cancelado" set at the first search
};

// Adds the eight columns of a list of related documents (the panel's list and the picker's).
void addRelatedDocumentColumns(ui::ReportListView& list);
// Adds a row keyed "ID" and the id, its seven columns, drawn red for a cancelled document.
void addRelatedDocumentRow(ui::ReportListView& list, const RelatedDocumentRow& row);

}  // namespace cfdi
