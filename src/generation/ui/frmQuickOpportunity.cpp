/*
 * Captures a new sales opportunity with five scored criteria, writes it, and has the new document
 * opened. Each change of a score recalculates the total and the advice. On OK, ValidateOpportunity
 * checks the entries and CreateOpportunity then copies them into an OpportunityInput, has it
 * stored and keeps the new id in DocumentID. showQuickOpportunity takes that id from the dialog
 * and passes it to the caller's open function once the dialog is gone. A nextFolio supplied by the
 * caller must be set before loading.
 */
#include "generation/ui/frmQuickOpportunity.h"

#include <QDate>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <exception>
#include <utility>

#include "generation/FolioServices.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"

namespace generation {

namespace {

constexpr const char* kValidationTitle = "Validación";

// The order is tied to cboEvaluation and to OpportunityInput::Evaluation: text 0 stands beside
// cboEvaluation(1) and describes Evaluation[0]. Moving a text changes the meaning of the stored
// score.
const char* const kCriteria[5] = {
    "El cliente tiene la necesidad inmediata", "El contacto tiene la autoridad para tomar la decisión",
    "El cliente tiene presupuesto", "Su producto/servicio cumple con todas las expectativas", "Química con el cliente"};

std::int32_t chosenEntryKey(const ui::ItemDataCombo* combo) {
    const int i = combo->ListIndex();
    return i < 0 ? 0 : combo->ItemData(i);
}

int scoreOf(const ui::ItemDataCombo* combo) {
    // Reads the text shown, not the item data, so the texts of the score entries must stay plain
    // numbers.
    return static_cast<int>(engine::toNumber(engine::getValue(rt::Variant(combo->currentText().toStdString()))));
}

// An empty entry carrying 0, then the (key, text) rows of the statement.
void fillWithEmptyEntry(ui::ItemDataCombo* combo, const std::string& sql) {
    engine::DataLayer& db = model::dataLayer();
    ui::LoadCboValues(db, combo, sql);
    // Inserted at position 0 once the rows are loaded, so it stands above them. It lets the user
    // take back a choice, which a drop-down list otherwise does not allow, and its key 0 equals
    // what chosenEntryKey gives for no selection.
    combo->AddItem(QString(), 0, 0);
    combo->setCurrentIndex(-1);
}

}  // namespace

frmQuickOpportunity::frmQuickOpportunity(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmQuickOpportunity"));
    setWindowTitle(QStringLiteral("Oportunidad"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(8400, 8700);

    // The running vertical position, which the helpers below advance by 390 a row (315 of control
    // and 75 of gap). Five text rows bring it from 150 to 2100, two lists to 2880, the dates to
    // 3270 and the comments to 4270, where the evaluation group starts. A row added above moves
    // everything down to the totals, but not the buttons, which have a fixed top.
    int top = 150;
    const auto caption = [this](const char* text, int left, int y) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        placeTwips(label, left, y + 30, 1900, 255);
    };
    const auto line = [&](const char* text, const char* name) {
        caption(text, 150, top);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        placeTwips(edit, 2100, top, 6100, 315);
        top += 390;
        return edit;
    };
    txtRazonSocial = line("Razón Social", "txtRazonSocial");
    txtContacto = line("Contacto", "txtContacto");
    txtTelefono = line("Teléfono", "txtTelefono");
    txtEmail = line("Email", "txtEmail");
    txtTitulo = line("Título", "txtTitulo");
    const auto list = [&](const char* text, const char* name) {
        caption(text, 150, top);
        auto* combo = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
        combo->setObjectName(QString::fromUtf8(name));
        placeTwips(combo, 2100, top, 6100, 315);
        top += 390;
        return combo;
    };
    cboCampaign = list("Campaña", "cboCampaign");
    cboSalesRep = list("Canalizar a vendedor", "cboSalesRep");
    caption("Cierre probable", 150, top);
    dtpCierreProbable = new QDateEdit(this);
    dtpCierreProbable->setObjectName(QStringLiteral("dtpCierreProbable"));
    dtpCierreProbable->setCalendarPopup(true);
    dtpCierreProbable->setDate(QDate::currentDate());
    placeTwips(dtpCierreProbable, 2100, top, 1800, 315);
    caption("Seguimiento", 4200, top);
    dtpFechaSeguimiento = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpFechaSeguimiento->setObjectName(QStringLiteral("dtpFechaSeguimiento"));
    placeTwips(dtpFechaSeguimiento, 5700, top, 2500, 315);
    top += 390;
    caption("Comentarios", 150, top);
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    placeTwips(txtComments, 2100, top, 6100, 900);
    top += 1000;

    // The score lists and their texts are children of the dialog, not of this box, so they are
    // placed in dialog coordinates. They must be created after it to be stacked above it.
    auto* group = new QGroupBox(QString::fromUtf8("Evaluación"), this);
    placeTwips(group, 150, top, 8050, 2700);
    for (int i = 0; i < 5; ++i) {
        auto* combo = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
        // Object names count from 1, the array from 0.
        combo->setObjectName(QStringLiteral("cboEvaluation(%1)").arg(i + 1));
        placeTwips(combo, 300, top + 300 + i * 360, 700, 315);
        auto* criterion = new QLabel(QString::fromUtf8(kCriteria[i]), this);
        placeTwips(criterion, 1100, top + 330 + i * 360, 6900, 255);
        cboEvaluation[static_cast<std::size_t>(i)] = combo;
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateEvaluationResult(); });
    }
    // The first position under the five score rows: with top at 4270 it is 4270 + 300 + 1800 =
    // 6370. The total then stands at 6460, inside the group, which ends at 6970.
    const int below = top + 300 + 5 * 360;
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    placeTwips(rule, 300, below, 7700, 30);
    QFont bold = font();
    bold.setBold(true);
    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(bold);
    placeTwips(lblTotal, 300, below + 90, 700, 255);
    caption("TOTAL", 1100, below + 60);
    lblEvaluationResult = new QLabel(QStringLiteral("Resultado"), this);
    lblEvaluationResult->setObjectName(QStringLiteral("lblEvaluationResult"));
    lblEvaluationResult->setFont(bold);
    placeTwips(lblEvaluationResult, 2100, below + 90, 5900, 255);

