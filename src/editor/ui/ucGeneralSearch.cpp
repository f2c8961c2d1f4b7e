// The in-grid search of the editor's items grid: the box txtSearch and the list lstSearch over
// the current cell, filled by the Qt-free GridSearch from the searched column's list; the choice
// of an entry written into the line; the grid's keys (Ctrl+I, F3) and its column resize; the
// student columns of document model 1.
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <exception>

#include "ModuleParameterAccess.h"
#include "WindowMembers.h"
#include "editor/GridSearch.h"
#include "logistics/clsDepotRacks.h"
#include "logistics/clsLots.h"
#include "model/clsBusinessEntities.h"
#include "model/clsContacts.h"
#include "model/clsDocumentItems.h"
#include "model/clsExpenses.h"
#include "model/clsPayrollTypes.h"
#include "model/clsProducts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// The narrowest the search list gets, in twips.
constexpr int kSearchListMinWidth = 6675;

// Key and focus events of the search box and list, handed to the editor.
class SearchEventFilter : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    // The parent owns the filter, so it is deleted together with the box or list it watches.
    SearchEventFilter(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // When the handler returns true the event stops here and the widget does not see it. False
        // lets it go on as usual.
        return handler_(event) || QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

// Builds the key under which the lists' Item finds an entry: 42 becomes "ID42".
std::string searchIdKey(std::int32_t id) { return "ID" + std::to_string(id); }

std::int32_t searchWhole(const rt::ObjectRef& frm, const char* name) {
    return frm ? engine::toId(engine::getValue(windowMember(frm, name))) : 0;
}

// The entries of a product list: the field shown (key or name) and the product's id.
template <class Field>
std::vector<SearchEntry> productEntries(const model::clsProducts& list, Field field) {
    // Field is a pointer to a member, so one loop serves both ProductKey and ProductName. The text
    // goes in twice because here the shown text and the searched value are the same.
    std::vector<SearchEntry> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (const auto& p : list) out.push_back({(*p).*field, (*p).*field, p->ProductID});
    return out;
}

}  // namespace

// Creates the search box and list hidden, enters them in widgets_ under their names and in search_
// as pointers, and connects the events of both and of the grid. It has to run before the other
// search methods, most of which use those pointers without a test.
void ucGeneral::buildSearchControls() {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtSearch"));
    box->setGeometry(0, 0, ui::twipsToPixels(2235), ui::twipsToPixels(285));
    box->hide();
    auto* list = new ui::ItemList(this);
    list->setObjectName(QStringLiteral("lstSearch"));
    list->setGeometry(0, 0, ui::twipsToPixels(kSearchListMinWidth), ui::twipsToPixels(1815));
    list->hide();
    widgets_.insert(QStringLiteral("txtSearch"), box);
    widgets_.insert(QStringLiteral("lstSearch"), list);
    search_.txtSearch = box;
    search_.lstSearch = list;

    // textChanged also fires when code sets the text, not only when the user types.
    // txtSearch_Change therefore tests whether the box is shown.
    connect(box, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    box->installEventFilter(new SearchEventFilter(box, [this](QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // These keys are consumed, so that Tab does not move the focus on and Return does not
            // reach the dialog around the editor. txtSearch_KeyDown decides where the focus goes.
            if (key == Qt::Key_Down || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
                key == Qt::Key_Tab) {
                txtSearch_KeyDown(key);
                return true;
            }
            if (!search_.lstSearch->isEnabled()) search_.lstSearch->setEnabled(true);
        } else if (e->type() == QEvent::FocusIn) {
            txtSearch_GotFocus();
        } else if (e->type() == QEvent::FocusOut) {
            // Asks who has the focus now. If it went to the list, the box and list stay open; if
            // it went anywhere else, they close.
            txtSearch_LostFocus(QApplication::focusWidget() == search_.lstSearch);
        }
        return false;
    }));
    list->installEventFilter(new SearchEventFilter(list, [this](QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ChooseSearchEntry();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            lstSearch_GotFocus();
        }
        return false;
    }));
    // A double click chooses, and so does a click (the scripted user's choice of an entry).
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { ChooseSearchEntry(); });
    connect(list, &QListWidget::itemClicked, this, [this] { ChooseSearchEntry(); });

    ui::UnboundGrid& g = grid();
    connect(&g, &ui::UnboundGrid::Change, this, &ucGeneral::jgdItems_SearchChange);
    connect(&g, &ui::UnboundGrid::KeyDown, this, &ucGeneral::jgdItems_KeyDown);
    connect(&g, &ui::UnboundGrid::ColumnResize, this, &ucGeneral::jgdItems_ColumnResize);
    // The grid getting the focus arms the search; a cell editor opened by the user means the
    // user is in the grid.
    connect(&g, &ui::UnboundGrid::GotFocus, this, [this] { SearchArmed = true; });
}

