/*
 * Scores five criteria from drop-down lists and shows their sum with a piece of advice. score
 * reads one list and is the common source for the displayed total, the snapshot text and the saved
 * values. LoadData fills the lists, selects the stored scores, refreshes the result and only then
 * takes the snapshot, against which SaveData decides whether to write. The lists are numbered from
 * 1 while the captions and the score array start at 0, hence the i - 1 in several places.
 */
#include "panels/ui/ucEvaluation.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "panels/EvaluationResult.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

namespace {

constexpr const char* kEvaluationPanelName = "ucEvaluation";

// The order is tied to the data: entry 0 captions the list bound to Evaluation1, and entry 4 the
// one for Evaluation5. Swapping texts would change the meaning of stored scores.
constexpr std::array<const char*, 5> kEvaluationCriteria{
    "El cliente tiene la necesidad inmediata", "El contacto tiene la autoridad para tomar la decisión",
    "El cliente tiene presupuesto", "Su producto/servicio cumple con todas las expectativas", "Química con el cliente"};

QFont evaluationBold() {
    QFont f(QStringLiteral("Segoe UI"), 10);
    f.setBold(true);
    return f;
}

}  // namespace

ucEvaluation::ucEvaluation(QWidget* parent)
    : SidePanel(QString::fromLatin1(kEvaluationPanelName), QStringLiteral("13"), QString::fromUtf8("Evaluación"),
                parent) {
    auto* grid = new QGridLayout;
    for (int i = 1; i <= 5; ++i) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cboEvaluation%1").arg(i));
        combo->setFixedWidth(ui::twipsToPixels(900));
        ui::setControlTag(combo, "Evaluation" + std::to_string(i) + "@");
        cboEvaluation[static_cast<std::size_t>(i)] = combo;
        auto* caption = new QLabel(QString::fromUtf8(kEvaluationCriteria[static_cast<std::size_t>(i - 1)]), this);
        caption->setObjectName(QStringLiteral("lblEvaluation%1").arg(i));
        grid->addWidget(combo, i - 1, 0);
        grid->addWidget(caption, i - 1, 1);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so LoadData can select five scores without five recalculations and calls the update once
        // itself.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int) { UpdateEvaluationResult(); });
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFixedWidth(ui::twipsToPixels(1140));
    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(evaluationBold());
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* totalCaption = new QLabel(QStringLiteral("TOTAL"), this);
    totalCaption->setFont(evaluationBold());
    lblEvaluationResult = new QLabel(QStringLiteral("Resultado"), this);
    lblEvaluationResult->setObjectName(QStringLiteral("lblEvaluationResult"));
    lblEvaluationResult->setFont(evaluationBold());
    grid->addWidget(line, 5, 0);
    grid->addWidget(lblTotal, 6, 0);
    grid->addWidget(totalCaption, 6, 1);
    grid->addWidget(lblEvaluationResult, 7, 0, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTitle);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 8, 8);
    body->addLayout(grid);
    body->addStretch(1);
    layout->addLayout(body, 1);
}

// Reads the number from the visible text. The empty item, or a list not yet filled, converts to 0,
// and so does a missing combo box.
int ucEvaluation::score(int i) const {
    const QComboBox* c = cboEvaluation[static_cast<std::size_t>(i)];
    return c ? std::max(0, c->currentText().toInt()) : 0;
}

// Appends the scores to the base text, for example "Evaluation1=3;Evaluation2=0;" and so on, so
// that a change in a single list makes the text differ from the snapshot.
std::string ucEvaluation::cadena() {
    std::string out = SidePanel::cadena();
    for (int i = 1; i <= 5; ++i) out += "Evaluation" + std::to_string(i) + "=" + std::to_string(score(i)) + ";";
    return out;
}

void ucEvaluation::UpdateEvaluationResult() {
    std::array<int, 5> scores{};
    for (int i = 1; i <= 5; ++i) scores[static_cast<std::size_t>(i - 1)] = score(i);
    // The namespace qualifier selects the free function; without it the member of the same name
    // would hide it and the call would not compile.
    const EvaluationResult r = panels::UpdateEvaluationResult(scores);
    lblTotal->setText(QString::number(r.total));
    lblEvaluationResult->setText(QString::fromStdString(r.advice));
    // When the result carries no colour, the label keeps the one it already had.
    if (r.colour) {
        const ui::Rgb c = ui::rgbFromVbColor(static_cast<std::int32_t>(*r.colour));
        QPalette pal = lblEvaluationResult->palette();
        pal.setColor(QPalette::WindowText, QColor(c.red, c.green, c.blue));
        lblEvaluationResult->setPalette(pal);
    }
}

void ucEvaluation::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    // The lists are emptied first, so that a second load does not add their items again.
    for (int i = 1; i <= 5; ++i) {
        QComboBox* c = cboEvaluation[static_cast<std::size_t>(i)];
        c->clear();
        // The empty item at position 0 makes position and score equal, so a stored 3 selects index
        // 3, whose text is "3".
        c->addItem(QString());
        for (int n = 1; n <= 5; ++n) c->addItem(QString::number(n));
        c->setCurrentIndex(0);
    }
    engine::DataLayer& db = model::dataLayer();
    auto rs = readRow(window().ID);
    try {
        // Without a stored row, the lists stay on the empty item and the panel starts with five
        // zeros.
        if (!rs->eof()) {
            for (int i = 1; i <= 5; ++i) {
                const double stored = rt::CDbl(model::engineGetValue(rs->value("Evaluation" + std::to_string(i))));
                const int position = static_cast<int>(stored);
                // Accepts whole numbers from 0 to 5. A stored 2.5 truncates to 2, differs from it
                // and is refused, as is 7; otherwise setCurrentIndex would show a score that is
                // not the stored one.
                if (position < 0 || position > 5 || position != stored)
                    rt::raise(rt::err::InvalidProcedureCall,
                              "Evaluation" + std::to_string(i) + " fuera de 0 a 5: " + rt::CStr(rt::Variant(stored)));
                cboEvaluation[static_cast<std::size_t>(i)]->setCurrentIndex(position);
            }
        }
    } catch (...) {
        // Releases the recordset before passing the error on; the normal path does the same after
        // the block.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    lockWhenReadOnly();
    UpdateEvaluationResult();
    // Taken after the stored scores are selected. An earlier snapshot would hold zeros and make an
    // untouched panel count as changed.
    setSnapshot(cadena());
    DataLoaded = true;
}

// Writes nothing when the scores still match the snapshot. The total is summed again from the
// lists, not read from the label: 3, 4, 0, 5 and 2 store 14. The highest possible total is 25,
// well within 16 bits.
void ucEvaluation::SaveData() {
    if (!panelChanged(true, cadena(), snapshot())) return;
    const std::int32_t id = window().ID;
    saveRow(saveKey(window()), [this, id](engine::Recordset& rs) {
        int total = 0;
        for (int i = 1; i <= 5; ++i) {
            rs.setValue("Evaluation" + std::to_string(i), rt::Variant(static_cast<std::int16_t>(score(i))));
            total += score(i);
        }
        rs.setValue("EvaluationTotal", rt::Variant(static_cast<std::int16_t>(total)));
        // Written along with the scores so that the row carries the id of the document it belongs
        // to.
        rs.setValue("DocumentID", rt::Variant(id));
    });
}

void registerEvaluationPanel() {
    document::registerWindowPanel(kEvaluationPanelName, [](QWidget* parent) { return new ucEvaluation(parent); });
}

}  // namespace panels