    addButtonBand({.okLeft = 5850, .cancelLeft = 7050, .top = 8200, .width = 1110, .height = 360});
}

void frmQuickOpportunity::onLoad() {
    Cancelled = true;
    // The follow-up date is optional and starts switched off; CreateOpportunity fills FollowUpDate
    // only when the control holds a value.
    dtpFechaSeguimiento->setChecked(false);
    // Falls back to the library's folio service when the caller gave no source. No folio is drawn
    // here: the function is only handed to createOpportunity later, so a cancelled dialog does not
    // call it.
    if (!nextFolio) nextFolio = [] { return libraryFolioServices().nextFolio(kOpportunityModuleID, "", 0, 0); };
    fillWithEmptyEntry(
        cboCampaign,
        "SELECT CampaignID, CampaignName FROM orgCampaign WHERE DeletedOn is Null AND CampaignName is not "
        "null ORDER BY CampaignName");
    // The key is the ContactID of the employee, which ends up in SalesRepContactID, and the list
    // is limited to the engine's own company.
    fillWithEmptyEntry(cboSalesRep,
                       "SELECT ContactID, ContactName FROM [vwQTVEmployeeList] WHERE SalesPosition=-1 AND "
                       "BusinessEntityID=" +
                           std::to_string(model::currentEngine().OwnedBusinessEntityID()) +
                           " AND Deleted=0 AND StatusName='ACTIVO' ORDER BY ContactName");
    for (ui::ItemDataCombo* combo : cboEvaluation) {
        // Without the blocker, changes of the current index during filling would run
        // UpdateEvaluationResult while other lists are still empty. With it, the total stays "0"
        // and the result "Resultado" until the user picks a score.
        const QSignalBlocker quiet(combo);
        // The blank entry lets a score be taken back; ValidateOpportunity then treats the
        // criterion as unanswered.
        combo->AddItem(QString(), 0, -1);
        for (int score = 1; score <= 5; ++score) combo->AddItem(QString::number(score), score, -1);
        combo->setCurrentIndex(-1);
    }
}