// Uses isHidden, which reflects the widget's own show and hide calls. isVisible would also be
// false whenever a parent is not on screen.
bool ucGeneral::SearchControlsVisible() const { return search_.lstSearch && !search_.lstSearch->isHidden(); }

// Translates a position on screen into the column's index, since the two differ once columns are
// moved. Both count from 1, and 0 means that no column stands there. SearchColumn holds a
// position, so it passes through here before a cell is written.
std::int16_t ucGeneral::GetColumnIndexByPosition(std::int16_t position) const {
    const ui::UnboundGrid& g = grid();
    for (int i = 1; i <= g.columnCount(); ++i)
        if (g.columnPosition(i) == position) return static_cast<std::int16_t>(i);
    return 0;
}

void ucGeneral::ShowSearchControls() {
    QLineEdit* box = search_.txtSearch;
    ui::ItemList* list = search_.lstSearch;
    // An open box stays where it is, so repeated calls neither move it nor take the focus again.
    if (!box->isHidden()) return;
    box->raise();
    list->raise();
    ui::UnboundGrid& g = grid();
    const QRect cell = g.currentCellRect();
    // The cell's rectangle is relative to the grid's viewport, whereas the box is a child of the
    // editor. The viewport's origin is added to convert one into the other.
    const QPoint origin = g.viewport()->mapTo(this, QPoint(0, 0));
    const int index = GetColumnIndexByPosition(static_cast<std::int16_t>(g.Col()));
    const int width = index > 0 ? g.column(index).Width() : box->width();
    // The box's left keeps the cell's offset plus 90 twips; it sits on the current row.
    box->setGeometry(origin.x() + cell.left() + ui::twipsToPixels(90), origin.y() + cell.top(), width,
                     ui::twipsToPixels(260));
    list->move(box->x(), box->y() + box->height());
    box->show();
    list->show();
    // Gaining the focus runs txtSearch_GotFocus, which calls this method again and then fills the
    // list. The box is already shown by then, so the nested call returns at the first test.
    box->setFocus();
}

// Finds which searchable column stands at SearchColumn and returns its place in
// GridSearch::columnKeys, counted from 1: index 3 in the keys gives row 4. It returns 0 when none
// matches. These numbers are the cases in searchEntries and ChooseSearchEntry, so the order of the
// keys must match them.
int ucGeneral::searchRow(bool studentsOnly) const {
    const ui::UnboundGrid& g = grid();
    const auto& keys = GridSearch::columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int index = g.columnIndex(QString::fromStdString(keys[i]));
        if (index == 0 || g.columnPosition(index) != SearchColumn) continue;
        const int row = static_cast<int>(i) + 1;
        if (row == 10 && studentsOnly && !HasStudentColumns()) return 0;
        return row;
    }
    return 0;
}

// Builds the entries for every searchable column except rows 1 and 4, whose product lists
// txtSearch_Change handles itself. A list that is not loaded gives no entries rather than an
// error.
std::vector<SearchEntry> ucGeneral::searchEntries(int row) {
    std::vector<SearchEntry> out;
    switch (row) {
    case 2:
        if (payroll_.PayrollTypes)
            for (const auto& t : *payroll_.PayrollTypes) out.push_back({t->TypeName, t->TypeName, t->PayrollTypeID});
        break;
    case 3:
        if (searchLists_.SupplierKeyProducts)
            out = productEntries(*searchLists_.SupplierKeyProducts, &model::clsProduct::ProductKey);
        break;
    case 5:
        if (searchLists_.Expenses)
            for (const auto& e : *searchLists_.Expenses) out.push_back({e->ItemName, e->ItemName, e->ExpenseID});
        break;
    case 6: {
        // Documents that take stock out search the lots in stock of the line's product.
        const bool leaves = document::GetNumericModuleParameter("StockAffectation", rt::Variant(Frm)) < 0;
        // Falls back to all the lots when the list of available ones is not there.
        const auto& lots = leaves && binding_.AvailableLots ? binding_.AvailableLots : binding_.Lots;
        if (lots)
            for (const auto& l : *lots)
                out.push_back({l->Lot + " (" + engine::textOf(l->ExpirationDate) + ")", l->Lot, std::nullopt});
        break;
    }
    case 7:
        // Racks, like lots, carry no ID, so their list items get 0 as data.
        if (searchLists_.DepotRacks)
            for (const auto& r : *searchLists_.DepotRacks) out.push_back({r->RackName, r->RackName, std::nullopt});
        break;
    case 8:
        if (searchLists_.Suppliers)
            for (const auto& s : *searchLists_.Suppliers)
                out.push_back({s->OfficialName, s->OfficialName, s->BusinessEntityID});
        break;
    case 9:
        if (Pedimentos) out = productEntries(*Pedimentos, &model::clsProduct::ProductKey);
        break;
    case 10:
        if (searchLists_.Contacts)
            for (const auto& c : *searchLists_.Contacts) out.push_back({c->ContactName, c->ContactName, c->ContactID});
        break;
    default:
        break;
    }
    return out;
}

