/*
 * Lets the user build the list of serials of one document line, while SerialCapture changes the
 * caller's collection behind it. load hands the collection and the line's ids to capture_ and
 * fills the status list, the available serials and the opening rows. After that the buttons pass
 * the fields to capture_ and show the rows it returns, so the list is a view that a filter can
 * rebuild. One button both adds and saves an edit: its caption decides which, and editClicked and
 * saveChanges switch it. okClicked sets Canceled to false and works out Quantity.
 */
#include "logistics/ui/frmSerialNumber.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <exception>
#include <unordered_set>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

QString serialQs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Positions and sizes are in twips, 1440 to the inch, so at 96 dpi the 8535 by 7200 window is 569
// by 480 pixels. The widgets are children of the dialog, which deletes them; the plain pointers in
// the class own nothing.
frmSerialNumber::frmSerialNumber(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmSerialNumber"));
    setWindowTitle(QString::fromUtf8("Números de Serie"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(8535, 7200);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        placeTwips(l, x, y, 1300, 255);
        return l;
    };
    // The band starts 150 twips left of the window and ends at 8685 across and 7305 down, past the
    // 8535 by 7200 edge, so its top border is the one that shows.
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("shpFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#shpFooter { background: #B0D7F0; border: 1px solid #999999; }"));
    placeTwips(footer, -150, 6570, 8835, 735);

    label("No. Serie de ...", 90, 210);
    cboSerialFrom = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable), "cboSerialFrom");
    placeTwips(cboSerialFrom, 1410, 150, 2925, 315);
    label("No. Serie a ...", 90, 570);
    cboSerialTo = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable), "cboSerialTo");
    placeTwips(cboSerialTo, 1410, 510, 2925, 315);
    label("Estatus", 90, 930);
    cboStatus = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList), "cboStatus");
    placeTwips(cboStatus, 1410, 870, 2925, 315);
    label("Comentarios", 90, 1260);
    txtComments = named(new QLineEdit(this), "txtComments");
    placeTwips(txtComments, 1410, 1230, 6975, 315);
    label("Palet No.", 4560, 210);
    txtPalet = named(new QLineEdit(this), "txtPalet");
    placeTwips(txtPalet, 5460, 150, 2925, 315);
    label("Lote No.", 4560, 570);
    txtLot = named(new QLineEdit(this), "txtLot");
    placeTwips(txtLot, 5460, 510, 2925, 315);
    label("Posición", 4560, 930);
    txtRackPosition = named(new QLineEdit(this), "txtRackPosition");
    placeTwips(txtRackPosition, 5460, 870, 2925, 315);
    // The two plain edit boxes stay hidden, at provisional places, until load finds that serials
    // are to be typed and moves them over the combo boxes.
    txtSerialFrom = named(new QLineEdit(this), "txtSerialFrom");
    placeTwips(txtSerialFrom, 1710, 1470, 2925, 315);
    txtSerialFrom->hide();
    txtSerialTo = named(new QLineEdit(this), "txtSerialTo");
    placeTwips(txtSerialTo, 1710, 1800, 2925, 315);
    txtSerialTo->hide();
    cmdAdd = named(new QPushButton(QString::fromUtf8("&Añadir"), this), "cmdAdd");
    placeTwips(cmdAdd, 7275, 1590, 1110, 360);
    label("Series", 90, 1830);
    lvSeries = named(new ui::ReportListView(this), "lvSeries");
    lvSeries->setMultiSelect(true);
    placeTwips(lvSeries, 90, 2040, 8295, 4035);
    cmdDelete = named(new QPushButton(QStringLiteral("&Quitar"), this), "cmdDelete");
    placeTwips(cmdDelete, 90, 6120, 1050, 330);
    cmdEdit = named(new QPushButton(QStringLiteral("&Editar"), this), "cmdEdit");
    placeTwips(cmdEdit, 1170, 6120, 1050, 330);
    lblUnits = named(new QLabel(QStringLiteral("Unidades: 0"), this), "lblUnits");
    placeTwips(lblUnits, 2370, 6180, 1700, 255);
    label("Filtro", 4200, 6180);
    txtFilter = named(new QLineEdit(this), "txtFilter");
    placeTwips(txtFilter, 4770, 6120, 2535, 315);
    cmdFilter = named(new QPushButton(QStringLiteral("&Filtrar"), this), "cmdFilter");
    placeTwips(cmdFilter, 7320, 6120, 1050, 330);
    cmdImport = named(new QPushButton(QStringLiteral("Importar"), this), "cmdImport");
    placeTwips(cmdImport, 90, 6720, 1110, 360);
    cmdOK = named(new QPushButton(QStringLiteral("Aceptar"), this), "cmdOK");
    placeTwips(cmdOK, 7275, 6720, 1110, 360);
    footer->lower();

    // Typed text is copied into the hidden combo boxes at each change, so addClicked and
    // saveChanges can read the combo boxes in both modes.
    connect(txtSerialFrom, &QLineEdit::textChanged, this, [this](const QString& t) { cboSerialFrom->setText(t); });
    connect(txtSerialTo, &QLineEdit::textChanged, this, [this](const QString& t) { cboSerialTo->setText(t); });
    connect(cboSerialFrom, &ui::ItemDataCombo::UserPicked, this, &frmSerialNumber::fromPicked);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSerialNumber::addClicked);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSerialNumber::editClicked);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSerialNumber::deleteClicked);
    connect(cmdFilter, &QPushButton::clicked, this, &frmSerialNumber::filterClicked);
    connect(cmdImport, &QPushButton::clicked, this, &frmSerialNumber::importClicked);
    connect(cmdOK, &QPushButton::clicked, this, &frmSerialNumber::okClicked);
    // Serials are compared exactly: no completion that would change a typed serial's case.
    cboSerialFrom->setCompleter(nullptr);
    cboSerialTo->setCompleter(nullptr);
    // An editable combo box holds its own line edit, a separate object, so both get the filter and
    // Enter is caught wherever the key arrives.
    cboSerialFrom->installEventFilter(this);
    if (cboSerialFrom->lineEdit()) cboSerialFrom->lineEdit()->installEventFilter(this);
    txtSerialFrom->installEventFilter(this);
}

