/*
 * Shows payment receipts in an upper list and the rows of the clicked receipt in a lower one, and
 * books one receipt or all of them. The XMLCobrosImport member holds the loaded receipts and does
 * the booking, while the window only displays texts and passes keys. The key of an upper row is
 * the link between the two: onLoad stores it, and the click and import handlers hand it back to
 * the import object. XMLFiles has to be set before the window loads, since onLoad reads it once.
 */
#include "registration/ui/frmXMLCobros.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocuments.h"
#include "platform/ui/ReportListView.h"
#include "registration/XMLCobrosWindowService.h"

namespace registration {

namespace {

// Serves both as the window title and as the heading of the failure messages.
constexpr const char* kReceiptsWindowTitle = "XML Cobros";

QString receiptText(const std::string& text) { return QString::fromStdString(text); }

QLabel* receiptsLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->adjustSize();
    return l;
}

// With autoDefault off, Enter in the dialog does not press whichever button has the focus or comes
// first, which could start an import by accident.
QPushButton* receiptsButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// texts holds one entry per column in column order and must not be empty, because front() is read
// without a check. Entry 0 creates the row, and entries 1 and up fill the sub-items of the same
// index.
void addReceiptRow(ui::ReportListView* list, const QString& key, const std::vector<std::string>& texts) {
    QTreeWidgetItem* row = list->addItem(key, receiptText(texts.front()));
    for (std::size_t i = 1; i < texts.size(); ++i)
        ui::ReportListView::setSubItem(row, static_cast<int>(i), receiptText(texts[i]));
}

}  // namespace