// Refills the list for the typed text. Rows 1 and 4 search product lists kept for the editor's
// life, with a matcher kept between keystrokes; the other rows build their entries anew on each
// change. The list is cleared first, so a failure leaves it empty instead of showing old matches.
void ucGeneral::txtSearch_Change() {
    QLineEdit* box = search_.txtSearch;
    ui::ItemList* list = search_.lstSearch;
    if (!box || box->isHidden()) return;
    list->Clear();
    const std::string typed = box->text().toStdString();
    int row = 0;
    try {
        row = searchRow(false);
    } catch (const std::exception&) {
    }
    if (row == 0) return;
    const rt::Variant window(Frm);
    // The two product lists: built on their first search when the module shows the column, and
    // never rebuilt while the editor lives (the key list also takes a customer's references).
    if (row == 1 || row == 4) {
        const EditorOwnedLists::Slot slot = row == 1 ? EditorOwnedLists::CustomerProducts : EditorOwnedLists::SearchProducts;
        try {
            if (!lists_.holds(slot) &&
                document::GetNumericModuleParameter(row == 1 ? "ItemProductKey" : "ItemDescription", window) == 1) {
                std::string stored = document::GetModuleParameterValue("DescriptionFilter", window);
                // A stored "0" stands for no filter and must not reach productFilter as a
                // condition.
                if (stored == "0") stored.clear();
                const std::string filter = GridSearch::productFilter(stored, searchWhole(Frm, "DocRecipient"));
                auto products = std::make_shared<model::clsProducts>();
                // The slot is taken before the load, so the next keystroke finds it held and does
                // not start the load again, even if Load threw.
                lists_.hold(slot, products);
                products->Load(row == 1 ? 1 : 0, 0, filter, row == 1 ? "ProductKey" : "ProductName", 0);
            }
        } catch (const std::exception&) {
        }
        if (!lists_.holds(slot)) return;
        const auto products = lists_.get<model::clsProducts>(slot);
        SearchControlsState::ProductMatcher& m = row == 1 ? search_.keys : search_.names;
        // The matcher is rebuilt only when the list is another object or its count has changed.
        // Typing a second letter therefore searches the entries prepared for the first one.
        if (m.source != products.get() || m.count != products->Count()) {
            m.search.setEntries(row == 1 ? productEntries(*products, &model::clsProduct::ProductKey)
                                         : productEntries(*products, &model::clsProduct::ProductName));
            m.source = products.get();
            m.count = products->Count();
        }
        for (const SearchEntry* e : m.search.find(typed))
            list->AddItem(QString::fromStdString(e->text), e->itemData.value_or(0));
        return;
    }
    try {
        GridSearch search;
        search.setEntries(searchEntries(row));
        for (const SearchEntry* e : search.find(typed))
            list->AddItem(QString::fromStdString(e->text), e->itemData.value_or(0));
    } catch (const std::exception&) {
    }
}

// Writes into the column at SearchColumn on the current row. It does nothing when no column stands
// at that position or no row is current.
void ucGeneral::writeSearchColumn(const rt::Variant& value) {
    ui::UnboundGrid& g = grid();
    const int index = GetColumnIndexByPosition(SearchColumn);
    if (index > 0 && g.Row() > 0) g.setValue(index, value);
}

void ucGeneral::focusGrid() { grid().setFocus(); }