bool frmSerialNumber::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the from-field adds (or saves an edit).
    const bool fromField = watched == cboSerialFrom || watched == txtSerialFrom ||
                           (cboSerialFrom->lineEdit() && watched == cboSerialFrom->lineEdit());
    // Return and the keypad's Enter are two key codes. Returning true stops the key here, even
    // when the add button is disabled, so the dialog does not handle it as well.
    if (fromField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addClicked();
            return true;
        }
    }
    return ui::DialogBase::eventFilter(watched, event);
}

void frmSerialNumber::onLoad() {
    ui::BusyCursor busy;
    try {
        load();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Load");
    }
}

void frmSerialNumber::load() {
    Canceled = true;
    // capture_ gets a plain pointer while the dialog's shared_ptr owns the collection, so
    // SerialNumbers must be set before the dialog loads and not be replaced afterwards.
    capture_.SerialNumbers = SerialNumbers.get();
    capture_.DocumentID = DocumentID;
    capture_.DocumentItemID = DocumentItemID;
    capture_.ProductID = ProductID;
    capture_.StockAffectation = StockAffectation;
    const bool editable = AllowEdit;
    cmdAdd->setEnabled(editable);
    cmdEdit->setEnabled(editable);
    cmdDelete->setEnabled(editable);
    // A document that may no longer change keeps its serials: the import is closed too.
    cmdImport->setEnabled(editable);
    for (const auto& [caption, width] : {std::pair{"Serie", 1500},
                                         {"Estatus", 1200},
                                         {"Palet No.", 900},
                                         {"Lote No.", 1200},
                                         {"Posición", 1200},
                                         {"Comentarios", 3000}})
        lvSeries->addColumn(QString::fromUtf8(caption), width);
    ui::LoadMultilingual(model::currentEngine(), "frmSerialNumber", this);
    const std::string limit = model::engineDefaultValue("SerialNumberRangeLimit");
    // A setting that is missing, not a number or not above zero leaves RangeLimit as it was,
    // 10,000 unless the caller changed it. A fraction is cut, so 2500.7 gives 2500.
    if (double v = 0; !limit.empty() && rt::parseNumber(limit, v) && v > 0) RangeLimit = static_cast<std::int64_t>(v);
    capture_.rangeLimit = RangeLimit;

    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(
        "SELECT ItemData, ItemValue FROM engRefCombo WHERE cboGroupName='SeriesStatus' AND DeletedOn is Null ORDER By "
        "cboOrder");
    for (; !rs->eof(); rs->MoveNext()) {
        const auto id = rt::CInt(rs->value(0));
        const std::string name = rt::CStr(rs->value(1));
        cboStatus->AddItem(serialQs(name), id, -1);
        capture_.statuses.emplace_back(id, name);
    }
    db.Dispose(rs);
    // No status is preselected, so fields() passes none on until one is picked.
    cboStatus->setListIndex(-1);

    cboSerialFrom->Clear();
    cboSerialTo->Clear();
    // When stock leaves, the combo boxes are filled in the order of fromList, because addClicked
    // passes a position in the from box to capture_.add and removes the entry at the position that
    // comes back.
    if (StockAffectation < 0) {
        capture_.setAvailable(*AvailableSerialNumbers);
        for (const auto& s : capture_.fromList) {
            cboSerialFrom->AddItem(serialQs(s));
            cboSerialTo->AddItem(serialQs(s));
        }
        cboSerialFrom->setListIndex(-1);
        cboSerialTo->setListIndex(-1);
    } else {
        // Typed serials: edit boxes laid over the combo boxes.
        txtSerialFrom->setGeometry(cboSerialFrom->geometry());
        txtSerialTo->setGeometry(cboSerialTo->geometry());
        txtSerialFrom->show();
        txtSerialTo->show();
        cboSerialFrom->hide();
        cboSerialTo->hide();
    }
    for (const auto& row : capture_.openingRows()) addRow(row);
    refreshUnits();
}

