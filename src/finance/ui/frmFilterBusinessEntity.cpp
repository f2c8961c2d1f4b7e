/*
 * Lets the user pick a report layout, optional dates and a set of parties, and packs them into a
 * StatementChoice. The filter object holds the parties and their marks, while the list box shows
 * just those that match the filter text, so each refill reads the marks from the filter and each
 * user click writes them back. validateOk stores the layout and the balance option, and choice()
 * reads the parties and dates from the controls, so it has to be called while the dialog still
 * exists.
 */
#include "finance/ui/frmFilterBusinessEntity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "platform/ui/ListBoxes.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Error.h"

namespace finance {

namespace {

constexpr const char* kFilterDialogTitle = "Estado de cuenta";

// A picked date as a serial (days since 1899-12-30), or none when the picker is unchecked.
std::optional<double> filterDialogDate(const ui::NullableDateTimeEdit* picker) {
    const auto value = picker->value();
    if (!value) return std::nullopt;
    // Whole days are counted, so the time of day is dropped: 31 December 1899 gives 1 and 1
    // January 1900 gives 2.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(value->date()));
}

}  // namespace

// The template is defined ahead of the constructor whose lambdas use it. rt::Error has to be
// caught first, or the std::exception handler would take it and show what() instead of its
// description.
template <class F>
void frmFilterBusinessEntity::guarded(F&& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), kFilterDialogTitle);
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kFilterDialogTitle);
    }
}

// The filter is kept by reference, not copied, so the caller's object has to outlive the dialog
// and carries the marks the user makes.
frmFilterBusinessEntity::frmFilterBusinessEntity(BusinessEntityFilter& filter, QWidget* owner)
    : ui::DialogBase(owner), filter_(filter) {
    setObjectName(QStringLiteral("frmFilterBusinessEntity"));
    setWindowTitle(QStringLiteral("Filtro Empresas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5430, 7785);

    auto label = [this](const char* name, const char* text, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromUtf8(name));
        placeTwips(l, 120, y, 1300, 255);
    };
    label("Label1", "Tipo reporte", 180);
    cboTipoReporte = new QComboBox(this);
    cboTipoReporte->setObjectName(QStringLiteral("cboTipoReporte"));
    placeTwips(cboTipoReporte, 1500, 120, 3700, 315);
    label("Label3", "Fecha Inicio", 600);
    dtpFechaStart = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpFechaStart->setObjectName(QStringLiteral("dtpFechaStart"));
    placeTwips(dtpFechaStart, 1500, 540, 2000, 315);
    label("Label7", "Fecha fin", 1020);
    dtpFechaEnd = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpFechaEnd->setObjectName(QStringLiteral("dtpFechaEnd"));
    placeTwips(dtpFechaEnd, 1500, 960, 2000, 315);
    chkSoloDocConSaldo = new QCheckBox(QStringLiteral("Solo documentos con saldo"), this);
    chkSoloDocConSaldo->setObjectName(QStringLiteral("chkSoloDocConSaldo"));
    placeTwips(chkSoloDocConSaldo, 120, 1400, 5000, 255);

    fraBusinessEntity = new QGroupBox(QStringLiteral("Empresas"), this);
    fraBusinessEntity->setObjectName(QStringLiteral("fraBusinessEntity"));
    placeTwips(fraBusinessEntity, 120, 1800, 5190, 5100);
    auto* lblBusinessEntity = new QLabel(QStringLiteral("Filtro:"), fraBusinessEntity);
    lblBusinessEntity->setObjectName(QStringLiteral("lblBusinessEntity"));
    placeTwips(lblBusinessEntity, 120, 300, 700, 255);
    txtFilter = new QLineEdit(fraBusinessEntity);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    placeTwips(txtFilter, 840, 270, 4200, 315);
    lstBusinessEntities = new ui::ItemList(fraBusinessEntity, true);
    lstBusinessEntities->setObjectName(QStringLiteral("lstBusinessEntities"));
    placeTwips(lstBusinessEntities, 120, 660, 4920, 3840);
    cmdBusinessEntityUnselectAll = new QPushButton(QStringLiteral("Deseleccionar Todos"), fraBusinessEntity);
    cmdBusinessEntityUnselectAll->setObjectName(QStringLiteral("cmdBusinessEntityUnselectAll"));
    placeTwips(cmdBusinessEntityUnselectAll, 120, 4590, 2400, 375);
    cmdBusinessEntitySelectAll = new QPushButton(QStringLiteral("Seleccionar Todos"), fraBusinessEntity);
    cmdBusinessEntitySelectAll->setObjectName(QStringLiteral("cmdBusinessEntitySelectAll"));
    placeTwips(cmdBusinessEntitySelectAll, 2640, 4590, 2400, 375);

    // The light band across the foot that holds the two buttons.
    auto* band = new QFrame(this);
    // The name is also the selector in the style sheet, which limits the colours and border to
    // this frame. The band ends at the dialog's foot (7080 + 705 = 7785), and the buttons, from
    // 7230 to 7605, fall inside it. It is created before them because Qt stacks later siblings on
    // top.
    band->setObjectName(QStringLiteral("fraFoot"));
    band->setStyleSheet(
        QStringLiteral("QFrame#fraFoot { background: rgb(193,217,241); border: 1px solid rgb(153,153,153); }"));
    placeTwips(band, 0, 7080, 5430, 705);
    ui::ButtonBandPlace place;
    place.okLeft = 2640;
    place.cancelLeft = 3960;
    place.top = 7230;
    place.width = 1260;
    place.height = 375;
    const ui::ButtonBand buttons = addButtonBand(place);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    // The list is refilled at each change of the text, so it narrows while the user types.
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { guarded([this] { FillBusinessEntityList(); }); });
    connect(lstBusinessEntities, &ui::ItemList::ItemCheck, this,
            [this](int index) { guarded([this, index] { onItemCheck(index); }); });
    connect(cmdBusinessEntitySelectAll, &QPushButton::clicked, this, [this] { guarded([this] { setAll(true); }); });
    connect(cmdBusinessEntityUnselectAll, &QPushButton::clicked, this, [this] { guarded([this] { setAll(false); }); });
}

