/*
 * Edits a document's payment schedule by date, percentage and amount in an unbound grid, with a
 * list of payment terms that can be applied to it. Grid events carry line values to and from
 * DocumentPaymentAgendas through the sheet that sheet() binds, which holds the calculations. Edits
 * recompute proposal_, which supplies the defaults of a new line and is handed to the final check
 * in validateOk. Two flags steer this: DataLoaded false keeps a term selection from being applied,
 * and writing_ tells the recalculation that the agenda already holds the current line. Lines reach
 * the agenda as the grid writes them, before the dialog is accepted.
 */
#include "finance/ui/frmPaymentsAgenda.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "finance/clsDocumentPaymentAgendas.h"
#include "model/EngineAccess.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace finance {

namespace {

constexpr const char* kTitle = "Agenda de Pagos";
constexpr const char* kCheckTitle = "Documento";

// Runs an event handler; a failure is told to the user under the dialog's name.
void guarded(const std::function<void()>& handler) {
    // A caught failure ends here and the caller carries on, so a caller that needs the outcome
    // must keep its own flag, as validateOk does with ok.
    try {
        handler();
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), kTitle);
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kTitle);
    }
}

struct ColumnSpec {
    const char* caption;
    bool visible;
    ui::GridDataType type;
    const char* format;
    // Zero leaves the grid's own width in place; the hidden columns use it.
    int width;  // pixels
};

// The grid's columns, in the order of PaymentsAgendaSheet::columnKeys().
const ColumnSpec kColumns[] = {
    {"DocumentPaymentAgendaID", false, ui::GridDataType::Number, "", 0},
    {"DocumentID", false, ui::GridDataType::Number, "", 0},
    {"Fecha", true, ui::GridDataType::Date, "Medium Date", 90},
    {"Porcentaje", true, ui::GridDataType::Number, "Standard", 85},
    {"Importe", true, ui::GridDataType::Number, "Standard", 110},
    {"Parcialidad", true, ui::GridDataType::Number, "", 75},
    {"Reprogramación", true, ui::GridDataType::Date, "", 105},
};

// Grid columns count from 1, so these are positions in kColumns plus one: "Importe" has index 4
// there and is column 5 here. Reordering the columns means changing these too.
constexpr int kDatePayment = 3;
constexpr int kTotalPerc = 4;
constexpr int kAmount = 5;
constexpr int kPartiality = 6;

// Marks a line being written for the time of a handler.
struct Writing {
    bool& flag;
    explicit Writing(bool& f) : flag(f) { flag = true; }
    // Clearing in the destructor also covers a handler that throws; otherwise later recalculations
    // would ignore the line being edited.
    ~Writing() { flag = false; }
};

}  // namespace

frmPaymentsAgenda::frmPaymentsAgenda(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmPaymentsAgenda"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    // Twips are 1/1440 inch, so at 96 dpi this is 512 by 360 pixels.
    setFixedSizeTwips(7680, 5400);

    auto* label = new QLabel(QStringLiteral("Termino de pago"), this);
    label->setObjectName(QStringLiteral("lblPaymentTerms"));
    cboPaymentTerms = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboPaymentTerms->setObjectName(QStringLiteral("cboPaymentTerms"));
    connect(cboPaymentTerms, &ui::ItemDataCombo::Click, this, [this] { guarded([this] { termSelected(); }); });

    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    const auto& keys = PaymentsAgendaSheet::columnKeys();
    // The key count drives the loop, so kColumns must have an entry for each key, in the same
    // order.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ColumnSpec& column = kColumns[i];
        ui::GridColumn& c = jgdItems->addColumn(QString::fromUtf8(column.caption), QString::fromStdString(keys[i]));
        c.setVisible(column.visible);
        if (column.width > 0) c.setWidth(column.width);
        c.DataType = column.type;
        c.Format = column.format;
        if (column.type == ui::GridDataType::Number) c.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    jgdItems->setAllowAddNew(true);
    jgdItems->setAllowDelete(true);
    jgdItems->setMultiSelect(true);

    // Reading is not wrapped in guarded: readLine leaves a failing column empty, so filling the
    // grid does not raise a message for each bad cell.
    connect(jgdItems, &ui::UnboundGrid::UnboundRead, this,
            [this](int row, ui::GridRowValues& values) { readLine(row, values); });
    connect(jgdItems, &ui::UnboundGrid::UnboundAdd, this, [this](ui::GridRowValues& values) {
        guarded([&] {
            // Set before the recalculation below, so that the new line is taken from the agenda
            // and not from the grid's cells.
            Writing w(writing_);
            sheet().addRow(lineValues(values));
            selectFirstTermQuietly();
            RecalcDefaultValues();
        });
    });
    connect(jgdItems, &ui::UnboundGrid::UnboundWrite, this, [this](int row, const ui::GridRowValues& values) {
        guarded([&] {
            Writing w(writing_);
            if (jgdItems->ItemCount() > 0) sheet().writeRow(row, lineValues(values));
            selectFirstTermQuietly();
            RecalcDefaultValues();
        });
    });
    connect(jgdItems, &ui::UnboundGrid::UnboundDelete, this, [this](int row) {
        guarded([&] {
            // Only the agenda changes here; the grid's line count and the proposal follow in
            // AfterDelete.
            sheet().removeRow(row);
            selectFirstTermQuietly();
        });
    });
    connect(jgdItems, &ui::UnboundGrid::AfterDelete, this, [this] {
        guarded([this] {
            jgdItems->setItemCount(DocumentPaymentAgendas ? DocumentPaymentAgendas->Count() : 0);
            ui::RefreshGrid(jgdItems);
            RecalcDefaultValues();
        });
    });
    connect(jgdItems, &ui::UnboundGrid::ColumnUpdated, this, [this](int colIndex) {
        guarded([&] {
            // The paired cell is adjusted first, so the recalculation sees a percentage and an
            // amount that agree.
            keepInStep(colIndex);
            RecalcDefaultValues();
        });
    });

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmPaymentsAgenda::confirm);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmPaymentsAgenda::cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cboPaymentTerms, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(jgdItems, 1);
    layout->addLayout(buttons);
}

