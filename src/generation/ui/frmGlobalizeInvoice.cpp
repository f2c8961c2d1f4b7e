/*
 * Collects the options for one globalized invoice and returns them as a plain
 * GlobalizeInvoiceOptions. ModuleID and AllIDs must be set before the dialog loads, because onLoad
 * reads them for the series list and the count of selected documents. The date type list also
 * governs the date picker through a signal connected in the constructor. validateOk insists on a
 * series, and options() reads the controls afresh at each call.
 */
#include "generation/ui/frmGlobalizeInvoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

frmGlobalizeInvoice::frmGlobalizeInvoice(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmGlobalizeInvoice"));
    setWindowTitle(QStringLiteral("Globalización de Ventas"));
    setFont(ui::windowFont());
    setFixedSizeTwips(5400, 3000);
    setToolWindow();

    auto* label1 = new QLabel(QStringLiteral("Fecha factura"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    cboDateInvoiceType = new QComboBox(this);
    cboDateInvoiceType->setObjectName(QStringLiteral("cboDateInvoiceType"));
    dtpDateInvoice = new QDateTimeEdit(this);
    dtpDateInvoice->setObjectName(QStringLiteral("dtpDateInvoice"));
    dtpDateInvoice->setCalendarPopup(true);
    dtpDateInvoice->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* label2 = new QLabel(QStringLiteral("Serie"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    cboInvoiceSerie = new QComboBox(this);
    cboInvoiceSerie->setObjectName(QStringLiteral("cboInvoiceSerie"));
    auto* label3 = new QLabel(QStringLiteral("Título"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    chkSummarize = new QCheckBox(QStringLiteral("Resumir información"), this);
    chkSummarize->setObjectName(QStringLiteral("chkSummarize"));
    lblSelectedDocuments = new QLabel(QStringLiteral("0 documentos seleccionados"), this);
    lblSelectedDocuments->setObjectName(QStringLiteral("lblSelectedDocuments"));

    // Each label stands 60 twips below the top of its control (180 against 120, 600 against 540)
    // so that the texts line up.
    placeTwips(label1, 120, 180, 1200, 285);
    placeTwips(cboDateInvoiceType, 1380, 120, 1935, 315);
    placeTwips(dtpDateInvoice, 3420, 120, 1815, 315);
    placeTwips(label2, 120, 600, 1200, 285);
    placeTwips(cboInvoiceSerie, 1380, 540, 1935, 315);
    placeTwips(label3, 120, 1020, 1200, 285);
    placeTwips(txtTitle, 1380, 960, 3855, 315);
    placeTwips(chkSummarize, 1380, 1380, 3855, 285);
    placeTwips(lblSelectedDocuments, 120, 2220, 2800, 285);
    ui::ButtonBandPlace band;
    band.okLeft = 2880;
    band.cancelLeft = 4080;
    band.top = 2160;
    band.width = 1125;
    band.height = 345;
    addButtonBand(band);

    // Connected before onLoad adds the types, so the first item, which Qt makes current by itself,
    // already runs it. The picker shows for index 0 and is hidden for the two sale dates.
    connect(cboDateInvoiceType, &QComboBox::currentIndexChanged, this,
            [this](int index) { dtpDateInvoice->setVisible(index == 0); });
}

void frmGlobalizeInvoice::onLoad() {
    lblSelectedDocuments->setText(QString::fromStdString(selectedDocumentsCaption(AllIDs)));
    dtpDateInvoice->setDateTime(QDateTime::currentDateTime());
    // The position in this list is the value options() stores in DateType: 0, 1 or 2. Reordering
    // the texts would change what is stored, and index 0 must stay the type that uses the picker.
    for (const char* type : {"Fecha Proceso", "Fecha Primera Venta", "Fecha Ultima Venta"})
        cboDateInvoiceType->addItem(QString::fromUtf8(type));
    cboDateInvoiceType->setCurrentIndex(0);
    txtTitle->setText(QStringLiteral("Factura Globalizada"));
    for (const std::string& serie : invoiceSeries(ModuleID)) cboInvoiceSerie->addItem(QString::fromStdString(serie));
    // With no series to offer, Qt leaves the index at -1, and validateOk then refuses OK.
    cboInvoiceSerie->setCurrentIndex(0);
}

bool frmGlobalizeInvoice::validateOk() {
    if (cboInvoiceSerie->currentIndex() >= 0) return true;
    ui::showInfo("Tiene que escoger una serie de facturación", "Globalización");
    cboInvoiceSerie->setFocus();
    return false;
}

GlobalizeInvoiceOptions frmGlobalizeInvoice::options() const {
    GlobalizeInvoiceOptions o;
    o.Summarize = chkSummarize->isChecked();
    o.Title = txtTitle->text().toStdString();
    o.DateType = static_cast<std::int16_t>(cboDateInvoiceType->currentIndex());
    // The date is filled in for every type, even while the picker is hidden, so DateType tells
    // whether it was the user's choice. The text carries a time although the control displays only
    // the day; onLoad starts it at the current moment.
    o.ChosenDate =
        rt::Variant(dtpDateInvoice->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
    o.Series = rt::Trim(cboInvoiceSerie->currentText().toStdString());
    return o;
}

}  // namespace generation