// The key ties the list item to its entry in SerialNumbers; saveChanges and deleteClicked go by it
// and not by the shown serial. The six cells follow the order of the columns that load adds, with
// the serial as cell 0.
void frmSerialNumber::addRow(const SerialCapture::Row& row) {
    auto* item = lvSeries->addItem(serialQs(row.key), serialQs(row.cells[0]));
    for (int i = 1; i < 6; ++i) ui::ReportListView::setSubItem(item, i, serialQs(row.cells[i]));
}

// Counts the rows shown, so under a filter the number is that of the matches. The final 0 of the
// pattern makes an empty list read "Unidades: 0".
void frmSerialNumber::refreshUnits() {
    lblUnits->setText(QStringLiteral("Unidades: ") + serialQs(rt::Format(rt::Variant(lvSeries->count()), "#,###,##0")));
    lblUnits->adjustSize();
}

// Gathers what adding and editing share. The serial is left out, since one edit can cover several
// rows. With no status chosen, f.status stays as Fields initialises it.
SerialCapture::Fields frmSerialNumber::fields() const {
    SerialCapture::Fields f;
    f.lot = txtLot->text().toStdString();
    f.pallet = txtPalet->text().toStdString();
    f.rack = txtRackPosition->text().toStdString();
    f.comments = txtComments->text().toStdString();
    if (cboStatus->ListIndex() >= 0) f.status = static_cast<std::int16_t>(cboStatus->ItemData(cboStatus->ListIndex()));
    return f;
}

// Lot, pallet, rack position, status and comments stay filled, so the next serial can be added
// with the same data.
void frmSerialNumber::clearSerialFields() {
    for (auto* c : {cboSerialFrom, cboSerialTo}) {
        c->setListIndex(-1);
        c->setText(QString());
    }
    txtSerialFrom->clear();
    txtSerialTo->clear();
    (cboSerialFrom->isVisible() || !txtSerialFrom->isVisibleTo(this) ? static_cast<QWidget*>(cboSerialFrom)
                                                                     : static_cast<QWidget*>(txtSerialFrom))
        ->setFocus();
}