frmXMLCobros::frmXMLCobros(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmXMLCobros"));
    setWindowTitle(QString::fromUtf8(kReceiptsWindowTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSizeTwips(9465, 5370);
    useWhiteBackground();
    const QFont font(QStringLiteral("Segoe UI"), 8);
    setFont(font);

    // The band runs from -150 to 10215 twips across a window 9465 wide and down to 5715 in a
    // height of 5370, so only its top border is visible. It is created before the buttons so that
    // they are stacked above it.
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setStyleSheet(QStringLiteral("#Shape1 { background-color: #B0D7F0; border: 1px solid #999999; }"));
    placeTwips(band, -150, 4770, 10365, 945);

    Label1 = receiptsLabel(this, "Label1", "XML:");
    placeTwips(Label1, 150, 150, 1000, 210);
    lvXML = new ui::ReportListView(this);
    lvXML->setObjectName(QStringLiteral("lvXML"));
    placeTwips(lvXML, 120, 360, 9195, 2115);
    Label2 = receiptsLabel(this, "Label2", "Documentos:");
    placeTwips(Label2, 150, 2550, 1200, 210);
    lvDocuments = new ui::ReportListView(this);
    lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
    placeTwips(lvDocuments, 120, 2760, 9195, 1875);

    cmdImportXML = receiptsButton(this, "cmdImportXML", "&Importar XML seleccionado");
    placeTwips(cmdImportXML, 120, 4890, 2505, 345);
    cmdImportAllXML = receiptsButton(this, "cmdImportAllXML", "Importar &todos los XML");
    placeTwips(cmdImportAllXML, 2670, 4890, 2505, 345);
    cmdCancel = receiptsButton(this, "cmdCancel", "&Cerrar");
    placeTwips(cmdCancel, 8160, 4890, 1155, 345);

    connect(lvXML, &ui::ReportListView::ItemClick, this, [this](QTreeWidgetItem* row) { showConcepts(row); });
    connect(cmdImportXML, &QPushButton::clicked, this, [this] { importSelected(); });
    connect(cmdImportAllXML, &QPushButton::clicked, this, [this] { importAll(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeAndRefresh(); });
}

// The columns are set up before any row is added, and their order has to match the texts from
// receiptRow and conceptRows, which are placed by index alone.
void frmXMLCobros::onLoad() {
    using A = ui::ReportListView;
    lvXML->clearColumns();
    lvXML->addColumn(QStringLiteral("Fecha"), 1140);
    lvXML->addColumn(QStringLiteral("Cliente"), 3270);
    lvXML->addColumn(QStringLiteral("Monto"), 1100, A::Right);
    lvXML->addColumn(QStringLiteral("Moneda"), 870);
    lvXML->addColumn(QStringLiteral("Referencia"), 1200);
    lvXML->addColumn(QStringLiteral("Código Rastreo"), 1410);
    lvDocuments->clearColumns();
    lvDocuments->addColumn(QStringLiteral("Fecha"), 1125);
    lvDocuments->addColumn(QStringLiteral("Serie/Folio"), 1080);
    lvDocuments->addColumn(QStringLiteral("Monto"), 1100, A::Right);
    lvDocuments->addColumn(QStringLiteral("Moneda"), 870);
    lvDocuments->addColumn(QStringLiteral("Aplicado"), 975);
    lvDocuments->addColumn(QStringLiteral("Moneda"), 915);
    lvDocuments->addColumn(QStringLiteral("T.C."), 705);
    lvDocuments->addColumn(QStringLiteral("Aplicado M.N."), 1350, A::Right);
    centerOnOwner();
    // Without a file list the window still opens, with both lists empty.
    if (!XMLFiles) return;
    try {
        for (const std::string& key : import_.load(*XMLFiles))
            addReceiptRow(lvXML, receiptText(key),
                          XMLCobrosImport::receiptRow(*import_.receipts().Item(rt::Variant(key))));
    } catch (const std::exception& e) {
        // The window stays open after a failure, and rows added before it remain in the list.
        model::showFailure(kReceiptsWindowTitle, e);
    }
}

// The lower list is cleared first, so a click on no row, or a failure while reading, never leaves
// the invoices of an earlier receipt on display.
void frmXMLCobros::showConcepts(QTreeWidgetItem* row) {
    lvDocuments->clearItems();
    if (!row) return;
    try {
        int n = 0;
        // The concept rows bring no key of their own, so they are numbered C1, C2 and so on,
        // starting again with each receipt.
        for (const auto& texts : import_.conceptRows(lvXML->key(row).toStdString()))
            addReceiptRow(lvDocuments, QStringLiteral("C%1").arg(++n), texts);
    } catch (const std::exception& e) {
        model::showFailure(kReceiptsWindowTitle, e);
    }
}

// The row leaves the list only after the import call has returned, so an exception from it leaves
// the receipt listed. The key is copied first because it is still needed to remove the row.
void frmXMLCobros::importSelected() {
    QTreeWidgetItem* row = lvXML->selectedItem();
    if (!row) return;
    const QString key = lvXML->key(row);
    import_.importSelected(key.toStdString());
    lvXML->remove(key);
    lvDocuments->clearItems();
}

void frmXMLCobros::importAll() {
    if (lvXML->count() == 0) return;
    std::vector<std::string> keys;
    // List items are counted from 1. The keys are gathered in list order before the import starts,
    // and the rows are cleared only once it has returned.
    for (int i = 1; i <= lvXML->count(); ++i) keys.push_back(lvXML->key(lvXML->item(i)).toStdString());
    import_.importAll(keys);
    lvXML->clearItems();
    lvDocuments->clearItems();
}

void frmXMLCobros::closeAndRefresh() {
    // The refresh flag is set before cancel() so that it is already in place when the dialog ends.
    document::moduleState().MustRefreshList = -1;
    cancel();
}

namespace {

class XMLCobrosWindow final : public XMLCobrosWindowService {
public:
    // XMLFiles is assigned before init() and exec() because onLoad reads it. Each call builds a
    // fresh window, so no receipts carry over from an earlier one.
    void ShowXMLCobros(const std::shared_ptr<model::clsDocuments>& XMLFiles) override {
        frmXMLCobros window;
        window.XMLFiles = XMLFiles;
        window.init();
        window.exec();
    }
};

}  // namespace

void installXMLCobrosWindow() { document::services().set<XMLCobrosWindowService>(std::make_shared<XMLCobrosWindow>()); }

}  // namespace registration