void frmQuickOpportunity::UpdateEvaluationResult() {
    int total = 0;
    // Scores of 4, 3, 5, 2 and 4 give 18, and a full evaluation lies between 5 and 25. The sum is
    // also shown while criteria are still open, so the advice can change with each answer.
    for (const ui::ItemDataCombo* combo : cboEvaluation) total += scoreOf(combo);
    lblTotal->setText(QString::number(total));
    const EvaluationAdvice advice = evaluationAdvice(total);
    lblEvaluationResult->setText(QString::fromStdString(advice.text));
    // The advice may come without a colour, and the palette is then left as it is. Otherwise a
    // copy is changed and set back, since palette() gives read-only access.
    if (advice.color) {
        QPalette palette = lblEvaluationResult->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(*advice.color));
        lblEvaluationResult->setPalette(palette);
    }
}

bool frmQuickOpportunity::ValidateOpportunity() {
    // Checked in the order of the form, stopping at the first empty field, so the user gets one
    // message and the focus lands where text is missing. Campaign, sales representative and dates
    // are not checked here.
    const std::pair<QLineEdit*, const char*> required[] = {{txtRazonSocial, "Tiene que llenar la razón social"},
                                                           {txtContacto, "Tiene que asignar un contacto"},
                                                           {txtTelefono, "Tiene que llenar el teléfono"},
                                                           {txtEmail, "Tiene que llenar el email"},
                                                           {txtTitulo, "Tiene que asignar un título"}};
    for (const auto& [field, message] : required) {
        if (!field->text().isEmpty()) continue;
        model::showInformation(kValidationTitle, message);
        field->setFocus();
        return false;
    }
    if (txtComments->toPlainText().isEmpty()) {
        model::showInformation(kValidationTitle, "Tiene que llenar el comentario");
        txtComments->setFocus();
        return false;
    }
    for (ui::ItemDataCombo* combo : cboEvaluation) {
        // Testing the text covers both a list never touched (index -1) and one set back to its
        // blank entry.
        if (!combo->currentText().isEmpty()) continue;
        model::showInformation(kValidationTitle, "Tiene que llenar todas las evaluaciones");
        combo->setFocus();
        return false;
    }
    return true;
}

bool frmQuickOpportunity::CreateOpportunity() {
    // Relies on ValidateOpportunity having passed and does not check the fields again. A campaign
    // or representative left open goes in as 0, and the dates go in as ISO text without a time.
    OpportunityInput in;
    in.RazonSocial = txtRazonSocial->text().toStdString();
    in.Contacto = txtContacto->text().toStdString();
    in.Telefono = txtTelefono->text().toStdString();
    in.Email = txtEmail->text().toStdString();
    in.Titulo = txtTitulo->text().toStdString();
    in.Comments = txtComments->toPlainText().toStdString();
    in.CampaignID = chosenEntryKey(cboCampaign);
    in.SalesRepContactID = chosenEntryKey(cboSalesRep);
    in.ClosingDate = dtpCierreProbable->date().toString(Qt::ISODate).toStdString();
    if (const auto followUp = dtpFechaSeguimiento->value())
        in.FollowUpDate = followUp->date().toString(Qt::ISODate).toStdString();
    for (std::size_t i = 0; i < cboEvaluation.size(); ++i) in.Evaluation[i] = scoreOf(cboEvaluation[i]);
    try {
        // If this throws, DocumentID is not assigned, the failure is shown, and false keeps the
        // dialog open with everything typed still in place.
        DocumentID = createOpportunity(in, nextFolio);
    } catch (const std::exception& e) {
        model::showFailure("Oportunidad", e);
        return false;
    }
    // Needs DocumentID to be set already, because the reference shown is looked up by it.
    model::showInformation(
        "Nueva oportunidad",
        "Oportunidad " + engine::documentReference(model::dataLayer(), DocumentID) + " creada con éxito");
    return true;
}

// The order matters: when validation fails, the short circuit keeps CreateOpportunity from writing
// anything.
bool frmQuickOpportunity::validateOk() { return ValidateOpportunity() && CreateOpportunity(); }

void showQuickOpportunity(const std::function<void(std::int32_t, std::int32_t)>& openDocument,
                          const std::function<std::string()>& nextFolio) {
    // Declared outside the inner block so that the id outlives the dialog, which is destroyed
    // before openDocument runs. It stays 0 after a cancel, and nothing is opened then.
    std::int32_t made = 0;
    {
        frmQuickOpportunity dialog;
        dialog.nextFolio = nextFolio;
        dialog.init();
        dialog.exec();
        if (!dialog.Cancelled) made = dialog.DocumentID;
    }
    if (made > 0) openDocument(kOpportunityModuleID, made);
}

}  // namespace generation
