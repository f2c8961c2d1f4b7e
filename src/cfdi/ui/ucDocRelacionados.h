// The related-CFDi panel of the document window ("CFDI  relacionados", Tag 20): the relation
// type of the open document and the party's documents its CFDi relates to. Adding asks the
// relation type (frmTipoRelacion) while none is set and picks a document (frmDocsPorRelacionar);
// rows added are stored by SaveData, inside the window's save; a row deleted leaves the
// database at once. A stamped document (CFDi status 2 or 3) loads with add and delete locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/PanelBase.h"

class QLabel;
class QPushButton;

namespace ui {
class ReportListView;
}

namespace cfdi {

class ucDocRelacionados : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucDocRelacionados(QWidget* parent = nullptr);

    std::int16_t TipoRelacionID = 0;  // 0: "Por definir"

    QLabel* picTitle = nullptr;
    QLabel* lbl = nullptr;
    QLabel* lblTipoRelacion = nullptr;
    ui::ReportListView* lv = nullptr;
    QPushButton* cmdOpenDocument = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;

    void LoadData() override;
    // Stores the type and the rows inside the window's save; a failure raises (the save rolls back).
    void SaveData() override;
    void SaveCommitted() override;
    // The bound controls' snapshot followed by the relation type and the listed ids, so that
    // rows added but not saved count as a change.
    std::string cadena() override;
    // The document becomes an unsaved copy: no relations, add and delete enabled.
    void ClearDataForDocumentCopy();
    // Opens a document in a window of its own module (ModuleID 0: looked up; written back).
    void OpenDocument(std::int32_t& DocumentID, std::int32_t& ModuleID);

    // The button handlers (also what a click runs).
    void AddRelation();
    void DeleteRelation();
    void OpenSelectedDocument();

    // The ids of the listed documents, in list order.
    std::vector<std::int32_t> listedIDs() const;

    const rt::MemberTable& extraMembers() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowTipoRelacion();
    std::int32_t windowNumber(const char* member) const;
    void resetTypeWhenEmpty();
};

// Registers the panel with the document window (done when the library loads).
void registerRelatedCfdiPanel();

}  // namespace cfdi
