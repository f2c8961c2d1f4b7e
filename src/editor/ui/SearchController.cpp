/*
 * Gives the main grid a search box with a result list that floats over the current cell. Text
 * typed into a searchable cell moves to the box, each change of the box refills the list with
 * matching entries, and choosing an entry writes its name and id into the current row. Two fields
 * steer this: SearchColumn, the position of the column being searched, and SearchArmed, which is
 * off while a choice writes to the grid. buildControls has to run first, as the other steps use
 * the box and the list it creates. Much of the control flow runs through focus events, so the
 * order of hiding, showing and focusing matters throughout.
 */
#include "editor/ui/SearchController.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <exception>

#include "editor/GridSearch.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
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

namespace editor {

namespace {

// The narrowest the search list gets, in twips.
constexpr int kSearchListMinWidth = 6675;

// Key and focus events of the search box and list, handed to the editor. The filters belong to
// the controller, so that no event reaches it once it is gone.
class SearchEventFilter : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    SearchEventFilter(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}
    // A handler that returns true consumes the event, and the widget never sees it; with false the
    // widget handles it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        return handler_(event) || QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

// The key under which the model lists find an entry by its id: id 42 gives "ID42".
// ChooseSearchEntry uses it with each list's Item().
std::string searchIdKey(std::int32_t id) { return "ID" + std::to_string(id); }

// The entries of a product list: the field shown (key or name) and the product's id.
template <class Field>
std::vector<SearchEntry> productEntries(const model::clsProducts& list, Field field) {
    std::vector<SearchEntry> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    for (const auto& p : list) out.push_back({(*p).*field, (*p).*field, p->ProductID});
    return out;
}

}  // namespace

SearchController::SearchController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

// Creates both widgets hidden and connects them. They are children of the panel, which deletes
// them; the controller only keeps pointers.
void SearchController::buildControls() {
    auto* box = new QLineEdit(&p_.panel());
    box->setObjectName(QStringLiteral("txtSearch"));
    box->setGeometry(0, 0, ui::twipsToPixels(2235), ui::twipsToPixels(285));
    box->hide();
    auto* list = new ui::ItemList(&p_.panel());
    list->setObjectName(QStringLiteral("lstSearch"));
    list->setGeometry(0, 0, ui::twipsToPixels(kSearchListMinWidth), ui::twipsToPixels(1815));
    list->hide();
    p_.addControl(QStringLiteral("txtSearch"), box);
    p_.addControl(QStringLiteral("lstSearch"), list);
    txtSearch_ = box;
    lstSearch_ = list;

    connect(box, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    // The keys that steer the search are taken away from the box. Tab has to be among them, or Qt
    // would move the focus on before the text was confirmed.
    box->installEventFilter(new SearchEventFilter(this, [this](QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
                key == Qt::Key_Tab) {
                txtSearch_KeyDown(key);
                return true;
            }
            // Any other key wakes a disabled list, and the key itself still goes on to the box.
            if (!lstSearch_->isEnabled()) lstSearch_->setEnabled(true);
        } else if (e->type() == QEvent::FocusIn) {
            txtSearch_GotFocus();
        } else if (e->type() == QEvent::FocusOut) {
            // When the focus-out event arrives, Qt already names the new focus widget, so this
            // tells a move into the list from leaving the search altogether.
            txtSearch_LostFocus(QApplication::focusWidget() == lstSearch_);
        }
        return false;
    }));
    // Only Return and Enter are taken here; the arrow keys stay with the list and move its
    // selection.
    list->installEventFilter(new SearchEventFilter(this, [this](QEvent* e) {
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

    ui::UnboundGrid& g = p_.grid();
    connect(&g, &ui::UnboundGrid::Change, this, &SearchController::jgdItems_SearchChange);
    connect(&g, &ui::UnboundGrid::KeyDown, this, &SearchController::jgdItems_KeyDown);
    connect(&g, &ui::UnboundGrid::ColumnResize, this, &SearchController::jgdItems_ColumnResize);
    // The grid getting the focus arms the search; a cell editor opened by the user means the
    // user is in the grid.
    connect(&g, &ui::UnboundGrid::GotFocus, this, [this] { SearchArmed = true; });
}

// isHidden asks whether the widget itself was hidden, not whether it can be seen, so a panel not
// yet on screen does not change the answer. Before buildControls the answer is false.
bool SearchController::SearchControlsVisible() const { return lstSearch_ && !lstSearch_->isHidden(); }

// A column's index is its fixed number, its position the place where it stands now. If column 7
// stands in third place, position 3 gives 7. The result 0 means that no column is there, and
// callers must test for it, since columns count from 1.
std::int16_t SearchController::GetColumnIndexByPosition(std::int16_t position) const {
    const ui::UnboundGrid& g = p_.grid();
    for (int i = 1; i <= g.columnCount(); ++i)
        if (g.columnPosition(i) == position) return static_cast<std::int16_t>(i);
    return 0;
}

void SearchController::ShowSearchControls() {
    QLineEdit* box = txtSearch_;
    ui::ItemList* list = lstSearch_;
    // A box already shown stays where it is. This also ends the loop that setFocus below starts:
    // the focus event calls txtSearch_GotFocus, which calls this method again.
    if (!box->isHidden()) return;
    box->raise();
    list->raise();
    ui::UnboundGrid& g = p_.grid();
    const QRect cell = g.currentCellRect();
    // The cell's rectangle is relative to the grid's viewport, while the box is a child of the
    // panel, so the viewport's origin is translated to the panel first.
    const QPoint origin = g.viewport()->mapTo(&p_.panel(), QPoint(0, 0));
    const int index = GetColumnIndexByPosition(static_cast<std::int16_t>(g.Col()));
    // With no column at the current position the box keeps the width it has.
    const int width = index > 0 ? g.column(index).Width() : box->width();
    // The box's left keeps the cell's offset plus 90 twips; it sits on the current row.
    box->setGeometry(origin.x() + cell.left() + ui::twipsToPixels(90), origin.y() + cell.top(), width,
                     ui::twipsToPixels(260));
    // Placed after the box has its new geometry, so that the list hangs directly below it.
    list->move(box->x(), box->y() + box->height());
    box->show();
    list->show();
    // Comes after show(), because a hidden widget cannot take the focus at once and the check at
    // the top must already find the box shown.
    box->setFocus();
}

// Finds which searchable column stands at SearchColumn. The result is the column's place in
// GridSearch::columnKeys, counted from 1, and it is the number the switches below use: the fourth
// key gives row 4, the product description. The result 0 means nothing to search. With
// studentsOnly, row 10 also requires the student columns.
int SearchController::searchRow(bool studentsOnly) const {
    const ui::UnboundGrid& g = p_.grid();
    const auto& keys = GridSearch::columnKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int index = g.columnIndex(QString::fromStdString(keys[i]));
        // A key whose column this grid does not have gives index 0 and is passed over before its
        // position is asked for.
        if (index == 0 || g.columnPosition(index) != SearchColumn) continue;
        const int row = static_cast<int>(i) + 1;
        if (row == 10 && studentsOnly && !HasStudentColumns()) return 0;
        return row;
    }
    return 0;
}

// The entries for the smaller lists. Rows 1 and 4, the product lists, are missing on purpose:
// txtSearch_Change serves them from matchers it keeps. A list that was not loaded gives no entries
// rather than an error. Entries without an id carry nullopt, which becomes 0 in the result list.
std::vector<SearchEntry> SearchController::searchEntries(int row) {
    std::vector<SearchEntry> out;
    switch (row) {
        case 2:
            if (p_.payroll().PayrollTypes)
                for (const auto& t : *p_.payroll().PayrollTypes)
                    out.push_back({t->TypeName, t->TypeName, t->PayrollTypeID});
            break;
        case 3:
            if (p_.searchLists().SupplierKeyProducts)
                out = productEntries(*p_.searchLists().SupplierKeyProducts, &model::clsProduct::ProductKey);
            break;
        case 5:
            if (p_.searchLists().Expenses)
                for (const auto& e : *p_.searchLists().Expenses)
                    out.push_back({e->ItemName, e->ItemName, e->ExpenseID});
            break;
        case 6: {
            // Documents that take stock out search the lots in stock of the line's product.
            const bool leaves = document::GetNumericModuleParameter("StockAffectation", rt::Variant(p_.form())) < 0;
            // If the lots in stock are not loaded, the search falls back to the full list of lots.
            const auto& lots = leaves && p_.items().AvailableLots ? p_.items().AvailableLots : p_.items().Lots;
            if (lots)
                for (const auto& l : *lots)
                    out.push_back({l->Lot + " (" + engine::textOf(l->ExpirationDate) + ")", l->Lot, std::nullopt});
            break;
        }
        case 7:
            if (p_.searchLists().DepotRacks)
                for (const auto& r : *p_.searchLists().DepotRacks)
                    out.push_back({r->RackName, r->RackName, std::nullopt});
            break;
        case 8:
            if (p_.searchLists().Suppliers)
                for (const auto& s : *p_.searchLists().Suppliers)
                    out.push_back({s->OfficialName, s->OfficialName, s->BusinessEntityID});
            break;
        case 9:
            // The entries here are clsProduct objects: ProductKey carries the text that goes into
            // the Pedimento column, and ProductID becomes ProductImportID when the entry is
            // chosen.
            if (s_.Pedimentos) out = productEntries(*s_.Pedimentos, &model::clsProduct::ProductKey);
            break;
        case 10:
            if (p_.searchLists().Contacts)
                for (const auto& c : *p_.searchLists().Contacts)
                    out.push_back({c->ContactName, c->ContactName, c->ContactID});
            break;
        default:
            break;
    }
    return out;
}

// Refills the result list for the typed text. It runs at each change of the box and again when the
// box gets the focus, so it has to be cheap to repeat.
void SearchController::txtSearch_Change() {
    QLineEdit* box = txtSearch_;
    ui::ItemList* list = lstSearch_;
    // Text set while the box is still hidden starts no search; txtSearch_GotFocus runs it once the
    // box is shown.
    if (!box || box->isHidden()) return;
    list->Clear();
    const std::string typed = box->text().toStdString();
    int row = 0;
    try {
        // If the column cannot be determined, row stays 0 and the list remains empty.
        row = searchRow(false);
    } catch (const std::exception&) {
    }
    if (row == 0) return;
    const rt::Variant window(p_.form());
    // The two product lists: built on their first search when the module shows the column, and
    // never rebuilt while the editor lives (the key list also takes a customer's references).
    if (row == 1 || row == 4) {
        const EditorOwnedLists::Slot slot =
            row == 1 ? EditorOwnedLists::CustomerProducts : EditorOwnedLists::SearchProducts;
        try {
            // The list is loaded only when its slot is still empty and the module parameter of the
            // column is 1. Otherwise the slot stays empty and the method ends below with no
            // results.
            if (!p_.ownedLists().holds(slot) &&
                document::GetNumericModuleParameter(row == 1 ? "ItemProductKey" : "ItemDescription", window) == 1) {
                std::string stored = document::GetModuleParameterValue("DescriptionFilter", window);
                // A stored "0" counts as no filter of its own.
                if (stored == "0") stored.clear();
                const std::string filter = GridSearch::productFilter(stored, windowId(p_.form(), "DocRecipient"));
                auto products = std::make_shared<model::clsProducts>();
                // Held before it is loaded: if Load raises, the slot is already taken, and the
                // next keystroke does not start the same query again.
                p_.ownedLists().hold(slot, products);
                products->Load(row == 1 ? 1 : 0, 0, filter, row == 1 ? "ProductKey" : "ProductName", 0);
            }
        } catch (const std::exception&) {
        }
        if (!p_.ownedLists().holds(slot)) return;
        const auto products = p_.ownedLists().get<model::clsProducts>(slot);
        ProductMatcher& m = row == 1 ? keys_ : names_;
        // Building the matcher's entries means walking the whole product list, so it is done only
        // when the list is another object or its count has changed. With 500 products matched and
        // one reference added, the count of 501 triggers a rebuild; further typing reuses the
        // result.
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
        // These lists are matched afresh at each change, so the results follow whatever lists the
        // current line has.
        GridSearch search;
        search.setEntries(searchEntries(row));
        for (const SearchEntry* e : search.find(typed))
            list->AddItem(QString::fromStdString(e->text), e->itemData.value_or(0));
    } catch (const std::exception&) {
    }
}

// Writes to the current row in the search column. SearchColumn is a position, so it is turned into
// an index first; without a column there or a current row nothing is written.
void SearchController::writeSearchColumn(const rt::Variant& value) {
    ui::UnboundGrid& g = p_.grid();
    const int index = GetColumnIndexByPosition(SearchColumn);
    if (index > 0 && g.Row() > 0) g.setValue(index, value);
}

void SearchController::focusGrid() { p_.grid().setFocus(); }

// Handles only the keys that the box's event filter passes on, which is why the default branch can
// stand for Enter and Tab.
void SearchController::txtSearch_KeyDown(int keyCode) {
    ui::ItemList* list = lstSearch_;
    if (!list->isEnabled()) list->setEnabled(true);
    switch (keyCode) {
        case Qt::Key_Down:
            // The first entry is selected before the focus moves, so that Enter in the list can
            // choose it straight away.
            if (list->count() > 0) list->setListIndex(0);
            // Leaving the box for the list writes the typed text; both stay shown.
            txtSearch_LostFocus(true);
            list->setFocus();
            lstSearch_GotFocus();
            break;
        case Qt::Key_Escape:
            // Escape closes the search but keeps what was typed: txtSearch_LostFocus writes the
            // text to the cell before it hides the controls.
            txtSearch_LostFocus(false);
            focusGrid();
            break;
        default:  // Enter, Tab
            confirmSearchText();
            break;
    }
}

// The typed text confirmed as the cell's value: written, then the cell's own rule runs on it as on
// text typed into the cell itself.
void SearchController::confirmSearchText() {
    writeSearchColumn(rt::Variant(txtSearch_->text().toStdString()));
    txtSearch_LostFocus(false);
    focusGrid();
    // Puts the current cell on the searched column before the column's rule runs, so that the rule
    // finds the grid as it would after typing in that cell.
    p_.grid().setCol(SearchColumn);
    if (const int index = GetColumnIndexByPosition(SearchColumn); index > 0 && p_.grid().Row() > 0)
        c_.jgdItems_ColumnUpdated(index);
}

// Brings everything typed so far into the lines. The box goes first, because it writes into the
// grid's row, which Update then hands over; in the other order the text in the box would miss that
// update.
void SearchController::finishLineTyping() {
    if (txtSearch_ && !txtSearch_->isHidden()) confirmSearchText();
    p_.grid().Update();
}

// The controls are shown before the search runs, since txtSearch_Change ignores a hidden box.
void SearchController::txtSearch_GotFocus() {
    if (!lstSearch_->isEnabled()) lstSearch_->setEnabled(true);
    ShowSearchControls();
    txtSearch_Change();
}

// The typed text is written to the cell in either case; only leaving for somewhere other than the
// list also closes the search.
void SearchController::txtSearch_LostFocus(bool intoList) {
    writeSearchColumn(rt::Variant(txtSearch_->text().toStdString()));
    // This also stops the call from repeating itself. hideSearchControls moves the focus away from
    // the box, which brings the event back here, but by then the list is hidden and the method
    // returns.
    if (intoList || !SearchControlsVisible()) return;
    hideSearchControls();
}

void SearchController::hideSearchControls() {
    // The list first and the focus on the grid before the box goes: hiding a focused box would
    // hand the focus to the next control, the list among them.
    lstSearch_->hide();
    focusGrid();
    txtSearch_->hide();
}

void SearchController::lstSearch_GotFocus() {
    // A list that was hidden in the meantime must not bring the search back when a late focus call
    // reaches it.
    if (lstSearch_->isHidden()) return;
    txtSearch_->show();
    lstSearch_->show();
    lstSearch_->setFocus();
}

// Writes the chosen entry into the current row. The steps are: close the search, disarm it, write
// the values, return to the searched column, and arm it again. Where the entry is still found in
// its list, the name comes from there; otherwise the text shown in the result list is used.
void SearchController::ChooseSearchEntry() {
    ui::ItemList* list = lstSearch_;
    // Closed before anything is written: if the box still has the focus, losing it writes the
    // typed text now, and the chosen values below replace it. Done afterwards, the typed text
    // would overwrite the choice.
    hideSearchControls();
    // Has to follow the hiding, because the focus moving to the grid arms the search. While it is
    // off, a change signal from the writes below cannot open the box again.
    SearchArmed = false;
    ui::UnboundGrid& g = p_.grid();
    // Writes by column key and skips a column this grid does not have, so the branches below need
    // no checks of their own.
    auto write = [&](const char* key, const rt::Variant& value) {
        if (const int index = g.columnIndex(QString::fromUtf8(key)); index > 0) g.setValue(index, value);
    };
    const int selected = list->ListIndex();
    // The list can have a current index without a selected entry, so both are checked. With
    // nothing chosen, the current cell is emptied.
    if (selected < 0 || list->selectedItems().isEmpty()) {
        if (const int index = GetColumnIndexByPosition(static_cast<std::int16_t>(g.Col())); index > 0 && g.Row() > 0)
            g.setValue(index, rt::Variant(std::string()));
    } else {
        const std::int32_t id = list->ItemData(selected);
        const std::string shown = list->List(selected).toStdString();
        // The entry is looked up again by id, since the result list keeps only the text and the
        // number. For id 42 the key is "ID42".
        const rt::Variant key(searchIdKey(id));
        switch (searchRow(true)) {
            case 1: {
                // The key list can also hold a customer's references, so the text shown need not
                // be the product's own key. The entry's key, a database lookup and the shown text
                // are all handed to chosenProductKey. The lookup is passed as a function, so it
                // costs a query only if it is called, and it gives an empty text when there is no
                // engine.
                std::optional<std::string> ownEntry;
                if (const auto products = p_.ownedLists().get<model::clsProducts>(EditorOwnedLists::CustomerProducts))
                    if (const auto p = products->Item(key)) ownEntry = p->ProductKey;
                const std::string own = GridSearch::chosenProductKey(
                    ownEntry,
                    [&] {
                        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
                        return eng ? engine::textOf(engine::getValue(eng->DLookup("ProductKey", "orgProduct",
                                                                                  "ProductID=? AND DeletedOn Is Null",
                                                                                  {rt::Variant(id)})))
                                   : std::string();
                    },
                    shown);
                write("ProductKey", rt::Variant(own));
                write("ProductID", rt::Variant(id));
                // Called once the id is in the row; the totals follow last, so that they include
                // what the product filled in.
                c_.FillItemFromProduct(id);
                c_.UpdateTotal(true);
                break;
            }
            case 2: {
                write("PayrollTypeID", rt::Variant(id));
                // If the payroll types are not loaded, or the id is not among them, the name shown
                // in the list is written instead.
                const auto t = p_.payroll().PayrollTypes ? p_.payroll().PayrollTypes->Item(key) : nullptr;
                write("PayrollType", rt::Variant(t ? t->TypeName : shown));
                break;
            }
            case 3: {
                const auto p =
                    p_.searchLists().SupplierKeyProducts ? p_.searchLists().SupplierKeyProducts->Item(key) : nullptr;
                write("ProductSupplierKey", rt::Variant(p ? p->ProductKey : shown));
                write("ProductID", rt::Variant(id));
                c_.FillItemFromProduct(id);
                break;
            }
            case 4: {
                const auto products = p_.ownedLists().get<model::clsProducts>(EditorOwnedLists::SearchProducts);
                const auto p = products ? products->Item(key) : nullptr;
                write("Description", rt::Variant(p ? p->ProductName : shown));
                write("ProductID", rt::Variant(id));
                c_.FillItemFromProduct(id);
                c_.UpdateTotal(true);
                break;
            }
            case 5: {
                const auto e = p_.searchLists().Expenses ? p_.searchLists().Expenses->Item(key) : nullptr;
                write("ExpenseName", rt::Variant(e ? e->ItemName : shown));
                write("ExpenseTypeID", rt::Variant(id));
                // The expense line filling belongs to the expense tools: reached by name, skipped
                // while the editor does not carry it.
                if (const rt::Member* m = p_.panel().extraMembers().find("FillItemFromExpense", rt::CallKind::Method)) {
                    rt::Args args{rt::Variant(id)};
                    m->handler(*p_.panel().object(), args);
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
                const auto s = p_.searchLists().Suppliers ? p_.searchLists().Suppliers->Item(key) : nullptr;
                write("SupplierName", rt::Variant(s ? s->OfficialName : shown));
                write("SupplierBusinessEntityID", rt::Variant(id));
                break;
            }
            case 9: {
                const auto p = s_.Pedimentos ? s_.Pedimentos->Item(key) : nullptr;
                write("Pedimento", rt::Variant(p ? p->ProductKey : shown));
                // The id goes into the import column, not into ProductID, so the line keeps its
                // product.
                write("ProductImportID", rt::Variant(p ? p->ProductID : id));
                break;
            }
            case 10: {
                const auto c = p_.searchLists().Contacts ? p_.searchLists().Contacts->Item(key) : nullptr;
                write("AlumnoContactName", rt::Variant(c ? c->ContactName : shown));
                write("AlumnoContactID", rt::Variant(id));
                break;
            }
            default:
                break;
        }
        // Filling the line may have moved the current cell, so it is set back to the column the
        // user was searching.
        g.setCol(SearchColumn);
    }
    hideSearchControls();
    // Armed again only after the last write, ready for the next text typed.
    SearchArmed = true;
}

// The grid's content change while the user types: a searchable column becomes the search
// column and, while the search is armed, the typed text moves into the search box (the cell's
// own editor closes without writing: the box writes the cell).
void SearchController::jgdItems_SearchChange() {
    ui::UnboundGrid& g = p_.grid();
    const int index = g.currentColumnIndex();
    if (index == 0) return;
    const std::string key = g.column(index).Key().toStdString();
    // Row 0 means that the column is not searchable, and typing goes on in the cell as usual. The
    // student column counts only when the grid has it.
    const int row = GridSearch::columnRow(key);
    if (row == 0 || (row == 10 && !HasStudentColumns())) return;
    // Noted even while the search is not armed, so that F3 can open the box on this column later.
    SearchColumn = static_cast<std::int16_t>(g.Col());
    if (!SearchArmed) return;
    QLineEdit* editor = g.cellEditor();
    if (!editor) return;
    // The text is copied before CancelEdit, because the cell's editor must not be used once it has
    // been closed.
    const QString typed = editor->text();
    g.CancelEdit();
    txtSearch_->setText(typed);
    txtSearch_->setCursorPosition(static_cast<int>(typed.size()));
    ShowSearchControls();
    // Showing the box normally gives it the focus, and the focus event runs the search. If the
    // focus did not get there, for instance in an inactive window, the same step is called
    // directly.
    if (QApplication::focusWidget() != txtSearch_) txtSearch_GotFocus();
}

// F3 opens the search without typing, but only in the column last noted by jgdItems_SearchChange.
void SearchController::jgdItems_KeyDown(int& keyCode, int shift) {
    if (keyCode == Qt::Key_I && shift == 2) InsertGridLine();
    if (p_.grid().Col() == SearchColumn && keyCode == Qt::Key_F3) ShowSearchControls();
}

// Adds an empty line at the current row, or at the end when the current row is 0 or the new-row
// line. With 3 lines and the cursor on row 4, the line is appended and row 4 becomes current; on
// row 2 it goes in there and row 2 stays current.
void SearchController::InsertGridLine() {
    ui::UnboundGrid& g = p_.grid();
    g.setRedraw(false);
    try {
        model::clsDocumentItems& lines = p_.items().DocumentItems();
        int row = g.Row();
        // The new-row line is not a line: inserting before it appends.
        if (row > lines.Count()) row = 0;
        std::string key = "IDNew";
        lines.Add(key, static_cast<std::int16_t>(row > 0 ? row : 0))->isDirty = true;
        // The grid learns the new count before the row is set, since the new line may be one past
        // the rows it knew.
        g.setItemCount(lines.Count());
        ui::RefreshGrid(&g);
        g.setRow(row > 0 ? row : lines.Count());
        g.selectionModel()->select(g.currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } catch (...) {
        // Drawing is switched on again before the error is passed on; otherwise the grid would
        // stay frozen on screen.
        g.setRedraw(true);
        throw;
    }
    g.setRedraw(true);
}

// Keeps the result list at least as wide as the description column. It grows with the column, but
// shrinks only once the column is at or below the minimum: a column of 8000 twips widens the list
// to 8000, 7000 then leaves it there, and 5000 brings it back to 6675.
void SearchController::jgdItems_ColumnResize(int colIndex) {
    ui::UnboundGrid& g = p_.grid();
    if (colIndex != g.columnIndex(QStringLiteral("Description"))) return;
    ui::ItemList* list = lstSearch_;
    const int width = ui::pixelsToTwips(g.column(colIndex).Width());
    if (ui::pixelsToTwips(list->width()) < width) list->resize(ui::twipsToPixels(width), list->height());
    if (width <= kSearchListMinWidth) list->resize(ui::twipsToPixels(kSearchListMinWidth), list->height());
}

// The name column stands for the whole set that SetStudentColumns adds.
bool SearchController::HasStudentColumns() const {
    return p_.grid().columnIndex(QStringLiteral("AlumnoContactName")) > 0;
}

// Adds the student columns, for document model 1 only. Each column is checked on its own, so a
// repeated call adds just those that are missing.
void SearchController::SetStudentColumns() {
    if (windowId(p_.form(), "ModeloDocumentoID") != 1) return;
    struct StudentColumn {
        const char* key;
        const char* caption;
        int position, width;
        bool visible;
    };
    static const StudentColumn columns[] = {{"AlumnoContactID", "AlumnoContactID", 10, 3500, false},
                                            {"AlumnoContactName", "Alumno", 11, 3500, true},
                                            {"RFCPago", "RFC", 12, 1200, true}};
    ui::UnboundGrid& g = p_.grid();
    for (const StudentColumn& c : columns) {
        const QString key = QString::fromUtf8(c.key);
        // A second load finds the columns there already.
        if (g.columnIndex(key) > 0) continue;
        ui::GridColumn& col = g.addColumn(QString::fromUtf8(c.caption), key, ui::GridEditType::Text);
        col.DataField = key;
        // The wanted position is capped at the number of columns, counted after this one was
        // added. In a grid that had 8 columns the first one asks for position 10 and gets 9.
        g.setColumnPosition(col.Index(), std::min(c.position, g.columnCount()));
        col.setWidthTwips(c.width);
        col.setVisible(c.visible);
    }
}

}  // namespace editor