// Fills lot, pallet and rack position from a stored record of the picked serial with a positive
// quantity. If several match, the first one returned is used; if none does, the fields keep their
// text.
void frmSerialNumber::fromPicked(int index) {
    if (index < 0) return;
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(
        "SELECT * FROM docDocumentSerialNumber WHERE SerialNumber=? AND DeletedOn is Null AND Quantity>0",
        {rt::Variant(cboSerialFrom->List(index).toStdString())});
    if (!rs->eof()) {
        // A serial stored without lot, pallet or rack position shows those fields empty.
        txtLot->setText(serialQs(engine::textOf(rs->value("LotNumber"))));
        txtPalet->setText(serialQs(engine::textOf(rs->value("PaletID"))));
        txtRackPosition->setText(serialQs(engine::textOf(rs->value("RackPosition"))));
    }
    db.Dispose(rs);
}

void frmSerialNumber::addClicked() {
    // Enter in the from field calls this method directly, past the disabled button, so the state
    // is checked here too.
    if (!cmdAdd->isEnabled()) return;
    if (cmdAdd->text() == QStringLiteral("Guardar")) {
        saveChanges();
        return;
    }
    std::unique_ptr<ui::ProgressWindow> progress;
    // The window is created at the first report, so an add that makes none opens no window.
    // Multiplying before dividing keeps the fraction: 2,500 of 10,000 gives step 250 of 1000,
    // where dividing first would give 0. Processing events lets a cancel request come in, which
    // turns the result to false.
    capture_.progress = [&](std::int64_t done, std::int64_t total) {
        if (!progress) {
            progress = std::make_unique<ui::ProgressWindow>(this);
            progress->start("Números de Serie", "Generando el rango de números de serie...", 1000, true);
        }
        progress->update("Generando el rango de números de serie...", static_cast<int>(done * 1000 / total));
        QApplication::processEvents();
        return !progress->cancelRequested();
    };
    // A picked position counts while the box still shows that entry: after picking "A10" and
    // typing "A12" over it, -1 goes to add instead of the position of A10.
    const int picked = cboSerialFrom->isVisible() || StockAffectation < 0 ? cboSerialFrom->ListIndex() : -1;
    const auto out = capture_.add(cboSerialFrom->Text().toStdString(), cboSerialTo->Text().toStdString(), fields(),
                                  cboSerialFrom->List(picked) == cboSerialFrom->Text() ? picked : -1);
    // The callback refers to the local progress pointer, which ends with this call.
    capture_.progress = nullptr;
    lvSeries->setUpdatesEnabled(false);
    for (const auto& row : out.rows) addRow(row);
    lvSeries->setUpdatesEnabled(true);
    if (out.takenFromList) cboSerialFrom->removeItem(static_cast<int>(*out.takenFromList));
    if (out.clearSerials) clearSerialFields();
    refreshUnits();
}

// Loads the selection into the fields and switches the add button to saving; nothing is stored
// until saveChanges. A single row offers its serial for change, while several rows disable the
// serial field, as they cannot share one.
void frmSerialNumber::editClicked() {
    QTreeWidgetItem* current = lvSeries->currentItem();
    if (!current) {
        ui::showInfo("Tiene que seleccionar un elemento en la lista", "Editar");
        return;
    }
    const auto selected = lvSeries->selectedInOrder();
    if (selected.size() == 1) {
        cboSerialFrom->setEnabled(true);
        txtSerialFrom->setEnabled(true);
        cboSerialFrom->setText(selected.front()->text(0));
        if (!cboSerialFrom->isVisibleTo(this)) txtSerialFrom->setText(selected.front()->text(0));
        const int statusIndex = cboStatus->findText(ui::ReportListView::subItem(selected.front(), 1), Qt::MatchExactly);
        if (statusIndex >= 0) cboStatus->setListIndex(statusIndex);
    } else {
        cboSerialFrom->setEnabled(false);
        txtSerialFrom->setEnabled(false);
        cboStatus->setListIndex(-1);
    }
    // These four come from the current row, and with several rows selected saveChanges passes them
    // to applyEdit for each one.
    txtPalet->setText(ui::ReportListView::subItem(current, 2));
    txtLot->setText(ui::ReportListView::subItem(current, 3));
    txtRackPosition->setText(ui::ReportListView::subItem(current, 4));
    txtComments->setText(ui::ReportListView::subItem(current, 5));
    cmdAdd->setText(QStringLiteral("Guardar"));
}

