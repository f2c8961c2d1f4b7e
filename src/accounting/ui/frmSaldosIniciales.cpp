/*
 * Shows issued or received XML documents in two grids, lets the user enter how much of each was
 * paid, and starts the run that generates the opening balances. form_ holds the rows, amounts and
 * rules, while the grids are unbound views of it, so a change goes to form_ first and the grid is
 * then refreshed from it. Choosing the kind loads the recipients; choosing a recipient or a date
 * loads the rows. Tab 1 is income and tab 2 expenses, and that number indexes the widget arrays
 * and form_.tab(). During a run the controls are disabled because the progress display processes
 * events.
 */
#include "accounting/ui/frmSaldosIniciales.h"

#include "accounting/SaldosInicialesGeneration.h"
#include "accounting/ui/frmSaldosInicialesParametros.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/PrintedRepresentationService.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace accounting {

namespace {

constexpr const char* kSaldosTitle = "Saldos iniciales con XML";

QString saldosQ(const std::string& s) { return QString::fromStdString(s); }

// Used for the totals and amount boxes: two decimals with grouped thousands, so 1234.5 becomes
// "1,234.50".
std::string saldosStandard(double v) { return rt::Format(rt::Variant(v), "Standard"); }

QLabel* saldosLabel(QWidget* owner, const QString& name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(name);
    return label;
}

QPushButton* saldosButton(QWidget* owner, const QString& name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(name);
    return button;
}

// Runs a handler, showing its failure in a box titled with the dialog's name.
template <class F>
void saldosGuarded(F&& f) {
    // Exceptions must not travel through Qt's signal delivery, so the slots run their work in
    // here. Other exception types than std::exception still pass through.
    try {
        f();
    } catch (const std::exception& e) {
        model::showFailure(kSaldosTitle, e);
    }
}

// The run's progress in the dialog's status label and bar; each step lets the window repaint.
class SaldosStatusBar final : public SaldosGenerationProgress {
public:
    // Borrows the dialog's label and bar without owning them, so an instance must not outlive the
    // window.
    SaldosStatusBar(QLabel* label, QProgressBar* bar) : label_(label), bar_(bar) {}
    void show(const std::string& text, std::int32_t maximum) override {
        label_->setText(saldosQ(text));
        // The maximum is set before the value goes back to zero, so a second phase of the run
        // starts with an empty bar on its own scale.
        bar_->setMaximum(maximum);
        bar_->setValue(0);
        label_->setVisible(true);
        bar_->setVisible(true);
        // Besides repainting, this delivers pending user input in the middle of the run, which is
        // why Generate() calls setRunning(true) before the run begins.
        ui::DoEvents();
    }
    void step(const std::string& text, std::int32_t value) override {
        label_->setText(saldosQ(text));
        bar_->setValue(value);
        ui::DoEvents();
    }
    void hide() override {
        label_->setVisible(false);
        bar_->setVisible(false);
    }

private:
    QLabel* label_;
    QProgressBar* bar_;
};

bool saldosTicked(const QCheckBox* box) { return box->isChecked(); }

}  // namespace

