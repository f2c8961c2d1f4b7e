// The preview window of an addenda or complement XML: modeless, one new instance per preview
// (several may be open), deleted when closed. The caller sets the caption and the text.
#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace cfdi {

class frmAddendaPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmAddendaPreview(QWidget* owner = nullptr);

    QPlainTextEdit* txtXML = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// Opens a new preview window with that caption and XML, modeless, over the active window.
void showAddendaPreview(const std::string& caption, const std::string& xml);

// The addenda preview opens its windows here.
void installAddendaPreviewWindow();

}  // namespace cfdi