// Handles the keys passed on by the box's event filter. Down moves into the list, Escape closes
// the search, and the default branch confirms the text.
void ucGeneral::txtSearch_KeyDown(int keyCode) {
    ui::ItemList* list = search_.lstSearch;
    if (!list->isEnabled()) list->setEnabled(true);
    switch (keyCode) {
    case Qt::Key_Down:
        // Selects the first match, so that Return in the list can choose it straight away. An
        // empty list keeps no selection.
        if (list->count() > 0) list->setListIndex(0);
        // Leaving the box for the list writes the typed text; both stay shown.
        txtSearch_LostFocus(true);
        list->setFocus();
        lstSearch_GotFocus();
        break;
    case Qt::Key_Escape:
        // Escape also goes through txtSearch_LostFocus, so the typed text is written to the cell
        // before the box closes.
        txtSearch_LostFocus(false);
        focusGrid();
        break;
    default: {  // Enter, Tab
        // The typed text confirmed as the cell's value: written, then the cell's own rule runs on
        // it as on text typed into the cell itself.
        writeSearchColumn(rt::Variant(search_.txtSearch->text().toStdString()));
        txtSearch_LostFocus(false);
        focusGrid();
        // Puts the grid back on the searched column, so that the cell's rule runs with that cell
        // as the current one.
        grid().setCol(SearchColumn);
        if (const int index = GetColumnIndexByPosition(SearchColumn); index > 0 && grid().Row() > 0)
            jgdItems_ColumnUpdated(index);
        break;
    }
    }
}

void ucGeneral::txtSearch_GotFocus() {
    if (!search_.lstSearch->isEnabled()) search_.lstSearch->setEnabled(true);
    ShowSearchControls();
    txtSearch_Change();
}

// Writes the typed text into the cell whichever way the box is left. With intoList the controls
// stay open for the choice.
void ucGeneral::txtSearch_LostFocus(bool intoList) {
    writeSearchColumn(rt::Variant(search_.txtSearch->text().toStdString()));
    // hideSearchControls moves the focus while the box may still hold it, which can bring the
    // control back here. The list is hidden by then, so the nested call stops at this test instead
    // of hiding again.
    if (intoList || !SearchControlsVisible()) return;
    hideSearchControls();
}

void ucGeneral::hideSearchControls() {
    // The list first and the focus on the grid before the box goes: hiding a focused box would
    // hand the focus to the next control, the list among them.
    search_.lstSearch->hide();
    focusGrid();
    search_.txtSearch->hide();
}

// Does nothing for a hidden list, so a stray focus event cannot reopen a search that has been
// closed.
void ucGeneral::lstSearch_GotFocus() {
    if (search_.lstSearch->isHidden()) return;
    search_.txtSearch->show();
    search_.lstSearch->show();
    search_.lstSearch->setFocus();
}

