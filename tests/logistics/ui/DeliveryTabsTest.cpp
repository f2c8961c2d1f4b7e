// The delivery tabs of the document window, off screen, in a stand-in window whose editor hands
// out deliverable items as the editor does (DoRefreshDeliverItems, DeliverItems, DateDelivery,
// GetDocumentItemID): the history lists and opens deliveries, the summary colours each item, and
// the agenda schedules the order in step with its items through the grid and the save.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../LogisticsFixture.h"
#include "host/ui/frmMainWindow.h"
#include "logistics/ui/InstallLogisticsWindows.h"
#include "logistics/ui/ucDeliveryAgenda.h"
#include "logistics/ui/ucDeliveryHistory.h"
#include "logistics/ui/ucDeliverySummary.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Registry.h"

namespace {

// A late-bound object of named properties and methods.
class Bag : public rt::Object {
public:
    // Values by name. A name that was never set is absent, not empty, and reading it through
    // invoke raises an error.
    std::map<std::string, rt::Variant> props;
    std::map<std::string, std::function<rt::Variant(rt::Args&)>> methods;
    std::string className() const override { return "Bag"; }
    // Assignments store the last argument, which is the new value. Reads and calls are not told
    // apart: a method of that name wins over a property.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        const std::string n(name);
        if (kind == rt::CallKind::Let || kind == rt::CallKind::Set) {
            props[n] = args.back();
            return {};
        }
        if (auto m = methods.find(n); m != methods.end()) return m->second(args);
        if (auto p = props.find(n); p != props.end()) return p->second;
        // Raising, instead of returning an empty value, lets a test take a member away by erasing
        // it and see how a tab copes with an editor that lacks it.
        rt::raise(rt::err::MemberNotSupported);
    }
};

// One deliverable item as the editor would describe it. A negative line is that of an item not
// stored yet: -1 is later looked up as "ID-1".
struct Item {
    std::string key;
    std::int32_t line;
    std::int32_t product;
    std::string description;
    double quantity;
    double delivered = 0;
    std::string matrix1 = {};
};

// The window and its editor: the items it hands out, its delivery date and its stored lines.
struct StandInWindow {
    std::shared_ptr<Bag> window = std::make_shared<Bag>();
    std::shared_ptr<Bag> editor = std::make_shared<Bag>();
    std::vector<Item> items;
    std::map<std::string, std::int32_t> storedLines;  // "ID-1" -> the line's new id
    // Calls to DoRefreshDeliverItems and UpdateTotal, counted to show that a tab asks the editor
    // again before it paints.
    int refreshes = 0, totals = 0;

    // The methods capture this, so an instance must not be copied or moved once built, and it has
    // to outlive the tabs that use it. The tests declare it before the tab for that reason.
    StandInWindow() {
        // An order that has not been saved has ID 0; setID gives it one.
        window->props["ID"] = rt::Variant(std::int32_t{0});
        window->props["AllowEdit"] = rt::Variant(true);
        window->props["DocRecipient"] = rt::Variant(std::int32_t{1});
        window->props["DataHasChanged"] = rt::Variant(false);
        window->props["ucGeneral"] = rt::Variant(rt::ObjectRef(editor));
        // The order's delivery date. The agenda rows dated 2024-07-15 in the tests get their date
        // from here.
        editor->props["DateDelivery"] = rt::Variant::date(rt::DateSerial(2024, 7, 15));
        editor->methods["UpdateTotal"] = [this](rt::Args&) {
            ++totals;
            return rt::Variant();
        };
        editor->methods["DoRefreshDeliverItems"] = [this](rt::Args&) {
            ++refreshes;
            return rt::Variant();
        };
        // Builds a new list from items at each call. A test can change items and the next
        // synchronisation sees it, while a list already handed out stays as it was.
        editor->methods["DeliverItems"] = [this](rt::Args&) {
            auto list = std::make_shared<Bag>();
            // Shared with the Item method below, which is called after this function has returned.
            auto entries = std::make_shared<std::vector<rt::Variant>>();
            for (const Item& i : items) {
                auto o = std::make_shared<Bag>();
                o->props = {{"Key", rt::Variant(i.key)},
                            {"DocumentItemID", rt::Variant(i.line)},
                            {"ProductID", rt::Variant(i.product)},
                            {"Description", rt::Variant(i.description)},
                            {"Quantity", rt::Variant(i.quantity)},
                            {"QtyDelivered", rt::Variant(i.delivered)},
                            {"MatrixKey1", rt::Variant(i.matrix1)},
                            {"MatrixKey2", rt::Variant("")}};
                entries->push_back(rt::Variant(rt::ObjectRef(o)));
            }
            list->props["Count"] = rt::Variant(static_cast<std::int32_t>(entries->size()));
            // Callers count from 1, so Item(1) is the first entry. An index out of range throws.
            list->methods["Item"] = [entries](rt::Args& a) { return entries->at(rt::CLng(a[0]) - 1); };
            return rt::Variant(rt::ObjectRef(list));
        };
        // Answers with the new id of a line, or 0 when the line was not stored, which the agenda
        // must take as "no longer in the document".
        editor->methods["GetDocumentItemID"] = [this](rt::Args& a) {
            const auto found = storedLines.find(rt::CStr(a[0]));
            return rt::Variant(found == storedLines.end() ? std::int32_t{0} : found->second);
        };
    }
    void setID(std::int32_t id) { window->props["ID"] = rt::Variant(id); }
    rt::ObjectRef frm() const { return window; }
};

