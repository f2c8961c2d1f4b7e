/*
 * Asks for a receipt's type and the texts that go with it, and offers the dialog to the program as
 * a service. The service copies the caller's values into the dialog's fields, runs it, and reads
 * the fields back unless it was cancelled. Inside, onLoad moves the fields into the boxes,
 * typeChosen shows the boxes the type needs, and validateOk moves the boxes back into the fields.
 * ComprobanteForm decides the layout and the refusals, so the window only applies its answers.
 */
#include "registration/ui/frmComprobante.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/EngineAccess.h"
#include "model/Services.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "registration/ComprobanteDialogService.h"
#include "registration/ComprobanteForm.h"

namespace registration {

namespace {

QLabel* labelAt(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

QLineEdit* boxNamed(QWidget* owner, const char* name) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

}  // namespace

frmComprobante::frmComprobante(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmComprobante"));
    setWindowTitle(QStringLiteral("Comprobante"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(5745, 2100);
    useWhiteBackground();

    // Created before the buttons because Qt stacks later siblings on top; created after them, it
    // would cover them.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    // Wider than the window on both sides (-1410 + 7365 = 5955, against a width of 5745) and
    // reaching below it (1440 + 735 = 2175, against 2100), so of its border only the top line
    // shows.
    placeTwips(Shape1, -1410, 1440, 7365, 735);

    Label1 = labelAt(this, "Label1", "Tipo comprobante");
    placeTwips(Label1, 180, 270, 1440, 255);
    cboTipoComprobante = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboTipoComprobante->setObjectName(QStringLiteral("cboTipoComprobante"));
    placeTwips(cboTipoComprobante, 1710, 210, 3855, 315);

    lblFolio = labelAt(this, "lblFolio", "Folio");
    placeTwips(lblFolio, 180, 630, 1440, 255);
    txtFolio = boxNamed(this, "txtFolio");
    placeTwips(txtFolio, 1710, 570, 1335, 315);
    lblSerie = labelAt(this, "lblSerie", "Serie");
    placeTwips(lblSerie, 3150, 630, 555, 255);
    txtSerie = boxNamed(this, "txtSerie");
    placeTwips(txtSerie, 3750, 570, 1815, 315);
    lblRFC = labelAt(this, "lblRFC", "TaxID");
    placeTwips(lblRFC, 180, 990, 1440, 255);
    txtRFC = boxNamed(this, "txtRFC");
    placeTwips(txtRFC, 1710, 930, 1335, 315);
    lblRFC2 = labelAt(this, "lblRFC2", "(Parecido al RFC de México)");
    placeTwips(lblRFC2, 3120, 990, 2500, 255);
    // Hidden until typeChosen shows the ones that belong to the selected type.
    for (QWidget* w : std::initializer_list<QWidget*>{lblFolio, txtFolio, lblSerie, txtSerie, lblRFC, txtRFC, lblRFC2})
        w->setVisible(false);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 3270, .cancelLeft = 4470, .top = 1590, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    connect(cboTipoComprobante, &ui::ItemDataCombo::Click, this, [this] { typeChosen(); });
}

void frmComprobante::onLoad() {
    txtFolio->setText(QString::fromStdString(Folio));
    txtSerie->setText(QString::fromStdString(Serie));
    txtRFC->setText(QString::fromStdString(ComprobanteTaxID));
    // The comparison below needs the caller's type, and typeChosen, which runs on Click,
    // overwrites TipoComprobanteID.
    const std::int16_t stored = TipoComprobanteID;
    try {
        for (const ComprobanteType& type : ComprobanteForm::types()) {
            cboTipoComprobante->AddItem(QString::fromStdString(type.Value), type.ID, -1);
            if (type.ID == stored) cboTipoComprobante->setListIndex(cboTipoComprobante->ListCount() - 1);
        }
    } catch (const std::exception& e) {
        // The dialog still opens after a failure, with the types added up to then.
        model::showFailure("Comprobante", e);
    }
    // Called directly too, so that the boxes are right when no entry matched the stored type; with
    // nothing selected the type becomes 0.
    typeChosen();
    // Taken as cancelled from the start, so a window closed without OK reads that way.
    Cancelled = true;
}

void frmComprobante::typeChosen() {
    const int index = cboTipoComprobante->ListIndex();
    TipoComprobanteID = static_cast<std::int16_t>(index >= 0 ? cboTipoComprobante->ItemData(index) : 0);
    // The caption now on the label goes in and the one to show comes back in the layout, so the
    // label itself carries it from one choice to the next.
    const ComprobanteLayout layout = ComprobanteForm::layoutFor(TipoComprobanteID, lblFolio->text().toStdString());
    lblFolio->setText(QString::fromStdString(layout.folioCaption));
    lblFolio->setVisible(layout.folio);
    txtFolio->setVisible(layout.folio);
    lblSerie->setVisible(layout.serie);
    txtSerie->setVisible(layout.serie);
    lblRFC->setVisible(layout.taxId);
    txtRFC->setVisible(layout.taxId);
    lblRFC2->setVisible(layout.taxId);
}

// Checks first and writes afterwards: on a refusal Folio, Serie and ComprobanteTaxID keep their
// earlier values and the result is false.
bool frmComprobante::validateOk() {
    const int index = cboTipoComprobante->ListIndex();
    const ComprobanteLayout layout =
        ComprobanteForm::layoutFor(static_cast<std::int16_t>(index >= 0 ? cboTipoComprobante->ItemData(index) : 0),
                                   lblFolio->text().toStdString());
    std::string title;
    const std::string refusal =
        ComprobanteForm::refusal(index >= 0, layout.folio, txtFolio->text().toStdString(), layout.folioCaption, title);
    if (!refusal.empty()) {
        ui::showInfo(refusal, title);
        // Focus moves to the list only when no type is selected; after another refusal it is not
        // moved here.
        if (index < 0) cboTipoComprobante->setFocus();
        return false;
    }
    TipoComprobanteID = static_cast<std::int16_t>(cboTipoComprobante->ItemData(index));
    Folio = txtFolio->text().toStdString();
    Serie = txtSerie->text().toStdString();
    ComprobanteTaxID = txtRFC->text().toStdString();
    // A series typed under type 2 stays in txtSerie when the user switches to type 3, though the
    // box is hidden. The layout is passed so that such a leftover comes back as an empty text.
    ComprobanteForm::takeFields(layout, Folio, Serie, ComprobanteTaxID);
    return true;
}

namespace {

class ComprobanteDialogWindow final : public ComprobanteDialogService {
public:
    ComprobanteData AskComprobante(const ComprobanteData& current) override {
        frmComprobante dialog;  // loaded afresh for each document
        dialog.TipoComprobanteID = current.TipoComprobanteID;
        dialog.Folio = current.Folio;
        dialog.Serie = current.Serie;
        dialog.ComprobanteTaxID = current.ComprobanteTaxID;
        dialog.init();
        dialog.exec();
        ComprobanteData answer;
        answer.Cancelled = dialog.Cancelled;
        // A cancelled answer carries no values, just the defaults of ComprobanteData, so the
        // caller must look at Cancelled first.
        if (answer.Cancelled) return answer;
        answer.TipoComprobanteID = dialog.TipoComprobanteID;
        answer.Folio = dialog.Folio;
        answer.Serie = dialog.Serie;
        answer.ComprobanteTaxID = dialog.ComprobanteTaxID;
        return answer;
    }
};

}  // namespace

void installComprobanteDialog() {
    // One shared instance is enough, as it holds no state and builds a new dialog for each call.
    document::services().set<ComprobanteDialogService>(std::make_shared<ComprobanteDialogWindow>());
}

}  // namespace registration