// Writes the selected entry into the line. It closes the search, finds which column was searched,
// writes that column's text and ID, and for products fills the rest of the line. The search is
// armed again at the end.
void ucGeneral::ChooseSearchEntry() {
    ui::ItemList* list = search_.lstSearch;
    hideSearchControls();
    // Comes after the hiding, because focusing the grid arms the search through its GotFocus
    // signal. While disarmed, a content change caused by the writes below cannot open the box
    // again.
    SearchArmed = false;
    ui::UnboundGrid& g = grid();
    // Writes by column key and skips a column the grid does not have, so one choice works with any
    // column layout.
    auto write = [&](const char* key, const rt::Variant& value) {
        if (const int index = g.columnIndex(QString::fromUtf8(key)); index > 0) g.setValue(index, value);
    };
    const int selected = list->ListIndex();
    // Nothing selected means the current cell is emptied.
    if (selected < 0 || list->selectedItems().isEmpty()) {
        if (const int index = GetColumnIndexByPosition(static_cast<std::int16_t>(g.Col())); index > 0 && g.Row() > 0)
            g.setValue(index, rt::Variant(std::string()));
    } else {
        const std::int32_t id = list->ItemData(selected);
        const std::string shown = list->List(selected).toStdString();
        const rt::Variant key(searchIdKey(id));
        switch (searchRow(true)) {
        case 1: {
            // The customer's list may show a customer's own reference instead of the product's
            // key. chosenProductKey therefore gets three sources: the list's entry, a lookup in
            // orgProduct and the shown text. The lookup is passed as a function, so it runs only
            // if it is called.
            std::optional<std::string> ownEntry;
            if (const auto products = lists_.get<model::clsProducts>(EditorOwnedLists::CustomerProducts))
                if (const auto p = products->Item(key)) ownEntry = p->ProductKey;
            const std::string own = GridSearch::chosenProductKey(ownEntry, [&] {
                const std::shared_ptr<engine::Engine> eng = engineInUse();
                return eng ? engine::textOf(engine::getValue(eng->DLookup("ProductKey", "orgProduct",
                                                                          "ProductID=? AND DeletedOn Is Null",
                                                                          {rt::Variant(id)})))
                           : std::string();
            }, shown);
            write("ProductKey", rt::Variant(own));
            write("ProductID", rt::Variant(id));
            // Works on the grid's current row, which the hiding above does not change. UpdateTotal
            // follows so that the totals include what the fill wrote.
            FillItemFromProduct(id);
            UpdateTotal();
            break;
        }
        case 2: {
            write("PayrollTypeID", rt::Variant(id));
            // If the entry is no longer found under its ID, the text shown in the list is written
            // instead. The cases below do the same.
            const auto t = payroll_.PayrollTypes ? payroll_.PayrollTypes->Item(key) : nullptr;
            write("PayrollType", rt::Variant(t ? t->TypeName : shown));
            break;
        }
        case 3: {
            const auto p = searchLists_.SupplierKeyProducts ? searchLists_.SupplierKeyProducts->Item(key) : nullptr;
            write("ProductSupplierKey", rt::Variant(p ? p->ProductKey : shown));
            write("ProductID", rt::Variant(id));
            FillItemFromProduct(id);
            break;
        }
        case 4: {
            const auto products = lists_.get<model::clsProducts>(EditorOwnedLists::SearchProducts);
            const auto p = products ? products->Item(key) : nullptr;
            write("Description", rt::Variant(p ? p->ProductName : shown));
            write("ProductID", rt::Variant(id));
            FillItemFromProduct(id);
            UpdateTotal();
            break;
        }
        case 5: {
            const auto e = searchLists_.Expenses ? searchLists_.Expenses->Item(key) : nullptr;
            write("ExpenseName", rt::Variant(e ? e->ItemName : shown));
            write("ExpenseTypeID", rt::Variant(id));
            // The expense line filling belongs to the expense tools: reached by name, skipped
            // while the editor does not carry it.
            if (const rt::Member* m = extraMembers().find("FillItemFromExpense", rt::CallKind::Method)) {
                rt::Args args{rt::Variant(id)};
                m->handler(*object(), args);
            }
            break;
        }
        case 6:
            write("Lot", rt::Variant(shown));
            break;
        case 7:
            write("Rack", rt::Variant(shown));
            break;
        case 8: {
            const auto s = searchLists_.Suppliers ? searchLists_.Suppliers->Item(key) : nullptr;
            write("SupplierName", rt::Variant(s ? s->OfficialName : shown));
            write("SupplierBusinessEntityID", rt::Variant(id));
            break;
        }
        case 9: {
            const auto p = Pedimentos ? Pedimentos->Item(key) : nullptr;
            write("Pedimento", rt::Variant(p ? p->ProductKey : shown));
            write("ProductImportID", rt::Variant(p ? p->ProductID : id));
            break;
        }
        case 10: {
            const auto c = searchLists_.Contacts ? searchLists_.Contacts->Item(key) : nullptr;
            write("AlumnoContactName", rt::Variant(c ? c->ContactName : shown));
            write("AlumnoContactID", rt::Variant(id));
            break;
        }
        default:
            break;
        }
        // The fill may have left the grid on another column, so the cursor goes back to the
        // searched one.
        g.setCol(SearchColumn);
    }
    // Hides a second time, so the search ends closed wherever the steps above moved the focus.
    // Only then is it armed for the next typing.
    hideSearchControls();
    SearchArmed = true;
}

// The grid's content change while the user types: a searchable column becomes the search
// column and, while the search is armed, the typed text moves into the search box (the cell's
// own editor closes without writing: the box writes the cell).
void ucGeneral::jgdItems_SearchChange() {
    ui::UnboundGrid& g = grid();
    const int index = g.currentColumnIndex();
    if (index == 0) return;
    const std::string key = g.column(index).Key().toStdString();
    const int row = GridSearch::columnRow(key);
    if (row == 0 || (row == 10 && !HasStudentColumns())) return;
    // Recorded even while the search is disarmed, because F3 and writeSearchColumn rely on the
    // last searchable column.
    SearchColumn = static_cast<std::int16_t>(g.Col());
    if (!SearchArmed) return;
    QLineEdit* editor = g.cellEditor();
    if (!editor) return;
    // Copied before CancelEdit, since the cell's editor must not be used once the edit is
    // cancelled.
    const QString typed = editor->text();
    g.CancelEdit();
    // If the box is still hidden, this change fills nothing; the list is filled when the box is
    // shown and gets the focus.
    search_.txtSearch->setText(typed);
    search_.txtSearch->setCursorPosition(static_cast<int>(typed.size()));
    ShowSearchControls();
    // Covers the case where setFocus did not give the box the focus, for example in an inactive
    // window. No focus event would fill the list then, so the handler is called directly.
    if (QApplication::focusWidget() != search_.txtSearch) txtSearch_GotFocus();
}