void frmFilterBusinessEntity::onLoad() {
    Cancelled = true;
    centerOnOwner();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (auto* picker : {dtpFechaStart, dtpFechaEnd}) {
        picker->setValue(today);
        // The pickers show today but start unchecked, so filterDialogDate yields no date until the
        // user checks one.
        picker->setChecked(false);
    }
    // The order of the entries is their meaning: TipoReporte takes the row index, 0 for by
    // document and 1 for by date.
    cboTipoReporte->addItem(QStringLiteral("Por documento"));
    cboTipoReporte->addItem(QStringLiteral("Por fecha"));
    cboTipoReporte->setCurrentIndex(0);
    // The parties have to be loaded before the first fill, which asks the filter for the entries
    // to show.
    filter_.load();
    FillBusinessEntityList();
}

void frmFilterBusinessEntity::FillBusinessEntityList() {
    // The entries first: a refill that fails leaves the list as it was.
    const auto entries = filter_.fill(txtFilter->text().toStdString());
    // While this is set, onItemCheck ignores check events, so restoring the marks below is not
    // taken for clicks by the user.
    filling_ = true;
    lstBusinessEntities->Clear();
    for (const auto& entry : entries) {
        const int i = lstBusinessEntities->AddItem(QString::fromStdString(entry.OfficialName), entry.BusinessEntityID);
        if (entry.checked) lstBusinessEntities->setChecked(i, true);
    }
    filling_ = false;
}

// Marks are kept by party id rather than by row, because a refill can put a different party in the
// same row.
void frmFilterBusinessEntity::onItemCheck(int index) {
    if (filling_ || index < 0) return;
    filter_.setMarked(lstBusinessEntities->ItemData(index), lstBusinessEntities->isChecked(index));
}

// Acts on the rows now in the list, so parties hidden by the filter text are not checked or
// unchecked here.
void frmFilterBusinessEntity::setAll(bool checked) { lstBusinessEntities->setAllChecked(checked); }

// Takes a copy of the rows as displayed, checked or not, in list order;
// BusinessEntityFilter::selection then picks from it.
std::vector<BusinessEntityFilter::Entry> frmFilterBusinessEntity::listed() const {
    std::vector<BusinessEntityFilter::Entry> out;
    for (int i = 0; i < lstBusinessEntities->ListCount(); ++i)
        out.push_back({lstBusinessEntities->List(i).toStdString(), lstBusinessEntities->ItemData(i),
                       lstBusinessEntities->isChecked(i)});
    return out;
}

bool frmFilterBusinessEntity::validateOk() {
    // Only listed rows are looked at, so a party marked earlier but now hidden by the filter text
    // does not satisfy this test.
    if (BusinessEntityFilter::selection(listed(), true).empty()) {
        ui::showInfo("Tiene que marcar al menos una empresa de la lista.", kFilterDialogTitle);
        return false;
    }
    // Copied only once the check has passed; after a refused OK both members keep their former
    // values.
    TipoReporte = cboTipoReporte->currentIndex();
    SoloDocConSaldo = chkSoloDocConSaldo->isChecked();
    return true;
}

// Cancelled is passed along without being acted on, so the caller has to test it. An unchecked
// picker leaves its date without a value.
StatementChoice frmFilterBusinessEntity::choice() const {
    StatementChoice c;
    c.Cancelled = Cancelled;
    c.TipoReporte = TipoReporte;
    c.SoloDocConSaldo = SoloDocConSaldo;
    c.parties = BusinessEntityFilter::selection(listed(), txtFilter->text().isEmpty());
    c.from = filterDialogDate(dtpFechaStart);
    c.to = filterDialogDate(dtpFechaEnd);
    return c;
}

}  // namespace finance