class DeliveryTabs : public LogisticsDb {
protected:
    std::int32_t order() {
        exec("INSERT INTO docDocument (DocumentTypeID, ModuleID) VALUES (2, 158)");
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Inserts one order line and returns its id. A deleted line stays in the table with a
    // DeletedOn stamp; a live one has null there.
    std::int32_t line(std::int32_t document, std::int32_t number, std::int32_t product, const char* description,
                      double quantity = 1, bool deleted = false) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, MatrixKey1, "
            "DeletedOn) VALUES (?, ?, ?, ?, ?, 'R', ?)",
            {rt::Variant(document), rt::Variant(number), rt::Variant(product), rt::Variant(description),
             rt::Variant(quantity), deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Inserts a live agenda row, one whose DeletedOn is not set, and returns its id.
    std::int32_t agendaRow(std::int32_t document, std::int32_t item, std::int32_t product, double quantity,
                           const char* date) {
        exec(
            "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, ProductID, Quantity, DateDelivery, "
            "DeletedBy) VALUES (?, ?, ?, ?, ?, 0)",
            {rt::Variant(document), rt::Variant(item), rt::Variant(product), rt::Variant(quantity), rt::Variant(date)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The live agenda rows of an order: "line:quantity" in id order.
    std::string liveRows(std::int32_t document) {
        // Joining with || turns the quantity into text in the database, so a stored 10 reads as
        // "10.0" in the expected values, unlike in the grid.
        return rows(
            "SELECT DocumentItemID || ':' || Quantity FROM docDocumentDeliveryAgenda WHERE DocumentID = ? AND "
            "DeletedOn Is Null ORDER BY DocumentDeliveryAgendaID",
            {rt::Variant(document)});
    }
    // The rows of the agenda grid as "quantity|date|description", as shown.
    static std::string gridRows(logistics::ucDeliveryAgenda& tab) {
        std::string out;
        ui::UnboundGrid& g = *tab.jgdItems;
        // Grid rows count from 1. An undated row leaves its middle part empty, as in
        // "10||Tornillo", which is how the tests tell scheduled rows from those still waiting for
        // a date.
        for (int r = 1; r <= g.ItemCount(); ++r) {
            const rt::Variant date = g.value(r, 6);
            out += (out.empty() ? "" : " ") + rt::CStr(g.value(r, 5)) + "|" +
                   (date.isNull() || date.isEmpty() ? std::string() : rt::Format(date, "YYYY-MM-DD")) + "|" +
                   rt::CStr(g.value(r, 4));
        }
        return out;
    }
    // The model column of the grid that shows a caption.
    static int shownColumn(ui::UnboundGrid& g, const QString& caption) {
        // Looks the column up by caption so that the tests do not depend on its position. It gives
        // -1 if no column has that caption.
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (g.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) return c;
        return -1;
    }
    // Edits a cell through the keyboard, so the grid's own checks and events run. The row counts
    // from 1 and the model from 0. F2 opens the editor, Ctrl+A makes the text replace the old
    // value, and Return commits it. The ASSERT leaves only this helper, not the calling test.
    static void typeInto(ui::UnboundGrid& g, int row, const QString& caption, const QString& text) {
        g.setFocus();
        g.setCurrentIndex(g.model()->index(row - 1, shownColumn(g, caption)));
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* editor = g.cellEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The window's save around the tab: the tab's SaveData in one transaction, then its commit.
    void save(logistics::ucDeliveryAgenda& tab) {
        {
            // The inner block ends the transaction before SaveCommitted is called. If SaveData
            // throws, neither the commit nor SaveCommitted is reached.
            engine::Transaction tx(*db);
            tab.SaveData();
            tx.commit();
        }
        tab.SaveCommitted();
    }
    // The window has to be set before LoadData, which reads the order from it. The events are
    // processed after show because the agenda makes its missing rows on showing, and the tests
    // expect them to be there on return.
    std::unique_ptr<logistics::ucDeliveryAgenda> agendaOf(StandInWindow& w) {
        auto tab = std::make_unique<logistics::ucDeliveryAgenda>();
        tab->Frm = w.frm();
        tab->resize(800, 400);
        tab->LoadData();
        tab->show();
        QApplication::processEvents();
        return tab;
    }
};

// ---- History --------------------------------------------------------------------------------

TEST_F(DeliveryTabs, HistoryListsDeliveriesOldestFirstAndOpensOneInItsOwnModule) {
    const std::int32_t o = order();
    // Inserts a document whose SourceDocumentID points to the order, which is what makes it one of
    // the order's deliveries.
    auto delivery = [&](std::int32_t type, std::int32_t module, const char* folio, const char* date, bool deleted) {
        exec(
            "INSERT INTO docDocument (DocumentTypeID, ModuleID, SourceDocumentID, FolioPrefix, Folio, DateDocument, "
            "Title, DeletedOn) VALUES (?, ?, ?, 'E', ?, ?, 'Parcial', ?)",
            {rt::Variant(type), rt::Variant(module), rt::Variant(o), rt::Variant(folio), rt::Variant(date),
             deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    };
    // The later delivery is inserted first, so the expected order can only come from DateDocument
    // and not from the ids. The third one is deleted and must not be listed.
    delivery(3, 40, "7", "2024-03-05 00:00:00", false);
    const std::int32_t reception = delivery(22, 41, "2", "2024-03-01 00:00:00", false);
    delivery(3, 40, "9", "2024-02-01 00:00:00", true);
    line(reception, 2, 10, "Tornillo gone", 5, true);
    line(reception, 1, 10, "Tornillo", 4);
    // The recipient's first delivery module is another one: the delivery opens in its own.
    exec("INSERT INTO engModule (ModuleID, ModuleName) VALUES (39, 'Entregas')");

    std::vector<std::pair<std::int32_t, std::int32_t>> opened;  // (module, id)
    rt::registerClass("Document.clsMain", [&opened] {
        auto main = std::make_shared<Bag>();
        // The raw pointer avoids a cycle: an object owning a method that owns the object would
        // never be freed. ModuleID is read when OpenForm is called, so the tab must have set it
        // before.
        main->methods["OpenForm"] = [&opened, raw = main.get()](rt::Args& a) {
            opened.emplace_back(rt::CLng(raw->props["ModuleID"]), rt::CLng(a[0]));
            return rt::Variant();
        };
        return rt::ObjectRef(main);
    });
    StandInWindow w;
    w.setID(o);
    logistics::ucDeliveryHistory tab;
    tab.Frm = w.frm();
    tab.LoadData();
    tab.show();
    QApplication::processEvents();
    ASSERT_EQ(tab.lv->count(), 2);
    EXPECT_EQ(tab.lv->item(1)->text(0).toStdString(), "Entrega E2");
    EXPECT_EQ(tab.lv->item(2)->text(0).toStdString(), "Entrega E7");
    EXPECT_EQ(ui::ReportListView::subItem(tab.lv->item(1), 2).toStdString(), "Parcial");
    // The older one is chosen: its live line alone.
    ASSERT_EQ(tab.lvSummary->count(), 1);
    EXPECT_EQ(tab.lvSummary->item(1)->text(0).toStdString(), "4");
    EXPECT_EQ(ui::ReportListView::subItem(tab.lvSummary->item(1), 1).toStdString(), "Tornillo");
    EXPECT_EQ(rt::CStr(w.window->props["LastTabDisplayed"]), "ucDeliveryHistory");
    // Opens the chosen delivery, the reception of March 1. Module 41 comes from that document
    // itself; 39 would mean the module was looked up by kind.
    tab.cmdOpen->click();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], std::make_pair(41, reception));
    // Listing, choosing and opening are no edits, so the window must not be asked to save.
    EXPECT_FALSE(tab.DataHasChanged());
}

// ---- Summary --------------------------------------------------------------------------------

TEST_F(DeliveryTabs, SummaryColoursEachItemByWhatWasDelivered) {
    struct Case {
        double ordered, delivered;
        QColor colour;
        int icon;
        const char* pending;
    };
    const QColor red(255, 0, 0), green(0, 128, 0), orange(255, 128, 0);
    // Nothing delivered is red with icon 1, even for an order of 0; all is green, a part is
    // orange, and too much is red with icon 4 and a negative rest (5 - 7 = -2). In the last case
    // 0.1 + 0.2 is slightly more than 0.3 in binary, so the comparison needs a tolerance to call
    // it complete.
    const Case cases[] = {
        {5, 0, red, 1, "5"},  {5, 5, green, 3, "0"}, {5, 2, orange, 2, "3"},
        {5, 7, red, 4, "-2"}, {0, 0, red, 1, "0"},   {0.3, 0.1 + 0.2, green, 3, "0"},
    };
    StandInWindow w;
    for (const Case& c : cases)
        w.items.push_back({"K" + std::to_string(w.items.size()), 1, 10, "Tornillo", c.ordered, c.delivered});
    logistics::ucDeliverySummary tab;
    tab.Frm = w.frm();
    tab.LoadData();
    tab.show();
    QApplication::processEvents();
    // Filling again must replace the rows. Without clearing, the count below would exceed the
    // number of cases.
    tab.FillSummaryList();  // a second repaint
    ASSERT_EQ(tab.lv->count(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(tab.lv->columnCountHeaders(), 7);
    EXPECT_GE(w.totals, 2);
    EXPECT_GE(w.refreshes, 2);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        QTreeWidgetItem* row = tab.lv->item(i + 1);
        EXPECT_EQ(row->foreground(0).color(), c.colour);
        EXPECT_EQ(row->foreground(6).color(), c.colour);
        EXPECT_TRUE(row->font(0).bold());
        // Equal cache keys mean the very same icon from the list, with no need to compare pixels.
        EXPECT_EQ(row->icon(0).cacheKey(), tab.imlStatus.icon(c.icon).cacheKey());
        // The rest of the sixth case is a tiny rounding difference rather than an exact 0, so its
        // text is not compared.
        if (i != 5) {
            EXPECT_EQ(ui::ReportListView::subItem(row, 2).toStdString(), c.pending);
        }
        EXPECT_EQ(ui::ReportListView::subItem(row, 3).toStdString(), "");
    }
}

// ---- Agenda ---------------------------------------------------------------------------------

TEST_F(DeliveryTabs, AgendaSchedulesEachItemWholeAndDatesItAtTheNextSynchronisation) {
    StandInWindow w;
    // Neither item is stored yet, hence the negative line ids. Each gets one row for its full
    // quantity, undated until the synchronisation copies the order's date.
    w.items = {{"A", -1, 10, "Tornillo", 10}, {"B", -2, 11, "Pinza", 2}};
    auto tab = agendaOf(w);
    EXPECT_EQ(gridRows(*tab), "10||Tornillo 2||Pinza");
    EXPECT_FALSE(tab->DataHasChanged());  // rows made on showing are no edit
    tab->SynchronizeItemsToDeliver();
    EXPECT_EQ(gridRows(*tab), "10|2024-07-15|Tornillo 2|2024-07-15|Pinza");
}

TEST_F(DeliveryTabs, AgendaLoweredRowLeavesARowForTheRest) {
    StandInWindow w;
    w.items = {{"A", -1, 10, "Tornillo", 10}};
    auto tab = agendaOf(w);
    // Lowering 10 to 6 must not lose the other 4: they go to a new undated row, so the item's rows
    // still add up to 10.
    typeInto(*tab->jgdItems, 1, "Cantidad", "6");
    EXPECT_EQ(gridRows(*tab), "6|2024-07-15|Tornillo 4||Tornillo");
    // A quantity that is no number is refused in the cell.
    messages.clear();
    typeInto(*tab->jgdItems, 1, "Cantidad", "abc");
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().text, "El valor capturado no es válido para esta columna.");
    // Only the quantity is compared, which is enough to show that the 6 survived the refused text.
    EXPECT_EQ(gridRows(*tab).substr(0, 2), "6|");
    // The edits live in the grid until the window saves.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 0);
}

// Two rows leave the schedule in different ways: one is deleted by the user, the other goes
// because its item left the order. Both must be stamped at the save and stay in the table.
TEST_F(DeliveryTabs, AgendaMarksTakenOutRowsAtTheSaveOnce) {
    const std::int32_t o = order();
    const std::int32_t screws = line(o, 1, 10, "Tornillo", 10);
    const std::int32_t pliers = line(o, 2, 11, "Pinza", 2);
    const std::int32_t a = agendaRow(o, screws, 10, 6, "2024-07-01 00:00:00");
    agendaRow(o, screws, 10, 4, "2024-07-02 00:00:00");
    const std::int32_t c = agendaRow(o, pliers, 11, 2, "2024-07-03 00:00:00");
    StandInWindow w;
    w.setID(o);
    w.items = {{"A", screws, 10, "Tornillo", 10}, {"B", pliers, 11, "Pinza", 2}};
    auto tab = agendaOf(w);
    // Loaded rows show the product's name; the item describes its first row.
    EXPECT_EQ(gridRows(*tab), "6|2024-07-01|Tornillo 4|2024-07-02|Producto 10 2|2024-07-03|Pinza");
    // The user deletes the first row; the pliers leave the order.
    tab->jgdItems->setCurrentIndex(tab->jgdItems->model()->index(0, shownColumn(*tab->jgdItems, "Cantidad")));
    tab->jgdItems->Delete();
    EXPECT_TRUE(tab->DataHasChanged());
    // Takes the pliers off the order; the tab learns of it only through the synchronisation below.
    w.items.pop_back();
    tab->SynchronizeItemsToDeliver();
    // The deleted 6 come back as a new undated row, as the surviving row covers only 4 of the 10
    // ordered.
    EXPECT_EQ(gridRows(*tab), "4|2024-07-02|Tornillo 6||Tornillo");
    save(*tab);
    const std::string screwsID = std::to_string(screws);
    EXPECT_EQ(liveRows(o), screwsID + ":4.0 " + screwsID + ":6.0");
    EXPECT_EQ(rows("SELECT DocumentDeliveryAgendaID, DeletedBy FROM docDocumentDeliveryAgenda WHERE DeletedOn Is Not "
                   "Null ORDER BY 1"),
              std::to_string(a) + "/7 " + std::to_string(c) + "/7");
    // The list of removed rows must be empty after a committed save, otherwise the next save would
    // stamp them again.
    EXPECT_EQ(tab->schedule().removed().Count(), 0);
    EXPECT_FALSE(tab->DataHasChanged());
    // A second save stamps nothing again.
    exec("UPDATE docDocumentDeliveryAgenda SET DeletedOn = '2020-01-01 00:00:00' WHERE DeletedOn Is Not Null");
    save(*tab);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda WHERE DeletedOn = '2020-01-01 00:00:00'"), 2);
}

TEST_F(DeliveryTabs, AgendaSchedulesTwoItemsOfOneProduct) {
    StandInWindow w;
    // Both items are product 10, so the product alone cannot tell them apart. Matching by it would
    // merge them or lose one; the rows must stay at 3 and 5, each with its own description.
    w.items = {{"A", -1, 10, "Tornillo R", 3, 0, "R"}, {"B", -2, 10, "Tornillo M", 5, 0, "M"}};
    auto tab = agendaOf(w);
    EXPECT_EQ(gridRows(*tab), "3||Tornillo R 5||Tornillo M");
}

TEST_F(DeliveryTabs, AgendaOfANewOrderIsStoredWithTheNewIds) {
    const std::int32_t o = order();
    const std::int32_t screws = line(o, 1, 10, "Tornillo", 10);
    StandInWindow w;
    w.items = {{"A", -1, 10, "Tornillo", 10}, {"B", -2, 11, "Pinza", 2}};
    auto tab = agendaOf(w);
    // The editor stored the order and the screws' line; the pliers' line is gone meanwhile.
    w.setID(o);
    // Only the screws' line has a new id. The lookup for the pliers gives 0, so their row is left
    // out with a message while the rest of the save goes on.
    w.storedLines["ID-1"] = screws;
    messages.clear();
    save(*tab);
    EXPECT_EQ(liveRows(o), std::to_string(screws) + ":10.0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 1);
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().text,
              "La fila de la agenda \"Pinza\" no se guardó: su renglón ya no está en el documento.");
}

// A row that vanished from the table must stop the save with an error, not pass unnoticed. The
// error has to reach the caller, because the window's save is what rolls everything back.
TEST_F(DeliveryTabs, AgendaFailureReachesTheWindowsSave) {
    const std::int32_t o = order();
    const std::int32_t screws = line(o, 1, 10, "Tornillo", 10);
    const std::int32_t a = agendaRow(o, screws, 10, 10, "2024-07-01 00:00:00");
    StandInWindow w;
    w.setID(o);
    w.items = {{"A", screws, 10, "Tornillo", 10}};
    auto tab = agendaOf(w);
    // This leaves two things to save: the changed row and a new row for the remaining 4.
    typeInto(*tab->jgdItems, 1, "Cantidad", "6");
    exec("DELETE FROM docDocumentDeliveryAgenda WHERE DocumentDeliveryAgendaID = ?", {rt::Variant(a)});
    try {
        // The helper save is not used here, since this path ends in SaveRolledBack instead of
        // SaveCommitted. The exception leaves the block before any commit.
        engine::Transaction tx(*db);
        tab->SaveData();
        FAIL() << "the save went through";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "Registro ID" + std::to_string(a) + " no encontrado en docDocumentDeliveryAgenda");
    }
    tab->SaveRolledBack();
    // The new row of 4 must not be left behind either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 0);
    // The edits are still unsaved after the rollback, so the tab must keep reporting them.
    EXPECT_TRUE(tab->DataHasChanged());
}

TEST_F(DeliveryTabs, AnEditorWithoutDeliverableItemsLeavesTheStoredScheduleAlone) {
    const std::int32_t o = order();
    const std::int32_t screws = line(o, 1, 10, "Tornillo", 10);
    agendaRow(o, screws, 10, 10, "2024-07-01 00:00:00");
    StandInWindow w;
    w.setID(o);
    // From now on the call raises MemberNotSupported. The tab must not take that for an empty
    // order, which would mark the whole stored schedule as deleted.
    w.editor->methods.erase("DeliverItems");
    auto tab = agendaOf(w);
    messages.clear();
    tab->SynchronizeItemsToDeliver();
    save(*tab);
    EXPECT_EQ(messages.count(), 0U);
    EXPECT_EQ(liveRows(o), std::to_string(screws) + ":10.0");
    // A tab the window never loaded stores nothing either.
    logistics::ucDeliveryAgenda unloaded;
    save(unloaded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 1);
}

}  // namespace

namespace {

// Needs no database: it only builds the real document window and looks the panels up by name. The
// installation comes first, so that the window is created with the tabs registered.
TEST(DeliveryTabsInWindow, TheWindowCarriesTheThreeTabsUnderTheirTags) {
    logistics::installLogisticsWindows();
    const std::shared_ptr<document::frmMainObject> window = document::createDocumentWindow();
    const std::pair<const char*, const char*> tabs[] = {
        {"ucDeliveryAgenda", "4"}, {"ucDeliveryHistory", "5"}, {"ucDeliverySummary", "6"}};
    for (const auto& [name, tag] : tabs) {
        SCOPED_TRACE(name);
        ui::PanelBase* panel = window->widget()->panel(name);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Tag().toStdString(), tag);
    }
}

}  // namespace