frmPaymentsAgenda::~frmPaymentsAgenda() = default;

// Creates the agenda if the caller gave none and copies the dialog's current total and dates into
// the sheet on each call. Go through this instead of using sheet_ directly, or the sheet may work
// with old values. After a call DocumentPaymentAgendas is not null, which several methods rely on.
PaymentsAgendaSheet& frmPaymentsAgenda::sheet() {
    if (!DocumentPaymentAgendas) DocumentPaymentAgendas = std::make_shared<clsDocumentPaymentAgendas>();
    sheet_.agenda = DocumentPaymentAgendas.get();
    sheet_.Total = Total;
    sheet_.DateDocument = DateDocument;
    sheet_.DatePayment = DatePayment;
    return sheet_;
}

void frmPaymentsAgenda::onLoad() {
    ui::LoadMultilingual(model::currentEngine(), "frmPaymentsAgenda", this);
    // The dialog counts as cancelled from the start; validateOk clears this once the check has
    // passed.
    Cancelled = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    PaymentsAgendaSheet& s = sheet();
    jgdItems->column(kDatePayment).DefaultValue = rt::Variant(rt::Format(DatePayment, "YYYY-MM-DD"));
    jgdItems->setItemCount(DocumentPaymentAgendas->Count());
    ui::RefreshGrid(jgdItems);
    // Taken before the user can edit, as the reference validateOk compares with to decide whether
    // the agenda is dirty.
    snapshot_ = s.snapshotText();
    if (cboPaymentTerms->ListCount() > 0 && cboPaymentTerms->ListIndex() >= 0)
        s.lastTerm = cboPaymentTerms->ItemData(cboPaymentTerms->ListIndex());
    RecalcDefaultValues();
}

// Applies the selected term to the agenda and shows the resulting lines; with nothing selected the
// sheet gets term id 0. It does nothing while DataLoaded is false.
void frmPaymentsAgenda::termSelected() {
    if (!DataLoaded) return;
    const int index = cboPaymentTerms->ListIndex();
    const std::int32_t id = index < 0 ? 0 : cboPaymentTerms->ItemData(index);
    sheet().applyTerm(id);
    jgdItems->setItemCount(DocumentPaymentAgendas->Count());
    ui::RefreshGrid(jgdItems);
    RecalcDefaultValues();
}

void frmPaymentsAgenda::RecalcAll() { termSelected(); }

// Moves the list back to its first term after a manual line change. DataLoaded is off meanwhile,
// so a Click raised by the move makes termSelected return early instead of applying that term over
// the user's lines. It is true afterwards, whatever it was before.
void frmPaymentsAgenda::selectFirstTermQuietly() {
    DataLoaded = false;
    if (cboPaymentTerms->ListCount() > 0) cboPaymentTerms->setListIndex(0);
    DataLoaded = true;
}

