/*
 * Shows the taxes of a document in a small fixed dialog, one row per tax with its amount, and a
 * total below. The constructor only builds the controls. The caller then fills DocumentTaxDetails
 * and sets TaxType, and onLoad turns both into the caption, rows and total, so they must be ready
 * before the window loads.
 */
#include "model/ui/frmTaxDetail.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "model/EngineAccess.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/ReportListView.h"

namespace model {

namespace {

QLabel* totalLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(14.25);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

frmTaxDetail::frmTaxDetail(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmTaxDetail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    // In twips, 15 to a pixel at 96 dpi: 348 by 315 pixels.
    setFixedSizeTwips(5220, 4725);

    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));

    auto* band = new QWidget(this);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    lblLabelTotal = totalLabel(band, "lblLabelTotal", QStringLiteral("Total"));
    lblTotal = totalLabel(band, "lblTotal", QStringLiteral("$0.00"));
    bandLayout->addWidget(lblLabelTotal, 1);
    bandLayout->addWidget(lblTotal, 1);

    cmdOk = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmTaxDetail::confirm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lv, 1);
    layout->addWidget(band);
    layout->addLayout(buttons);
}

// The lines are created on first use and returned by reference, so callers fill the window's own
// set. onLoad reads through here too, so a window nobody filled works from an empty set.
TaxDetailLines& frmTaxDetail::DocumentTaxDetails() {
    if (!details_) details_.emplace();
    return *details_;
}

void frmTaxDetail::onLoad() {
    ui::LoadMultilingual(currentEngine(), "frmTaxDetail", this);
    lv->clearColumns();
    lv->addColumn(QStringLiteral("Impuesto"), 3500);
    lv->addColumn(QStringLiteral("Importe"), 1440, ui::ReportListView::Right);

    const TaxDetailView view = buildTaxDetailView(DocumentTaxDetails(), TaxType, formatInDefaultCurrency);
    // Set after the translation step, so the caption worked out from the lines is the one that
    // stands.
    setWindowTitle(QString::fromStdString(view.Caption));
    // Half the window's size is taken from the middle of the screen's free area to get the top
    // left corner. The size is fixed, so it is already known here; with no screen the window stays
    // where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Without a total text the list gets no rows and the label keeps its initial $0.00; the
    // caption and position are already set.
    if (!view.TotalText) return;
    lv->clearItems();
    for (const TaxDetailRow& row : view.Rows) {
        QTreeWidgetItem* item = lv->addItem(QString::fromStdString(row.Key), QString::fromStdString(row.Name));
        ui::ReportListView::setSubItem(item, 1, QString::fromStdString(row.Amount));
    }
    lblTotal->setText(QString::fromStdString(*view.TotalText));
}

}  // namespace model