// Applies the fields to the selected rows in turn. Either early return leaves the button on
// "Guardar" and the fields filled, so the user can correct the entry and save again.
void frmSerialNumber::saveChanges() {
    const QString serial = cboSerialFrom->Text();
    const bool fromEnabled = cboSerialFrom->isEnabled();
    for (QTreeWidgetItem* row : lvSeries->selectedInOrder()) {
        const QString key = lvSeries->key(row);
        for (int i = 1; i <= lvSeries->count(); ++i) {
            QTreeWidgetItem* other = lvSeries->item(i);
            // Comparing keys first keeps a row from clashing with itself when its serial was not
            // changed.
            if (lvSeries->key(other) != key && other->text(0) == serial) {
                ui::showInfo("Esta serie ya existe en la lista", "Validación");
                return;
            }
        }
        // With the serial field disabled, as for several rows, nullopt goes in place of a serial,
        // so the text in the box is not taken for one.
        if (!capture_.applyEdit(key.toStdString(), fromEnabled ? std::optional(serial.toStdString()) : std::nullopt,
                                fields()))
            return;
        // The cells are rebuilt from the stored entry and not from the fields, so the list shows
        // what applyEdit kept.
        if (const auto r = SerialNumbers->item(key.toStdString())) {
            const SerialCapture::Row saved = capture_.rowOf(*r);  // kept: its cells are read below
            for (int i = 0; i < 6; ++i) row->setText(i, serialQs(saved.cells[i]));
        }
    }
    cmdAdd->setText(QString::fromUtf8("&Añadir"));
    cboSerialFrom->setText(QString());
    txtSerialFrom->clear();
    for (auto* t : {txtComments, txtLot, txtRackPosition, txtPalet}) t->clear();
    cboSerialFrom->setEnabled(true);
    txtSerialFrom->setEnabled(true);
}

void frmSerialNumber::deleteClicked() {
    if (!lvSeries->currentItem()) {
        ui::showInfo("Tiene que seleccionar un elemento en la lista", "Quitar número de serie");
        return;
    }
    if (ui::askYesNo("¿Está seguro de querer quitar estos números de serie?", "Quitar")) {
        const auto selected = lvSeries->selectedInOrder();
        // Goes from the last selected row to the first. The key and the serial are read before
        // lvSeries->remove, since the item leaves the list there. When stock leaves, the serial
        // returns to the from box and can be chosen again.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            const QString key = lvSeries->key(*it);
            capture_.remove(key.toStdString());
            if (StockAffectation < 0) cboSerialFrom->AddItem((*it)->text(0));
            lvSeries->remove(key);
        }
    }
    refreshUnits();
}

void frmSerialNumber::filterClicked() {
    lvSeries->clearItems();
    for (const auto& row : capture_.filteredRows(txtFilter->text().toStdString())) addRow(row);
    refreshUnits();
}

void frmSerialNumber::importClicked() {
    const std::string path =
        ui::CmdlgShowOpen("Seleccionar archivo", "", "Archivo texto (*.csv)|*.csv;|Archivo texto (*.csv)|*.csv;");
    if (!path.empty()) {
        // The keys already listed go to importFile along with the path. If it throws, the loop has
        // not begun, so the list gets no new rows; the count is refreshed all the same.
        std::unordered_set<std::string> listed;
        for (int i = 1; i <= lvSeries->count(); ++i) listed.insert(lvSeries->key(lvSeries->item(i)).toStdString());
        try {
            for (const auto& row : capture_.importFile(path, listed)) addRow(row);
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "Importar archivo");
        }
    }
    refreshUnits();
}

void frmSerialNumber::okClicked() {
    Canceled = false;
    // With text in the filter box the list may show just part of the serials, so the quantity is
    // taken from capture_: 3 matches shown out of 12 serials must not give 3.
    Quantity = txtFilter->text().isEmpty() ? lvSeries->count() : capture_.liveCount();
    confirm();
}

}  // namespace logistics