void frmPaymentsAgenda::readLine(int row, ui::GridRowValues& values) {
    // Rows count from 1, so row equal to Count() is the last valid one; anything beyond it is left
    // empty.
    if (jgdItems->ItemCount() == 0 || !DocumentPaymentAgendas || DocumentPaymentAgendas->Count() < row) return;
    const auto& keys = PaymentsAgendaSheet::columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The try sits inside the loop so that one failing column does not cost the line its
        // remaining values.
        try {
            values.setValue(static_cast<int>(i + 1), sheet().value(row, keys[i]));
        } catch (...) {
            // a column that cannot be read stays empty on the line
        }
    }
}

// Pairs each key with its cell, moving from the 0-based key index to the grid's 1-based column, in
// the form addRow and writeRow take.
PaymentsAgendaSheet::LineValues frmPaymentsAgenda::lineValues(const ui::GridRowValues& values) const {
    PaymentsAgendaSheet::LineValues out;
    const auto& keys = PaymentsAgendaSheet::columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) out.emplace_back(keys[i], values.value(static_cast<int>(i + 1)));
    return out;
}

// After a change to the percentage or the amount, asks the sheet for the matching other value and
// writes it to the grid. An edit in column 5 passes key index 4 and updates column 4, and the
// reverse. Other columns are ignored, and if the sheet returns nothing the other cell stays as it
// is.
void frmPaymentsAgenda::keepInStep(int colIndex) {
    if (colIndex != kAmount && colIndex != kTotalPerc) return;
    const double amount = engine::toNumber(jgdItems->Value(kAmount));
    const double perc = engine::toNumber(jgdItems->Value(kTotalPerc));
    const auto& key = PaymentsAgendaSheet::columnKeys()[static_cast<std::size_t>(colIndex - 1)];
    if (auto other = sheet().inStep(key, amount, perc))
        jgdItems->setValue(colIndex == kAmount ? kTotalPerc : kAmount, rt::Variant(*other));
}

// Rebuilds the proposal from the percentages and amounts of the agenda's lines and sets it as the
// defaults for a new line. The current column is remembered first and restored at the end with
// redraw off.
void frmPaymentsAgenda::RecalcDefaultValues() {
    const int column = jgdItems->Col();
    PaymentsAgendaSheet& s = sheet();
    // The agenda's rows, but the line being edited with what the grid holds for it; while a
    // line is being written the agenda already holds it.
    const int editing = writing_ || jgdItems->isNewRowCurrent() ? 0 : jgdItems->Row();
    std::vector<PaymentsAgendaSheet::Line> lines;
    for (int i = 1; i <= DocumentPaymentAgendas->Count(); ++i) {
        if (i == editing)
            lines.push_back(
                {engine::getValue(jgdItems->Value(kTotalPerc), 4), engine::getValue(jgdItems->Value(kAmount), 2)});
        else
            lines.push_back({engine::toNumber(s.value(i, "TotalPerc")), engine::toNumber(s.value(i, "Amount"))});
    }
    // Kept in the member because validateOk passes it to the sheet's check.
    proposal_ = s.propose(lines);
    jgdItems->column(kTotalPerc).DefaultValue = rt::Variant(proposal_.perc);
    jgdItems->column(kAmount).DefaultValue = rt::Variant(proposal_.amount);
    jgdItems->column(kPartiality).DefaultValue = rt::Variant(proposal_.partiality);
    jgdItems->column(kDatePayment).DefaultValue = rt::Variant(proposal_.date);
    jgdItems->setRedraw(false);
    if (column > 0) jgdItems->setCol(column);
    jgdItems->setRedraw(true);
}

// Returns true only if the whole handler runs through; a failed check or a reported exception
// leaves ok false. The proposal is recalculated first, so the check judges the lines as they now
// stand.
bool frmPaymentsAgenda::validateOk() {
    bool ok = false;
    guarded([&] {
        ui::RefreshGrid(jgdItems);
        RecalcDefaultValues();
        const PaymentsAgendaSheet::Check result = sheet().check(proposal_);
        // The check may have taken the proposal into the agenda, so the line count, the grid and
        // the next proposal are brought up to date, even if the check then fails.
        if (result.tookProposal) {
            jgdItems->setItemCount(DocumentPaymentAgendas->Count());
            ui::RefreshGrid(jgdItems);
            RecalcDefaultValues();
        }
        if (!result.ok) {
            model::showInformation(kCheckTitle, result.message);
            return;
        }
        if (cboPaymentTerms->ListCount() > 0 && cboPaymentTerms->ListIndex() < 0) cboPaymentTerms->setListIndex(0);
        Cancelled = false;
        // Dirty is set only when the content differs from the snapshot taken at load, so accepting
        // an unchanged schedule does not mark it.
        if (sheet().snapshotText() != snapshot_) DocumentPaymentAgendas->Dirty = true;
        ui::RefreshGrid(jgdItems);
        ok = true;
    });
    return ok;
}

}  // namespace finance
