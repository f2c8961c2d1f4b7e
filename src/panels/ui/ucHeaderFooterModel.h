// The header and footer panel (Tag 11): the record's two free texts, kept in its
// docDocumentExtra row (Header, Footer) with its DocumentID, and above them the named templates
// shared by everyone (cboTemplates). Choosing a template puts its texts into the boxes; what the
// user types while a template is chosen becomes that template's texts at the window's save, which
// writes the record's row every time and the templates added or changed here. "Nuevo modelo"
// and "Suprimir modelo" (InsertNewTemplate, RemoveTemplate) are refused while the panel is
// locked: an existing record in a read-only window, or one whose CFDi data may no longer change.
#pragma once

#include "panels/HeaderFooterTemplates.h"
#include "panels/ui/SidePanel.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace panels {

class ucHeaderFooterModel : public SidePanel {
    Q_OBJECT
public:
    explicit ucHeaderFooterModel(QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;
    QComboBox* cboTemplates = nullptr;
    QLabel* lblHeader = nullptr;
    QPlainTextEdit* txtHeader = nullptr;
    QLabel* lblFooter = nullptr;
    QPlainTextEdit* txtFooter = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // Stores the boxes into the current template; always True.
    bool ValidData() override;
    // The boxes emptied, no template current.
    void ClearData() override;
    void UnlockFields() override;
    // The header's text followed by the footer's.
    std::string cadena() override;

    void InsertNewTemplate();
    void RemoveTemplate();

    // The template list behind cboTemplates.
    HeaderFooterTemplates& templates() { return templates_; }
    bool locked() const noexcept { return locked_; }

    const rt::MemberTable& extraMembers() const override;

protected:
    std::string rowTable() const override { return "docDocumentExtra"; }
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadTemplates();
    // Fills the list from the templates in memory and selects the template the boxes hold, else
    // "(Ninguno)"; the selection runs the switch.
    void fillTemplateList();
    void SwitchTemplate();
    bool refusedWhileLocked(const char* title);

    HeaderFooterTemplates templates_;
    bool locked_ = false;
};

void registerHeaderFooterPanel();

}  // namespace panels