frmSaldosIniciales::frmSaldosIniciales(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmSaldosIniciales"));
    setWindowTitle(QStringLiteral("Saldos iniciales con XML "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(13500, 9000);
    useWhiteBackground();

    // This label and the date's are kept in no member since they do not change later; Qt deletes
    // them with their parent. The recipient label is kept because kindChosen() rewords it.
    placeTwips(saldosLabel(this, QStringLiteral("lblEntity"), "Tipo de XML"), 120, 180, 1200, 255);
    cboEntity = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboEntity->setObjectName(QStringLiteral("cboEntity"));
    placeTwips(cboEntity, 1400, 120, 2400, 315);
    placeTwips(saldosLabel(this, QStringLiteral("lblDateDocument"), "Fecha corte"), 4200, 180, 1200, 255);
    dtpDateDocument = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, false);
    dtpDateDocument->setObjectName(QStringLiteral("dtpDateDocument"));
    placeTwips(dtpDateDocument, 5400, 120, 1800, 315);

    lblRecipient = saldosLabel(this, QStringLiteral("lblRecipient"), "Receptor");
    placeTwips(lblRecipient, 120, 570, 1200, 255);
    cboRecipient = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboRecipient->setObjectName(QStringLiteral("cboRecipient"));
    placeTwips(cboRecipient, 1400, 510, 8000, 315);

    lblDocumentTypeIngreso = saldosLabel(this, QStringLiteral("lblDocumentTypeIngreso"), "Documento Ingreso");
    placeTwips(lblDocumentTypeIngreso, 120, 960, 1300, 255);
    cboDocumentTypeIngreso = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboDocumentTypeIngreso->setObjectName(QStringLiteral("cboDocumentTypeIngreso"));
    placeTwips(cboDocumentTypeIngreso, 1400, 900, 3400, 315);
    lblDocumentTypeEgreso = saldosLabel(this, QStringLiteral("lblDocumentTypeEgreso"), "Documento Egreso");
    placeTwips(lblDocumentTypeEgreso, 5000, 960, 1300, 255);
    cboDocumentTypeEgreso = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboDocumentTypeEgreso->setObjectName(QStringLiteral("cboDocumentTypeEgreso"));
    placeTwips(cboDocumentTypeEgreso, 6300, 900, 3400, 315);

    // Must exist before buildTab() is called, which uses it as the parent of each page.
    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    placeTwips(SSTab, 120, 1350, 13260, 6900);
    SSTab->addTab(buildTab(1), QStringLiteral("Ingresos"));
    SSTab->addTab(buildTab(2), QStringLiteral("Egresos"));

    lblStatus = saldosLabel(this, QStringLiteral("lblStatus"), "Status");
    placeTwips(lblStatus, 120, 8400, 3000, 255);
    lblStatus->setVisible(false);
    pgbStatus = new QProgressBar(this);
    pgbStatus->setObjectName(QStringLiteral("pgbStatus"));
    placeTwips(pgbStatus, 3200, 8400, 4000, 255);
    pgbStatus->setVisible(false);
    cmdGenerate = saldosButton(this, QStringLiteral("cmdGenerate"), "&Generar");
    placeTwips(cmdGenerate, 10800, 8340, 1200, 400);
    cmdCancel = saldosButton(this, QStringLiteral("cmdCancel"), "&Cancelar");
    placeTwips(cmdCancel, 12100, 8340, 1200, 400);

    // Connected once all the widgets exist, because the handlers reach across the combos, both
    // tabs and the totals.
    connect(cboEntity, &ui::ItemDataCombo::Click, this, [this] { saldosGuarded([this] { kindChosen(); }); });
    connect(cboRecipient, &ui::ItemDataCombo::Click, this, [this] { saldosGuarded([this] { recipientChosen(); }); });
    connect(dtpDateDocument, &ui::NullableDateTimeEdit::changed, this,
            [this] { saldosGuarded([this] { dateChanged(); }); });
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { saldosGuarded([this] { Generate(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &DialogBase::cancel);
}

frmSaldosIniciales::~frmSaldosIniciales() = default;

// Builds one page and stores its widgets in slot i of the arrays. The handlers capture i by value,
// so both tabs share the same methods, and the object names carry the number, such as
// "jgdItems(1)". SSTab must already be set.
QWidget* frmSaldosIniciales::buildTab(int i) {
    auto* page = new QWidget(SSTab);
    const QString n = QStringLiteral("(%1)").arg(i);
    placeTwips(saldosLabel(page, QStringLiteral("lblMonto") + n, "Monto"), 120, 180, 700, 255);
    txtIngresosMonto[i] = new QLineEdit(page);
    txtIngresosMonto[i]->setObjectName(QStringLiteral("txtIngresosMonto") + n);
    txtIngresosMonto[i]->setAlignment(Qt::AlignRight);
    placeTwips(txtIngresosMonto[i], 850, 120, 1800, 315);
    cmdIngresosQuitarAplicacion[i] =
        saldosButton(page, QStringLiteral("cmdIngresosQuitarAplicacion") + n, "Quitar aplicación");
    placeTwips(cmdIngresosQuitarAplicacion[i], 7600, 100, 1800, 360);
    cmdIngresosAplicarASeleccion[i] =
        saldosButton(page, QStringLiteral("cmdIngresosAplicarASeleccion") + n, "Aplicar a selección");
    placeTwips(cmdIngresosAplicarASeleccion[i], 9450, 100, 1800, 360);
    cmdIngresosApplicarEnAutomatico[i] =
        saldosButton(page, QStringLiteral("cmdIngresosApplicarEnAutomatico") + n, "Aplicar  en automático");
    placeTwips(cmdIngresosApplicarEnAutomatico[i], 11300, 100, 1800, 360);

    auto* grid = new ui::UnboundGrid(page);
    jgdItems[i] = grid;
    grid->setObjectName(QStringLiteral("jgdItems") + n);
    placeTwips(grid, 120, 540, 12960, 5200);
    // Several rows can be selected at once; selectedIds() turns them into document ids for the
    // buttons.
    grid->setMultiSelect(true);
    grid->setRowHeaders(true);
    grid->setAllowAddNew(false);
    grid->setAllowDelete(false);
    // The columns below refer to these two styles by name, so a renamed style must be renamed
    // there too.
    grid->addFormatStyle(QStringLiteral("ColumnCellsBlue")).backColor = QColor(206, 230, 255);
    grid->addFormatStyle(QStringLiteral("ColumnCellsGreen")).backColor = QColor(207, 229, 181);
    struct Col {
        const char* key;
        const char* caption;
        const char* format;
        bool editable;
        bool visible;
        bool right;
        bool summed;
    };
    // The order here must match the cells array in the UnboundRead handler, which fills the
    // columns by position. Monto has no footer sum because its rows can be in different
    // currencies, while MontoMN, Pagado and Saldo are summed.
    const Col cols[] = {
        {"DocSATID", "DocSATID", "", false, false, false, false},
        {"Fecha", "Fecha", "Medium Date", false, true, false, false},
        {"UUID", "Folio Fiscal (UUID)", "", false, true, false, false},
        {"Folio", "Folio", "", false, true, false, false},
        {"Monto", "Monto", "Standard", false, true, true, false},
        {"Divisa", "Divisa", "", false, true, false, false},
        {"TipoCambio", "T.C.", "", true, true, false, false},
        {"MontoMN", "Monto M.N.", "Standard", false, true, true, true},
        {"Pagado", "Pagado", "Standard", true, true, true, true},
        {"Saldo", "Saldo", "Standard", false, true, true, true},
        {"TipoComprobante", "TipoComprobante", "", false, false, false, false},
    };
    for (const Col& c : cols) {
        ui::GridColumn& col = grid->addColumn(QString::fromUtf8(c.caption), QString::fromUtf8(c.key),
                                              c.editable ? ui::GridEditType::Text : ui::GridEditType::None);
        col.DataField = QString::fromUtf8(c.key);
        col.Format = c.format;
        col.setVisible(c.visible);
        col.SumInGroupFooter = c.summed;
        if (c.right) col.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        // Read-only cells are coloured, blue for Saldo and MontoMN and green for the others; the
        // editable TipoCambio and Pagado stay plain.
        if (!c.editable) {
            const std::string key = c.key;
            col.CellStyle = (key == "Saldo" || key == "MontoMN") ? QStringLiteral("ColumnCellsBlue")
                                                                 : QStringLiteral("ColumnCellsGreen");
        }
    }
    // Rows are grouped by the hidden TipoComprobante column, so the summed columns get a footer
    // total for each type.
    grid->setGroupColumn(grid->columnIndex(QStringLiteral("TipoComprobante")));
    connect(grid, &ui::UnboundGrid::UnboundRead, this, [this, i](int row, ui::GridRowValues& values) {
        // The grid asks for its cells here instead of storing them. The row number is the position
        // in the tab's collection, and a position with no document leaves the cells unset.
        const auto xml = form_.tab(i).Item(rt::Variant(row));
        if (!xml) return;
        const rt::Variant cells[] = {rt::Variant(xml->DocSATID),
                                     xml->Fecha,
                                     rt::Variant(xml->UUID),
                                     rt::Variant(xml->Folio),
                                     rt::Variant(xml->Monto),
                                     rt::Variant(xml->Divisa),
                                     rt::Variant(xml->TC),
                                     rt::Variant(xml->MontoMN),
                                     rt::Variant(xml->Pagado),
                                     rt::Variant(xml->Saldo),
                                     rt::Variant(xml->TipoComprobante)};
        // Columns are numbered from 1, so DocSATID goes to column 1 and TipoComprobante, the last
        // of the eleven, to column 11.
        int c = 1;
        for (const rt::Variant& v : cells) values.setValue(c++, v);
    });
    connect(grid, &ui::UnboundGrid::BeforeColUpdate, this,
            [this, i](int, int colIndex, const rt::Variant&, bool& cancel) {
                // saldosGuarded is not enough here: after a failure cancel must also be set, so
                // that the grid is told to drop the edit that form_ did not complete.
                try {
                    cellUpdate(i, colIndex, cancel);
                } catch (const std::exception& e) {
                    cancel = true;
                    model::showFailure("Error", e);
                }
            });

    cmdOpenXML[i] = saldosButton(page, QStringLiteral("cmdOpenXML") + n, "Abrir XML");
    placeTwips(cmdOpenXML[i], 120, 5850, 1600, 360);
    cmdOpenRepresentacionGrafica[i] =
        saldosButton(page, QStringLiteral("cmdOpenRepresentacionGrafica") + n, "Abrir Representación");
    placeTwips(cmdOpenRepresentacionGrafica[i], 1800, 5850, 2000, 360);
    // This caption is numbered from zero, "lbl(0)" on tab 1 and "lbl(1)" on tab 2, unlike the
    // other names on the page.
    auto* caption = saldosLabel(page, QStringLiteral("lbl(%1)").arg(i - 1), "Total");
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSize(12);
    caption->setFont(bold);
    caption->setAlignment(Qt::AlignRight);
    placeTwips(caption, 9000, 5850, 1400, 330);
    lblTotal[i] = saldosLabel(page, QStringLiteral("lblTotal") + n, "0.00");
    lblTotal[i]->setFont(bold);
    lblTotal[i]->setAlignment(Qt::AlignRight);
    placeTwips(lblTotal[i], 10500, 5850, 2500, 330);

    connect(cmdIngresosQuitarAplicacion[i], &QPushButton::clicked, this,
            [this, i] { saldosGuarded([this, i] { applySelection(i, false); }); });
    connect(cmdIngresosAplicarASeleccion[i], &QPushButton::clicked, this,
            [this, i] { saldosGuarded([this, i] { applySelection(i, true); }); });
    connect(cmdIngresosApplicarEnAutomatico[i], &QPushButton::clicked, this,
            [this, i] { saldosGuarded([this, i] { applyAutomatic(i); }); });
    connect(cmdOpenXML[i], &QPushButton::clicked, this, [this, i] { saldosGuarded([this, i] { openXML(i); }); });
    connect(cmdOpenRepresentacionGrafica[i], &QPushButton::clicked, this,
            [this, i] { saldosGuarded([this, i] { openRepresentation(i); }); });
    // Lets eventFilter() see the box gaining the focus, while editingFinished below covers leaving
    // it or pressing Enter.
    txtIngresosMonto[i]->installEventFilter(this);
    connect(txtIngresosMonto[i], &QLineEdit::editingFinished, this,
            [this, i] { saldosGuarded([this, i] { amountLeft(i); }); });
    return page;
}

void frmSaldosIniciales::onLoad() {
    // Date and kind are guarded separately, so a failure while setting one does not keep the other
    // from being set.
    saldosGuarded([this] { dtpDateDocument->setValue(QDateTime::currentDateTime()); });
    saldosGuarded([this] {
        cboEntity->AddItem(QStringLiteral("Emitidos"), 1, -1);
        cboEntity->AddItem(QStringLiteral("Recibidos"), 2, -1);
        cboEntity->setListIndex(0);
    });
    for (int i = 1; i <= 2; ++i) refreshTab(i);
    Cancelled = true;
}

void frmSaldosIniciales::kindChosen() {
    const int index = cboEntity->ListIndex();
    if (index < 0) return;
    // When chooseKind() returns false, the recipients, labels and rows stay as they are.
    if (!form_.chooseKind(static_cast<std::int16_t>(cboEntity->ItemData(index)))) return;
    // The combo lists the other party of the document: the receiver for issued XML (1) and the
    // issuer for received XML (2).
    lblRecipient->setText(form_.TipoXML == 1 ? QStringLiteral("Receptor") : QStringLiteral("Emisor"));
    cboRecipient->Clear();
    for (const std::string& name : form_.LoadRecipients()) cboRecipient->AddItem(saldosQ(name));
    const bool received = form_.TipoXML == 2;
    // The document types are offered for received XML alone, and recipientChosen() fills them just
    // for that kind.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDocumentTypeIngreso, cboDocumentTypeIngreso,
                                                      lblDocumentTypeEgreso, cboDocumentTypeEgreso})
        w->setVisible(received);
    for (int i = 1; i <= 2; ++i) refreshTab(i);
}

// Loads the rows for the recipient and cut-off date now on screen, then redraws both tabs and
// totals. The amount boxes are left alone, so a change of date keeps the typed amounts, while
// recipientChosen() sets them back to "0.00" itself.
void frmSaldosIniciales::reloadRows() {
    form_.LoadXMLs(cboRecipient->currentText().toStdString(), ui::dateVariant(dtpDateDocument->value()));
    for (int i = 1; i <= 2; ++i) {
        refreshTab(i);
        UpdateTabTotal(i);
    }
}

void frmSaldosIniciales::recipientChosen() {
    reloadRows();
    for (int i = 1; i <= 2; ++i) txtIngresosMonto[i]->setText(QStringLiteral("0.00"));
    const std::string recipient = cboRecipient->currentText().toStdString();
    // The remaining steps deal with document types, which issued XML does not use.
    if (recipient.empty() || form_.TipoXML != 2) return;
    // The types are read once per dialog. Both combos are filled together with the same entries,
    // so an empty first combo means that neither has been filled.
    if (cboDocumentTypeIngreso->count() == 0) {
        for (const SaldosModuleEntry& m : SaldosInicialesForm::LoadDocumentTypes()) {
            cboDocumentTypeIngreso->AddItem(saldosQ(m.name), m.ModuleID, -1);
            cboDocumentTypeEgreso->AddItem(saldosQ(m.name), m.ModuleID, -1);
        }
    }
    const SaldosTypeDefaults defaults = form_.typeDefaults(recipient);
    // The defaults are ModuleIDs, not list positions, so each is first looked up among the item
    // data.
    cboDocumentTypeIngreso->setListIndex(cboDocumentTypeIngreso->findItemData(defaults.ingreso));
    cboDocumentTypeEgreso->setListIndex(cboDocumentTypeEgreso->findItemData(defaults.egreso));
}

void frmSaldosIniciales::dateChanged() {
    // With no kind chosen yet there is nothing to load, so the date can be set before the kind, as
    // onLoad() does.
    if (form_.TipoXML == 0) return;
    reloadRows();
}

void frmSaldosIniciales::refreshTab(int i) {
    // The count goes first, so that refetch() asks for the rows the collection holds now and not
    // for those of an earlier load.
    jgdItems[i]->setItemCount(form_.tab(i).Count());
    jgdItems[i]->refetch();
}

void frmSaldosIniciales::UpdateTabTotal(int i) { lblTotal[i]->setText(saldosQ(saldosStandard(form_.tabTotal(i)))); }

// Translates the selected grid rows into document ids, which stay valid when rows move. Positions
// below 1 and rows whose id is empty, null or not positive are dropped: with rows 0, 2 and 5
// selected and no id in row 5, just the id of row 2 is returned.
std::vector<std::int32_t> frmSaldosIniciales::selectedIds(int i) const {
    std::vector<std::int32_t> ids;
    const int col = jgdItems[i]->columnIndex(QStringLiteral("DocSATID"));
    for (const int row : jgdItems[i]->SelectedItems()) {
        if (row < 1) continue;
        const rt::Variant v = jgdItems[i]->value(row, col);
        const std::int32_t id = v.isNull() || v.isEmpty() ? 0 : rt::CLng(v);
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

// Runs before the grid accepts an edit. The typed text goes to form_, which refuses it with a
// message, reports no change, or changes the document; after a change the affected cells, the
// amount box and the total are brought up to date. Columns other than Pagado and TipoCambio are
// let through untouched.
void frmSaldosIniciales::cellUpdate(int i, int colIndex, bool& cancel) {
    ui::UnboundGrid* grid = jgdItems[i];
    const QString key = grid->column(colIndex).Key();
    if (key != QLatin1String("Pagado") && key != QLatin1String("TipoCambio")) return;
    const rt::Variant idCell = grid->Value(grid->columnIndex(QStringLiteral("DocSATID")));
    const std::int32_t id = idCell.isNull() || idCell.isEmpty() ? 0 : rt::CLng(idCell);
    const rt::Variant typedCell = grid->Value(colIndex);
    // An emptied cell is passed on as an empty text, leaving it to form_ to decide what that
    // means.
    const std::string typed = typedCell.isNull() || typedCell.isEmpty() ? std::string() : rt::CStr(typedCell);
    const SaldosInicialesForm::CellResult result =
        key == QLatin1String("Pagado") ? form_.editPagado(i, id, typed) : form_.editTC(i, id, typed);
    if (!result.refusal.empty()) {
        cancel = true;
        ui::showInfo(result.refusal, "Error");
        return;
    }
    if (!result.changed) return;
    double amount = 0;
    // The amount box goes down by what the edit added: with 1,000.00 in it, an amountDelta of 100
    // leaves 900.00 and one of -100 gives 1,100.00. A text that is not a number is left alone.
    if (SaldosInicialesForm::readAmount(txtIngresosMonto[i]->text().toStdString(), amount) && result.amountDelta != 0)
        txtIngresosMonto[i]->setText(saldosQ(saldosStandard(amount - result.amountDelta)));
    // The row's cells show the collection's values once the edit is over.
    const auto xml = form_.tab(i).item(model::idKey(id));
    grid->setValue(colIndex, key == QLatin1String("Pagado") ? rt::Variant(xml->Pagado) : rt::Variant(xml->TC));
    // MontoMN, Pagado and Saldo are rewritten after an edit of either column, so the row agrees
    // with form_ whichever value was typed.
    grid->setValue(grid->columnIndex(QStringLiteral("MontoMN")), rt::Variant(xml->MontoMN));
    grid->setValue(grid->columnIndex(QStringLiteral("Pagado")), rt::Variant(xml->Pagado));
    grid->setValue(grid->columnIndex(QStringLiteral("Saldo")), rt::Variant(xml->Saldo));
    UpdateTabTotal(i);
}

void frmSaldosIniciales::applySelection(int i, bool open) {
    // The selection is read before form_ changes and the grid is refetched, so the ids are those
    // the user had marked.
    const std::vector<std::int32_t> ids = selectedIds(i);
    if (open)
        form_.applyToSelection(i, ids);
    else
        form_.removeFromSelection(i, ids);
    refreshTab(i);
    UpdateTabTotal(i);
    // The box takes over the tab's total, replacing what was typed. This format keeps up to seven
    // decimals, so 1234.56789 shows as "1,234.56789" where the total label shows "1,234.57".
    txtIngresosMonto[i]->setText(saldosQ(rt::Format(rt::Variant(form_.tabTotal(i)), "#,##0.00#####")));
}

void frmSaldosIniciales::applyAutomatic(int i) {
    const std::string typed = txtIngresosMonto[i]->text().toStdString();
    double amount = 0;
    // An unreadable amount stops here with a message, before any row is touched.
    if (!SaldosInicialesForm::readAmount(typed, amount)) {
        ui::showInfo(SaldosInicialesForm::notANumber(typed), kSaldosTitle);
        return;
    }
    // form_ spreads the amount over the tab's rows. The box is not rewritten, so it still shows
    // the amount that was asked for, while the total label shows what was applied.
    form_.applyAutomatic(i, amount);
    refreshTab(i);
    UpdateTabTotal(i);
}

// Tidies the amount when editing ends, so "1500" becomes "1,500.00"; further decimals are rounded
// away in the box. A text that is not a number is reported and left in place for correction.
void frmSaldosIniciales::amountLeft(int i) {
    const std::string typed = txtIngresosMonto[i]->text().toStdString();
    double amount = 0;
    if (!SaldosInicialesForm::readAmount(typed, amount)) {
        ui::showInfo(SaldosInicialesForm::notANumber(typed), kSaldosTitle);
        return;
    }
    txtIngresosMonto[i]->setText(saldosQ(saldosStandard(amount)));
}

void frmSaldosIniciales::openXML(int i) {
    for (const std::int32_t id : selectedIds(i)) {
        const auto xml = form_.tab(i).item(model::idKey(id));
        // A document no longer in the tab is passed over, and a missing file is reported without
        // stopping the others selected.
        if (!xml) continue;
        const SaldosInicialesForm::XMLFile file = form_.xmlFileOf(xml->UUID);
        if (file.found)
            ui::RunShellExecute("open", file.path);
        else
            ui::showInfo("Archivo '" + file.path + "' no encontrado.", "Abrir XML");
    }
}

void frmSaldosIniciales::openRepresentation(int i) {
    auto* print = document::services().get<cfdi::PrintedRepresentationService>();
    // The service is optional: without one registered the user gets a message and nothing is
    // opened.
    if (!print) {
        ui::showInfo("Esta función todavía no está disponible.", kSaldosTitle);
        return;
    }
    for (std::int32_t id : selectedIds(i)) print->RepresentacionGraficaXML(id, std::string());
}

bool frmSaldosIniciales::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The whole amount is selected on entry, after the click that gave the focus has placed
        // the cursor.
        for (int i = 1; i <= 2; ++i)
            if (watched == txtIngresosMonto[i]) {
                QLineEdit* box = txtIngresosMonto[i];
                // The box is the timer's context object, so the call is dropped if the box is
                // destroyed before it runs.
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
            }
    }
    // The event is passed on, not consumed, so the box still does its own focus handling.
    return DialogBase::eventFilter(watched, event);
}

// Escape and the window's close button end up here, and both can arrive during a run because the
// progress display processes events. Closing is ignored then, since the run still uses form_ and
// the status widgets.
void frmSaldosIniciales::reject() {
    if (running_) return;
    DialogBase::reject();
}

void frmSaldosIniciales::setRunning(bool running) {
    running_ = running;
    // Disabling SSTab also disables the grids, boxes and buttons on its pages. The running_ flag
    // is needed besides, for reject() and for a second call of Generate().
    for (QWidget* w : std::initializer_list<QWidget*>{cboEntity, dtpDateDocument, cboRecipient, cboDocumentTypeIngreso,
                                                      cboDocumentTypeEgreso, SSTab, cmdGenerate, cmdCancel})
        w->setEnabled(!running);
}

// Asks for the parameters, runs the generation with the controls locked, and then brings the lists
// up to date. Returns true when the run reports completion, and false when the user cancels, a run
// is already active or the run ends early. Exceptions go on to the caller after the controls are
// released.
bool frmSaldosIniciales::Generate() {
    if (running_) return false;
    SaldosGenerationOptions options;
    {
        // The block closes the life of the parameter dialog before the run starts; just the
        // options copied from its check boxes remain.
        frmSaldosInicialesParametros parametros(this);
        parametros.TipoXML = form_.TipoXML;
        parametros.init();
        parametros.exec();
        if (parametros.Cancelled) return false;
        // The three flags are passed by position, and the two factories take them in different
        // orders: issued() begins with generating documents, received() with the use of
        // NoIdentificacion. Swapped arguments would still compile.
        options = form_.TipoXML == 1
                      ? SaldosGenerationOptions::issued(saldosTicked(parametros.chkXMLEmitidosGeneraDocumentos),
                                                        saldosTicked(parametros.chkXMLEmitidosCrearReceptor),
                                                        saldosTicked(parametros.chkXMLEmitidosCrearProducto))
                      : SaldosGenerationOptions::received(saldosTicked(parametros.chkXMLRecibidosUsarNoIdentificacion),
                                                          saldosTicked(parametros.chkXMLRecibidosGeneraDocumentos),
                                                          saldosTicked(parametros.chkXMLRecibidosCrearEmisor));
    }
    SaldosInicialesGeneration run(form_, options);
    const auto chosen = [](ui::ItemDataCombo* combo) {
        const int index = combo->ListIndex();
        // No selection gives 0, which is also the result for issued XML as long as the type combos
        // have not been filled.
        return index < 0 ? std::int32_t{0} : static_cast<std::int32_t>(combo->ItemData(index));
    };
    run.ModuleIngreso = chosen(cboDocumentTypeIngreso);
    run.ModuleEgreso = chosen(cboDocumentTypeEgreso);
    run.cutOff = ui::dateVariant(dtpDateDocument->value());
    SaldosStatusBar status(lblStatus, pgbStatus);
    // The run holds just a pointer, so status must stay alive until run.Generate() has returned.
    run.progress = &status;
    setRunning(true);
    bool done = false;
    try {
        done = run.Generate();
    } catch (...) {
        // The lock has to be lifted on this path too, or reject() would keep ignoring attempts to
        // close the window. The exception then goes on to the button's saldosGuarded, which shows
        // it.
        setRunning(false);
        throw;
    }
    setRunning(false);
    // A completed run clears the dialog for the next one. A run that began but did not finish
    // reloads the rows, and one that never started leaves them with the user's entries intact.
    if (done)
        resetAfterRun();
    else if (run.started())
        reloadRows();  // what the run generated or removed is offered no more
    return done;
}

// Prepares for another run: the recipients are read again and the rows, amounts and totals
// emptied, while the kind and the cut-off date stay as chosen.
void frmSaldosIniciales::resetAfterRun() {
    cboRecipient->Clear();
    for (const std::string& name : form_.LoadRecipients()) cboRecipient->AddItem(saldosQ(name));
    // Must come before refreshTab(), which takes its row count from the tabs and would otherwise
    // show the old rows again.
    form_.clearTabs();
    for (int i = 1; i <= 2; ++i) {
        refreshTab(i);
        txtIngresosMonto[i]->setText(QStringLiteral("0"));
        lblTotal[i]->setText(saldosQ(saldosStandard(0)));
    }
}

}  // namespace accounting