void ucGeneral::jgdItems_KeyDown(int& keyCode, int shift) {
    if (keyCode == Qt::Key_I && shift == 2) InsertGridLine();
    // F3 opens the box only in the column last recorded as searchable, because the chosen entry is
    // written there.
    if (grid().Col() == SearchColumn && keyCode == Qt::Key_F3) ShowSearchControls();
}

// Inserts a line at the current row. With 5 lines and the cursor on row 3, the new line goes in at
// 3 and row 3 is selected. On row 6, the new-row line, row becomes 0, the line is appended and the
// last row is selected. Redrawing is off meanwhile and comes back on in both the normal and the
// failing exit.
void ucGeneral::InsertGridLine() {
    ui::UnboundGrid& g = grid();
    g.setRedraw(false);
    try {
        model::clsDocumentItems& lines = binding_.DocumentItems();
        int row = g.Row();
        // The new-row line is not a line: inserting before it appends.
        if (row > lines.Count()) row = 0;
        std::string key = "IDNew";
        lines.Add(key, static_cast<std::int16_t>(row > 0 ? row : 0))->isDirty = true;
        // The grid needs the new count before setRow, or the last row would not exist yet when a
        // line is appended.
        g.setItemCount(lines.Count());
        ui::RefreshGrid(&g);
        g.setRow(row > 0 ? row : lines.Count());
        g.selectionModel()->select(g.currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } catch (...) {
        g.setRedraw(true);
        throw;
    }
    g.setRedraw(true);
}

// Keeps the search list at least as wide as the Description column. A column of 7000 twips widens
// a list of 6675 to 7000, and narrowing it to 6800 leaves the list at 7000. At 6675 or less the
// list returns to its minimum width.
void ucGeneral::jgdItems_ColumnResize(int colIndex) {
    ui::UnboundGrid& g = grid();
    if (colIndex != g.columnIndex(QStringLiteral("Description"))) return;
    ui::ItemList* list = search_.lstSearch;
    const int width = ui::pixelsToTwips(g.column(colIndex).Width());
    if (ui::pixelsToTwips(list->width()) < width) list->resize(ui::twipsToPixels(width), list->height());
    if (width <= kSearchListMinWidth) list->resize(ui::twipsToPixels(kSearchListMinWidth), list->height());
}

// Looks for one column only, which is enough because SetStudentColumns adds the three together.
bool ucGeneral::HasStudentColumns() const { return grid().columnIndex(QStringLiteral("AlumnoContactName")) > 0; }

void ucGeneral::SetStudentColumns() {
    if (searchWhole(Frm, "ModeloDocumentoID") != 1) return;
    struct StudentColumn {
        const char* key;
        const char* caption;
        int position, width;
        bool visible;
    };
    // AlumnoContactID stays invisible but must exist, because ChooseSearchEntry writes the chosen
    // contact's ID into it.
    static const StudentColumn columns[] = {{"AlumnoContactID", "AlumnoContactID", 10, 3500, false},
                                            {"AlumnoContactName", "Alumno", 11, 3500, true},
                                            {"RFCPago", "RFC", 12, 1200, true}};
    ui::UnboundGrid& g = grid();
    for (const StudentColumn& c : columns) {
        const QString key = QString::fromUtf8(c.key);
        // A second load finds the columns there already.
        if (g.columnIndex(key) > 0) continue;
        ui::GridColumn& col = g.addColumn(QString::fromUtf8(c.caption), key, ui::GridEditType::Text);
        col.DataField = key;
        // The position cannot pass the number of columns, which already includes the new one. In a
        // grid that had 8 columns, the first of these asks for 10 and gets 9.
        g.setColumnPosition(col.Index(), std::min(c.position, g.columnCount()));
        col.setWidthTwips(c.width);
        col.setVisible(c.visible);
    }
}

}  // namespace editor
