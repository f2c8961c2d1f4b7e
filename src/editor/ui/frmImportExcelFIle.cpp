/*
 * Pairs the columns of an Excel file with catalog columns and imports the lines by those pairs.
 * Loading reads both column sets, pairs what it can and fills three lists. The pairing rules live
 * in pairs_, while the widgets hold what the user sees, so each action copies the widgets into
 * pairs_, changes it there and shows the result again. Import runs on the paired list and leaves
 * the lines in DocumentItems before closing. The dialog is reached through a service that returns
 * null on Cancel.
 */
#include "editor/ui/frmImportExcelFIle.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "editor/ExcelImportDialogService.h"
#include "editor/ExcelImportRun.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/office/ReadWorkbook.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace editor {

namespace {

constexpr const char* kImportExcelTitle = "Importar archivo Excel";

QLabel* importExcelLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* importExcelButton(QWidget* owner, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

ui::ItemList* importExcelList(QWidget* owner, const char* name) {
    auto* list = new ui::ItemList(owner);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

// Runs a handler, showing its failure (the dialog stays as it is).
template <class F>
void importExcelGuarded(F&& f) {
    // Stops exceptions here, because the handlers are called from Qt signals and an exception must
    // not pass through Qt's event loop.
    try {
        f();
    } catch (const std::exception& e) {
        model::showFailure(kImportExcelTitle, e);
    }
}

}  // namespace

frmImportExcelFIle::frmImportExcelFIle(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmImportExcelFIle"));
    setWindowTitle(QString::fromUtf8(kImportExcelTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(6915, 7665);
    useWhiteBackground();

    placeTwips(importExcelLabel(this, "Label1", "Columnas archivo Excel:"), 150, 120, 2985, 240);
    List1 = importExcelList(this, "List1");
    placeTwips(List1, 150, 360, 2985, 3765);
    cmdMapField = importExcelButton(this, "cmdMapField", "=");
    placeTwips(cmdMapField, 3240, 360, 420, 360);
    placeTwips(importExcelLabel(this, "Label2", "Columnas catálogo:"), 3756, 120, 2985, 240);
    List2 = importExcelList(this, "List2");
    placeTwips(List2, 3750, 360, 2985, 3765);
    placeTwips(importExcelLabel(this, "Label3", "Columnas conciliadas:"), 150, 4230, 6075, 240);
    List3 = importExcelList(this, "List3");
    placeTwips(List3, 150, 4470, 6075, 1815);
    cmdUnmapFields = importExcelButton(this, "cmdUnmapFields", "<>");
    placeTwips(cmdUnmapFields, 6300, 4470, 420, 360);
    lblStatus = importExcelLabel(this, "lblStatus", "Progreso");
    placeTwips(lblStatus, 150, 6450, 6615, 210);
    pgbStatus = new QProgressBar(this);
    pgbStatus->setObjectName(QStringLiteral("pgbStatus"));
    pgbStatus->setRange(0, 100);
    pgbStatus->setTextVisible(false);
    placeTwips(pgbStatus, 150, 6660, 6615, 165);
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("picFooter"));
    band->setStyleSheet(
        QStringLiteral("QFrame#picFooter { background: rgb(193, 217, 241); border: 1px solid rgb(153, 153, 153); }"));
    // Wider than the window and starting left of it, so its side borders fall outside the visible
    // area.
    placeTwips(band, -300, 6990, 7365, 735);
    cmdImport = importExcelButton(this, "cmdImport", "&Importar");
    placeTwips(cmdImport, 4500, 7140, 1110, 360);
    cmdCancel = importExcelButton(this, "cmdCancel", "&Cancelar");
    placeTwips(cmdCancel, 5700, 7140, 1110, 360);
    // The band was created before the buttons; raising them keeps them above it and clickable.
    cmdImport->raise();
    cmdCancel->raise();

    connect(cmdMapField, &QPushButton::clicked, this, &frmImportExcelFIle::MapField);
    // The signal passes the clicked item, which MapField does not take, so a lambda drops it. The
    // pair is made from the current selections of both lists.
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { MapField(); });
    connect(cmdUnmapFields, &QPushButton::clicked, this, &frmImportExcelFIle::UnmapSelectedPair);
    connect(List3, &QListWidget::itemDoubleClicked, this, [this] { UnmapSelectedPair(); });
    connect(cmdImport, &QPushButton::clicked, this, &frmImportExcelFIle::Import);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImportExcelFIle::cancel);
}

void frmImportExcelFIle::onLoad() {
    // Starts from empty pairs, so nothing from an earlier load remains.
    pairs_ = ExcelImportPairs();
    engine::Engine& eng = model::currentEngine();
    // A failure here is shown but does not stop the load; the Excel columns are still read.
    importExcelGuarded([&] { pairs_.LoadCatalogColumns(eng); });
    std::string unreadable;
    try {
        // The filter accepts only index 0, and the size limits come from the database settings of
        // the current engine.
        pairs_.ReadExcelColumns(office::readWorkbook(sFile, office::workbookLimits(eng.db()),
                                                     [](std::size_t index, const std::string&) { return index == 0; }));
    } catch (const rt::Error& e) {
        // The reader says why (a cap passed, a damaged archive), naming the file.
        unreadable = e.description();
    } catch (const std::exception&) {
        // Another failure to read gives no header: told below.
    }
    // An empty column list is the one test for failure, whether the reader threw or simply found
    // no header. The reader's own message is preferred when there is one.
    if (pairs_.List1.empty()) {
        showLists();
        // Nothing can be imported: a failure, whichever it is.
        ui::tellFailure(unreadable.empty() ? "Hubo un problema al importar las columnas del archivo Excel" : unreadable,
                        kImportExcelTitle);
        // Tells exec not to open the modal loop; the user has already seen the message.
        closedOnLoad = true;
        return;
    }
    // Runs before the lists are shown, so the automatic pairs appear at once in List3.
    pairs_.AutoPair();
    showLists();
}

// Loading happens in init, before the dialog is shown modally, so a file without readable columns
// ends here with Rejected.
int frmImportExcelFIle::exec() {
    init();
    if (closedOnLoad) return QDialog::Rejected;
    return DialogBase::exec();
}

// Rebuilds all three lists from pairs_. The first entry of List1 and List2 is selected again, so
// the equals button can be pressed repeatedly without choosing anew; List3 gets no selection here.
void frmImportExcelFIle::showLists() {
    List1->Clear();
    for (const auto& e : pairs_.List1) List1->AddItem(QString::fromStdString(e.text), e.column);
    List2->Clear();
    for (const auto& e : pairs_.List2) List2->AddItem(QString::fromStdString(e.text), 0);
    List3->Clear();
    for (const auto& e : pairs_.List3) List3->AddItem(QString::fromStdString(e.text), e.column);
    if (List1->ListCount() > 0) List1->setListIndex(0);
    if (List2->ListCount() > 0) List2->setListIndex(0);
}

// The reverse of showLists: copies entries, item data and the two selected indexes back into
// pairs_. It must run before any pairing step, which would otherwise work on old selections.
void frmImportExcelFIle::takeSelections() {
    pairs_.List1.clear();
    for (int i = 0; i < List1->ListCount(); ++i)
        pairs_.List1.push_back({List1->List(i).toStdString(), List1->ItemData(i)});
    pairs_.List2.clear();
    // Catalog entries carry no column number, so 0 is stored, as in showLists.
    for (int i = 0; i < List2->ListCount(); ++i) pairs_.List2.push_back({List2->List(i).toStdString(), 0});
    pairs_.List3.clear();
    for (int i = 0; i < List3->ListCount(); ++i)
        pairs_.List3.push_back({List3->List(i).toStdString(), List3->ItemData(i)});
    pairs_.selected1 = List1->ListIndex();
    pairs_.selected2 = List2->ListIndex();
}

void frmImportExcelFIle::MapField() {
    importExcelGuarded([&] {
        takeSelections();
        pairs_.MapSelected();
        showLists();
    });
}

void frmImportExcelFIle::UnmapSelectedPair() {
    importExcelGuarded([&] {
        takeSelections();
        // The lists are redrawn only when a pair was really undone, which keeps the user's
        // selections otherwise.
        if (pairs_.UnmapSelectedPair(List3->ListIndex())) showLists();
    });
}

void frmImportExcelFIle::ShowStatus(const std::string& text, double value) {
    lblStatus->setText(QString::fromStdString(text));
    // The fraction is cut, not rounded: 99.9 shows as 99. The bar runs from 0 to 100, and Qt
    // ignores values outside that range.
    pgbStatus->setValue(static_cast<int>(value));
}

void frmImportExcelFIle::Import() {
    // Disabled to keep a second import from starting during this one. Each way out below enables
    // it again, so a new early return must do the same.
    cmdImport->setEnabled(false);
    if (List3->ListCount() == 0) {
        ui::showInfo("Tiene que relacionar los campos entre ellos con el boton '=' para poder importar la información",
                     kImportExcelTitle);
        cmdImport->setEnabled(true);
        return;
    }
    takeSelections();
    std::shared_ptr<model::clsDocumentItems> lines;
    try {
        ExcelImportRequest request;
        request.sFile = sFile;
        request.SupplierID = SupplierID;
        // Only the paired columns are passed on. The callback captures this dialog, which stays
        // alive because the run finishes before the call returns.
        lines = ExcelImportRun::run(model::currentEngine(), request, pairs_.List3,
                                    [this](const std::string& text, double value) { ShowStatus(text, value); });
    } catch (const std::exception& e) {
        model::showFailure(kImportExcelTitle, e);
        cmdImport->setEnabled(true);
        return;
    }
    setWindowTitle(QStringLiteral("Importando archivo Excel: Archivo Excel leído..."));
    // Set only after a successful run and before confirm, so the caller finds the lines once the
    // dialog closes. A failed run leaves the earlier value and keeps the dialog open for another
    // try.
    DocumentItems = lines;
    cmdImport->setEnabled(true);
    confirm();
}

namespace {

class ExcelImportDialogWindow final : public ExcelImportDialogService {
public:
    std::shared_ptr<model::clsDocumentItems> ImportLines(const ExcelImportRequest& request) override {
        frmImportExcelFIle dialog;
        dialog.sFile = request.sFile;
        dialog.SupplierID = request.SupplierID;
        dialog.exec();
        // Null tells the caller the user cancelled. The shared pointer keeps the lines alive after
        // the dialog on the stack is destroyed.
        return dialog.Cancelled ? nullptr : dialog.DocumentItems;
    }
};

}  // namespace

void installExcelImportDialog() {
    // Registered under the service interface, so callers can ask for lines without knowing the
    // dialog class.
    document::services().set<ExcelImportDialogService>(std::make_shared<ExcelImportDialogWindow>());
}

}  // namespace editor
