// The two commission tabs of the document window, off screen, in a stand-in window whose editor
// hands out its totals and sales rep: the sales-rep tab proposes, copies, follows percentages and
// amounts, marks taken-out rows at the save and counts grid edits as changes; the partner tab
// takes the partner's stars, recomputes edited cells on the commission base and stores the
// partner with the rows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../FinanceFixture.h"
#include "finance/ui/ucCommission.h"
#include "finance/ui/ucCommissionPartner.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

// A late-bound object of named properties.
class CommissionBag : public rt::Object {
public:
    // Names match by exact case. Reading a name that was not stored raises an error, so
    // CommissionWindow seeds its defaults up front.
    std::map<std::string, rt::Variant> props;
    std::string className() const override { return "CommissionBag"; }
    // Let and Set store the value. Other call kinds read it back, so a method call by name also
    // just returns the stored property, and its arguments are ignored.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        const std::string n(name);
        if (kind == rt::CallKind::Let || kind == rt::CallKind::Set) {
            // A property write carries its value as the last argument, so the argument list must
            // not be empty here.
            props[n] = args.back();
            return {};
        }
        if (auto p = props.find(n); p != props.end()) return p->second;
        rt::raise(rt::err::MemberNotSupported);
    }
};

// The window and its editor.
struct CommissionWindow {
    std::shared_ptr<CommissionBag> window = std::make_shared<CommissionBag>();
    std::shared_ptr<CommissionBag> editor = std::make_shared<CommissionBag>();
    // The defaults describe a new document: no key, no copy source, an editor that is already
    // loaded, totals of 0 and no sales rep. A test overrides only what it is about.
    CommissionWindow() {
        set("ID", 0);
        set("CopyOfID", 0);
        window->props["AllowEdit"] = rt::Variant(true);
        window->props["DataHasChanged"] = rt::Variant(false);
        // The window holds a reference to the same editor object, so later writes through the
        // editor member are seen by a tab that goes through ucGeneral.
        window->props["ucGeneral"] = rt::Variant(rt::ObjectRef(editor));
        editor->props["DataLoaded"] = rt::Variant(true);
        editorNumber("Total", 0);
        editorNumber("TotalCommission", 0);
        editor->props["SalesRepContactID"] = rt::Variant(std::int32_t{0});
        editor->props["SalesRepBusinessEntityID"] = rt::Variant(std::int32_t{0});
    }
    // Window keys are stored as 32-bit integers, the editor's totals as doubles. The two setters
    // keep those types apart.
    void set(const char* name, std::int32_t v) { window->props[name] = rt::Variant(v); }
    void editorNumber(const char* name, double v) { editor->props[name] = rt::Variant(v); }
    rt::ObjectRef frm() const { return window; }
};

// Shared ground for both tabs: people to earn commissions, makers of stored rows, a load and a
// save in the window's order, and helpers that drive a grid as a user would.
class CommissionTabs : public FinanceDb {
protected:
    // The base SetUp comes first because the inserts need its database.
    void SetUp() override {
        FinanceDb::SetUp();
        ui::installTagBindings();
        // Juan, the company's salesman (3 % on the document total), through his business entity 40;
        // Rosa is a contact of the business entity 41 and no employee.
        exec(
            "INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (30, 'Juan', 'Pérez'), (31, "
            "'Rosa', 'Díaz')");
        // The link from a business entity to its percentage runs over the contact: 40 has contact
        // 30, and contact 30 has this employee row with 3 % and type 0. Contact 31 gets no such
        // row, so 41 leads to no percentage.
        exec(
            "INSERT INTO orgEmployee (BusinessEntityID, ContactID, CommissionPerc, CommissionTypeID) VALUES (1, 30, "
            "3, 0)");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, ContactID) VALUES (40, 'Juan Pérez SA', "
            "30), (41, 'Rosa Díaz SA', 31)");
    }
    // The three amounts matter only where a base is taken from the stored document; elsewhere they
    // stay 0. The key must be read right after the insert, before another one replaces it.
    std::int32_t document(double subTotal = 0, double discount = 0, double cost = 0) {
        exec("INSERT INTO docDocument (ModuleID, SubTotal, TotalDiscount, TotalCost) VALUES (21, ?, ?, ?)",
             {rt::Variant(subTotal), rt::Variant(discount), rt::Variant(cost)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The row belongs to contact 30 and entity 40. Percentage and amount are stored as given and
    // need not agree with any total, which lets a test tell a recomputed amount from one merely
    // loaded.
    std::int32_t storedCommission(std::int32_t doc, double perc, double amount, std::int16_t type = 0) {
        exec(
            "INSERT INTO docDocumentCommission (DocumentID, ContactID, BusinessEntityID, CommissionPerc, Amount, "
            "CommissionTypeID, DestinationDocumentID) VALUES (?, 30, 40, ?, ?, ?, 0)",
            {rt::Variant(doc), rt::Variant(perc), rt::Variant(amount), rt::Variant(type)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The window must have its ID, CopyOfID and totals before this call, because LoadData takes
    // its rows from them. The tab keeps a reference to the window, so values changed afterwards
    // still reach it.
    template <class Tab>
    std::unique_ptr<Tab> tabOf(CommissionWindow& w) {
        auto tab = std::make_unique<Tab>();
        // Set before LoadData, which has no other way to the window's values.
        tab->Frm = w.frm();
        tab->resize(800, 400);
        tab->LoadData();
        tab->show();
        // Lets the events queued by the load and the show run, so that the checks that follow see
        // a settled tab.
        QApplication::processEvents();
        return tab;
    }
    // The window's save around the tab: its SaveData in one transaction, then its commit.
    template <class Tab>
    void save(Tab& tab) {
        {
            // The block ends the transaction before SaveCommitted runs. If SaveData throws, commit
            // is skipped and so is SaveCommitted, and the tab keeps its pending state.
            engine::Transaction tx(*db);
            tab.SaveData();
            tx.commit();
        }
        // Must follow the commit: the tab may forget its removed rows and its change mark only
        // once the database has really kept them.
        tab.SaveCommitted();
    }
    // The grid's rows as the columns of the keys, "|" between cells and " " between rows.
    static std::string gridRows(ui::UnboundGrid& g, std::initializer_list<const char*> keys) {
        // An empty grid gives an empty string. Rows count from 1 and the keys are column keys, not
        // captions, so hidden columns such as DocumentCommissionID can be read too.
        std::string out;
        for (int r = 1; r <= g.ItemCount(); ++r) {
            if (!out.empty()) out += " ";
            bool first = true;
            for (const char* k : keys) {
                // CStr writes whole doubles without decimals, so an amount of 60.0 reads "60" and
                // a percentage of 12.5 reads "12.5" in the expected strings.
                out += (first ? "" : "|") + rt::CStr(g.value(r, g.columnIndex(QString::fromLatin1(k))));
                first = false;
            }
        }
        return out;
    }
    // Finds a column of the view by its exact caption, because the model's columns are addressed
    // by position and not by key. The result is -1 when no caption matches.
    static int shownColumn(ui::UnboundGrid& g, const QString& caption) {
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (g.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) return c;
        return -1;
    }
    // Goes the user's way through the cell editor, so the grid's validation and the tab's
    // recomputing run as they do for real typing.
    static void typeInto(ui::UnboundGrid& g, int row, const QString& caption, const QString& text) {
        g.setFocus();
        // Rows count from 1 in these helpers and from 0 in the model: row 1 is model row 0.
        g.setCurrentIndex(g.model()->index(row - 1, shownColumn(g, caption)));
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* editor = g.cellEditor();
        // A fatal assertion leaves only this helper, not the calling test, which goes on to its
        // next line. It also requires the helper to return void.
        ASSERT_NE(editor, nullptr);
        // Selects the old content first, so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A value chosen by code in a cell of row 1 (the value-list columns), as the grid hands it on.
    static void choose(ui::UnboundGrid& g, int row, const char* key, const rt::Variant& value) {
        // setValue takes no row and writes to the current one, so the row has to be made current
        // first.
        g.setRow(row);
        g.setValue(g.columnIndex(QString::fromLatin1(key)), value);
        QApplication::processEvents();
    }
    // Delete works on the current row. The caption only has to name some shown column in which the
    // current cell can be placed.
    void deleteRow(ui::UnboundGrid& g, int row, const QString& caption) {
        g.setCurrentIndex(g.model()->index(row - 1, shownColumn(g, caption)));
        g.Delete();
        QApplication::processEvents();
    }
};

// ---- Sales-rep commissions ----------------------------------------------------------------

TEST_F(CommissionTabs, NewDocumentProposesTheSalesRepsRowAndSavesItOnce) {
    CommissionWindow w;
    // The proposal is 3 % of this total: 2000 * 3 / 100 = 60.
    w.editorNumber("Total", 2000);
    w.editor->props["SalesRepContactID"] = rt::Variant(std::int32_t{30});
    w.editor->props["SalesRepBusinessEntityID"] = rt::Variant(std::int32_t{40});
    auto tab = tabOf<finance::ucCommission>(w);
    EXPECT_EQ(
        gridRows(*tab->jgdItems, {"ContactID", "BusinessEntityID", "CommissionPerc", "CommissionTypeID", "Amount"}),
        "30|40|3|0|60");
    // A proposed row is not a user's change, so opening a new document must not make the window
    // ask to save.
    EXPECT_FALSE(tab->DataHasChanged());

    // The proposal was made while ID was 0. The document gets its key only now, as in a real first
    // save, and the tab must read the new ID at the save and not keep the one from its load.
    const std::int32_t doc = document();
    w.set("ID", doc);
    save(*tab);
    save(*tab);  // the row has its key back: updated, not inserted again
    // The trailing 7 is CreatedBy, which the save stamps itself.
    EXPECT_EQ(rows("SELECT ContactID, BusinessEntityID, CommissionPerc, Amount, CreatedBy FROM docDocumentCommission "
                   "WHERE DocumentID=?",
                   {rt::Variant(doc)}),
              "30/40/3/60/7");
    // Counts without a document filter, so a second insert under another document, such as 0,
    // would show up too.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission"), 1);
}

TEST_F(CommissionTabs, CopyShowsTheSourcesRowsAsNewOnesAndLeavesTheSource) {
    const std::int32_t source = document();
    const std::int32_t a = storedCommission(source, 2, 20);
    storedCommission(source, 1, 10, 1);
    CommissionWindow w;
    // ID stays 0: the document is new and only its source is known.
    w.set("CopyOfID", source);
    auto tab = tabOf<finance::ucCommission>(w);
    // The key 0 marks a row as new. The editor's totals are 0 here, so the amounts 20 and 10 can
    // only be copied ones; recomputing would have given 0.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"DocumentCommissionID", "CommissionPerc", "Amount"}), "0|2|20 0|1|10");

    const std::int32_t copy = document();
    w.set("ID", copy);
    save(*tab);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DocumentID=?", {rt::Variant(copy)}), 2);
    // The source's first row still has its own key, document and amount, so the copy was inserted
    // and the original was not moved.
    EXPECT_EQ(
        rows("SELECT DocumentID, Amount FROM docDocumentCommission WHERE DocumentCommissionID=?", {rt::Variant(a)}),
        std::to_string(source) + "/20");
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DocumentID=?", {rt::Variant(source)}), 2);
}

TEST_F(CommissionTabs, PercentageAndAmountFollowEachOther) {
    struct Case {
        const char* what;
        double total, commissionBase;
        std::int16_t type;
        const char* caption;
        const char* typed;
        const char* expected;  // percentage|type|amount
    };
    // Type 0 works on Total and type 1 on TotalCommission. 150 of 1000 is 15 %, 12.5 % of 1000 is
    // 125, and 100 of 3000 is 3.33333 %, kept as 3.3333. With a total of 0 nothing is divided: the
    // percentage becomes 0 and the typed amount stays.
    const Case cases[] = {
        {"amount on the total", 1000, 3000, 0, "Importe", "150", "15|0|150"},
        {"percentage on the total", 1000, 3000, 0, "Porcentaje", "12.5", "12.5|0|125"},
        {"amount on a total of 0", 0, 3000, 0, "Importe", "150", "0|0|150"},
        {"amount on the commission base, 4 decimals", 1000, 3000, 1, "Importe", "100", "3.3333|1|100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own document, so the rows left by earlier cases are not loaded into
        // this tab.
        const std::int32_t doc = document();
        // Percentage and amount start at 0, so the value expected in the other cell can only come
        // from the edit.
        storedCommission(doc, 0, 0, c.type);
        CommissionWindow w;
        w.set("ID", doc);
        w.editorNumber("Total", c.total);
        w.editorNumber("TotalCommission", c.commissionBase);
        auto tab = tabOf<finance::ucCommission>(w);
        typeInto(*tab->jgdItems, 1, QString::fromLatin1(c.caption), QString::fromLatin1(c.typed));
        EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "CommissionTypeID", "Amount"}), c.expected);
    }
}

TEST_F(CommissionTabs, ChangingTheTypeKeepsThePercentageAndTakesTheOtherBase) {
    const std::int32_t doc = document();
    // 20 is 2 % of the Total of 1000 set below, so the row starts out consistent.
    storedCommission(doc, 2, 20, 0);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("Total", 1000);
    w.editorNumber("TotalCommission", 3000);
    auto tab = tabOf<finance::ucCommission>(w);
    // The amounts do not follow the editor's totals by themselves.
    w.editorNumber("Total", 5000);
    // 2 % of the new total would be 100. The 20 shows that the tab recomputes on an edit and not
    // when a total changes.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "CommissionTypeID", "Amount"}), "2|0|20");
    // The type change keeps the 2 % and takes TotalCommission as its base: 3000 * 2 / 100 = 60.
    choose(*tab->jgdItems, 1, "CommissionTypeID", rt::Variant(std::int32_t{1}));
    EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "CommissionTypeID", "Amount"}), "2|1|60");
}

TEST_F(CommissionTabs, ABusinessEntityOfAnEmployeeBringsItsPercentageAndType) {
    const std::int32_t doc = document();
    // TotalCommission stays 0 in this test, so recomputing this type 1 row would turn its 50 into
    // 0. The unchanged 50 below proves that none ran.
    storedCommission(doc, 5, 50, 1);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("Total", 1000);
    auto tab = tabOf<finance::ucCommission>(w);
    choose(*tab->jgdItems, 1, "BusinessEntityID", rt::Variant(std::int32_t{41}));  // no employee: unchanged
    EXPECT_EQ(gridRows(*tab->jgdItems, {"BusinessEntityID", "CommissionPerc", "CommissionTypeID", "Amount"}),
              "41|5|1|50");
    // The stored row already has entity 40, so the detour over 41 makes this a real change. It
    // brings 3 % and type 0 from the employee row, and the amount follows on the Total: 1000 * 3 /
    // 100 = 30.
    choose(*tab->jgdItems, 1, "BusinessEntityID", rt::Variant(std::int32_t{40}));
    EXPECT_EQ(gridRows(*tab->jgdItems, {"BusinessEntityID", "CommissionPerc", "CommissionTypeID", "Amount"}),
              "40|3|0|30");
}

TEST_F(CommissionTabs, AStoredRowDeletedIsMarkedAtTheNextSaveOnly) {
    const std::int32_t doc = document();
    const std::int32_t a = storedCommission(doc, 2, 20);
    storedCommission(doc, 1, 10);
    CommissionWindow w;
    w.set("ID", doc);
    auto tab = tabOf<finance::ucCommission>(w);
    deleteRow(*tab->jgdItems, 1, "Importe");
    EXPECT_EQ(tab->jgdItems->ItemCount(), 1);
    // Taking a row out of the grid touches memory only. The database learns of it at the save, so
    // a user can still leave without saving.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DeletedOn Is Not Null"), 0);
    EXPECT_TRUE(tab->DataHasChanged());
    // The tab also passes its change on to the window, which has a flag of its own.
    EXPECT_TRUE(rt::CBool(w.window->props["DataHasChanged"]));

    save(*tab);
    // Only the row taken out is marked, and it stays in the table with DeletedBy filled. The other
    // row must not appear here.
    EXPECT_EQ(rows("SELECT DocumentCommissionID, DeletedBy FROM docDocumentCommission WHERE DeletedOn Is Not Null"),
              std::to_string(a) + "/7");
    // The list of removed rows has to be empty after a committed save, or each later save would
    // mark the same rows again.
    EXPECT_EQ(tab->commissions().removed().Count(), 0);
    EXPECT_FALSE(tab->DataHasChanged());
    // A second save stamps nothing again.
    exec("UPDATE docDocumentCommission SET DeletedOn = '2020-01-01 00:00:00' WHERE DeletedOn Is Not Null");
    save(*tab);
    // The fixed old date acts as a tracer: marking the row once more would overwrite it with the
    // current time and the count would drop to 0.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DeletedOn = '2020-01-01 00:00:00'"), 1);
}

TEST_F(CommissionTabs, ClearedForANewRecordMovesNoRow) {
    const std::int32_t doc = document();
    storedCommission(doc, 2, 20);
    CommissionWindow w;
    w.set("ID", doc);
    auto tab = tabOf<finance::ucCommission>(w);
    // Leaves a removal pending, so that ClearData has more to forget than the rows in the grid.
    deleteRow(*tab->jgdItems, 1, "Importe");
    tab->ClearData();
    EXPECT_EQ(tab->jgdItems->ItemCount(), 0);
    const std::int32_t fresh = document();
    w.set("ID", fresh);
    save(*tab);
    // The old row keeps its document and is not marked as deleted, so neither the cleared rows nor
    // the pending removal leaked into the save of the new record.
    EXPECT_EQ(rows("SELECT DocumentID FROM docDocumentCommission WHERE DeletedOn Is Null"), std::to_string(doc));
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission"), 1);
}

TEST_F(CommissionTabs, AGridEditAsksToSaveAndTextIsRefusedInTheCell) {
    const std::int32_t doc = document();
    storedCommission(doc, 2, 20);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("Total", 1000);
    auto tab = tabOf<finance::ucCommission>(w);
    EXPECT_FALSE(tab->DataHasChanged());
    // Drops earlier messages so that the count below covers only the refused entry.
    messages.clear();
    typeInto(*tab->jgdItems, 1, "Porcentaje", "abc");
    // Fatal on purpose: last() needs a message to return.
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().text, "El valor capturado no es válido para esta columna.");
    // The refused text leaves the old percentage in the cell and starts no recomputing of the
    // amount.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "Amount"}), "2|20");
    EXPECT_FALSE(tab->DataHasChanged());
    typeInto(*tab->jgdItems, 1, "Importe", "30");
    EXPECT_TRUE(tab->DataHasChanged());
    // The accepted edit lives in the grid only; the stored row keeps 2 and 20 until a save.
    EXPECT_EQ(rows("SELECT CommissionPerc, Amount FROM docDocumentCommission"), "2/20");
}

TEST_F(CommissionTabs, AFailedSaveKeepsTheRowsNewForTheNextOne) {
    CommissionWindow w;
    w.editorNumber("Total", 1000);
    // Only the contact is given and the business entity stays 0, which is still enough for a
    // proposed row.
    w.editor->props["SalesRepContactID"] = rt::Variant(std::int32_t{30});
    auto tab = tabOf<finance::ucCommission>(w);
    const std::int32_t doc = document();
    w.set("ID", doc);
    {
        // This transaction is never committed, so it rolls back when the block ends.
        engine::Transaction tx(*db);
        tab->SaveData();
        // Inside the transaction the inserted row already has its new key in memory.
        EXPECT_GT(tab->commissions().rows().Item(rt::Variant(1))->DocumentCommissionID, 0);
    }  // the window's save failed later: rolled back
    tab->SaveRolledBack();
    // The key must go back to 0 along with the rollback. A row that kept it would count as stored,
    // and the next save would update a row that does not exist instead of inserting it.
    EXPECT_EQ(tab->commissions().rows().Item(rt::Variant(1))->DocumentCommissionID, 0);
    save(*tab);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DocumentID=?", {rt::Variant(doc)}), 1);
}

TEST_F(CommissionTabs, AFailingStepReachesTheWindowsSave) {
    const std::int32_t doc = document();
    const std::int32_t a = storedCommission(doc, 2, 20);
    storedCommission(doc, 1, 10);
    CommissionWindow w;
    w.set("ID", doc);
    auto tab = tabOf<finance::ucCommission>(w);
    deleteRow(*tab->jgdItems, 1, "Importe");
    // Removes the row behind the tab's back, so the save finds nothing to mark as deleted and has
    // to report that as an error.
    exec("DELETE FROM docDocumentCommission WHERE DocumentCommissionID = ?", {rt::Variant(a)});
    // The error must pass through SaveData to the caller. It skips the commit, and leaving the
    // block rolls back whatever the save had already written.
    EXPECT_THROW(
        {
            engine::Transaction tx(*db);
            tab->SaveData();
            tx.commit();
        },
        rt::Error);
    tab->SaveRolledBack();
    // The row taken out is still to be marked: nothing was lost in memory.
    EXPECT_EQ(tab->commissions().removed().Count(), 1);
    EXPECT_TRUE(tab->DataHasChanged());
}

// ---- Partner commissions ------------------------------------------------------------------

class PartnerCommissionTabs : public CommissionTabs {
protected:
    void SetUp() override {
        CommissionTabs::SetUp();
        // The combo works with business entities and the rows with partners: entity 50 is partner
        // 5, entity 51 is partner 6.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Socio Alfa'), (51, 'Socio "
            "Beta')");
        exec("INSERT INTO orgPartner (PartnerID, BusinessEntityID, Stars) VALUES (5, 50, 3), (6, 51, 1)");
        // Custom1 holds the rate as a fraction in text. Partner 5 has 3 stars, so 0.05 gives 5 %;
        // partner 6 has 1 star, so 0.02 gives 2 %.
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES ('PartnerStars', "
            "3, '3 estrellas', 3, '0.05'), ('PartnerStars', 1, '1 estrella', 1, '0.02')");
    }
    std::int32_t storedPartnerRow(std::int32_t doc, std::int32_t partner, double perc, double amount) {
        exec(
            "INSERT INTO docDocumentCommissionPartner (DocumentID, PartnerID, CommissionPerc, Amount) VALUES (?, ?, "
            "?, ?)",
            {rt::Variant(doc), rt::Variant(partner), rt::Variant(perc), rt::Variant(amount)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Chooses by business entity and not by partner key, then lets the selection's events run so
    // that the grid already has its new row.
    static void pick(ui::ItemDataCombo& combo, std::int32_t businessEntity) {
        combo.setListIndex(combo.findItemData(businessEntity));
        QApplication::processEvents();
    }
};

TEST_F(PartnerCommissionTabs, ThePartnersStarsGiveThePercentageAndTheAmount) {
    const std::int32_t doc = document();
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("TotalCommission", 1000);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    // The first entry carries 0 and stands for no partner. It is the one selected for a document
    // without a partner.
    EXPECT_EQ(tab->cboPartner->ItemData(0), 0);
    EXPECT_EQ(tab->cboPartner->ListIndex(), 0);
    pick(*tab->cboPartner, 50);
    // Entity 50 leads to partner 5, its 3 stars to 5 %, and 1000 * 5 / 100 to the amount of 50.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"PartnerID", "CommissionPerc", "Amount"}), "5|5|50");
    EXPECT_TRUE(tab->DataHasChanged());
    save(*tab);
    // The document stores the business entity, 50, while the commission row stores the partner, 5.
    EXPECT_EQ(value("SELECT CommissionBusinessEntityID FROM docDocument WHERE DocumentID=?", {rt::Variant(doc)}), "50");
    EXPECT_EQ(rows("SELECT DocumentID, PartnerID, CommissionPerc, Amount FROM docDocumentCommissionPartner"),
              std::to_string(doc) + "/5/5/50");
    EXPECT_FALSE(tab->DataHasChanged());
}

TEST_F(PartnerCommissionTabs, EditedCellsRecomputeOnTheCommissionBase) {
    struct Case {
        const char* what;
        double base, perc, amount;
        const char* caption;
        const char* typed;
        const char* expected;  // percentage|amount
    };
    // 100 of 2000 is 5 %, and 2.5 % of 2000 is 50. A row whose amount is 0 keeps it when a
    // percentage is typed. A base of 0 gives a percentage of 0 instead of a division. The captions
    // must match this grid's own headers letter for letter.
    const Case cases[] = {
        {"amount on 2000", 2000, 1, 20, "Importe", "100", "5|100"},
        {"percentage on 2000", 2000, 5, 100, "Porcentage", "2.5", "2.5|50"},
        {"a row of amount 0 recomputes nothing", 2000, 0, 0, "Porcentage", "4", "4|0"},
        {"amount on a base of 0", 0, 1, 20, "Importe", "100", "0|100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t doc = document();
        storedPartnerRow(doc, 5, c.perc, c.amount);
        CommissionWindow w;
        w.set("ID", doc);
        w.editorNumber("TotalCommission", c.base);
        auto tab = tabOf<finance::ucCommissionPartner>(w);
        EXPECT_FALSE(tab->DataHasChanged());
        typeInto(*tab->jgdItems, 1, QString::fromLatin1(c.caption), QString::fromLatin1(c.typed));
        EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "Amount"}), c.expected);
        EXPECT_TRUE(tab->DataHasChanged());  // a grid edit alone asks to save
    }
}

TEST_F(PartnerCommissionTabs, AnotherPartnerReplacesTheRowsAndTheEmptyEntryDeletesAll) {
    const std::int32_t doc = document();
    // Two stored rows of one partner, so that changing the partner has to take out more than one.
    const std::int32_t a = storedPartnerRow(doc, 6, 2, 20);
    const std::int32_t b = storedPartnerRow(doc, 6, 1, 10);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("TotalCommission", 1000);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    pick(*tab->cboPartner, 50);
    pick(*tab->cboPartner, 51);
    // Partner 6 has 1 star, so its new row has 2 % of 1000 = 20. It is a new row and neither of
    // the stored two, although the partner is the same.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"PartnerID", "CommissionPerc", "Amount"}), "6|2|20");
    // Still 2 after two changes: the row made for partner 5 was never stored, so dropping it
    // leaves nothing to mark in the database.
    EXPECT_EQ(tab->commissions().removed().Count(), 2);
    tab->cboPartner->setListIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(tab->jgdItems->ItemCount(), 0);
    EXPECT_EQ(tab->commissions().removed().Count(), 2);
    save(*tab);
    EXPECT_EQ(rows("SELECT DocumentCommissionID, DeletedBy FROM docDocumentCommissionPartner WHERE DeletedOn Is Not "
                   "Null ORDER BY 1"),
              std::to_string(a) + "/7 " + std::to_string(b) + "/7");
    // Only the two stored rows exist, so none of the rows proposed in between reached the table.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommissionPartner"), 2);
    EXPECT_EQ(tab->commissions().removed().Count(), 0);
}

TEST_F(PartnerCommissionTabs, TheBaseComesFromTheStoredDocumentWhileTheEditorIsNotLoaded) {
    // The base from the stored document is subtotal less discount less cost: 1500 - 100 - 400 =
    // 1000.
    const std::int32_t doc = document(1500, 100, 400);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("TotalCommission", 7000);
    w.editor->props["DataLoaded"] = rt::Variant(false);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    EXPECT_DOUBLE_EQ(tab->CommissionBase(), 1000);
    w.editor->props["DataLoaded"] = rt::Variant(true);
    // The same tab now answers with the editor's 7000, so the base is worked out at each call and
    // not kept from the load.
    EXPECT_DOUBLE_EQ(tab->CommissionBase(), 7000);
    w.set("ID", 0);
    w.editor->props["DataLoaded"] = rt::Variant(false);
    // With no key and no loaded editor there is no source to read from, and the base is 0.
    EXPECT_DOUBLE_EQ(tab->CommissionBase(), 0);
}

TEST_F(PartnerCommissionTabs, ComissionAssignedCases) {
    const std::int32_t stored = document();
    storedPartnerRow(stored, 5, 1, 10);
    const std::int32_t deleted = document();
    const std::int32_t gone = storedPartnerRow(deleted, 5, 1, 10);
    // A row marked as deleted stays in the table but must not count as an assigned commission.
    exec("UPDATE docDocumentCommissionPartner SET DeletedOn='2024-01-01 00:00:00' WHERE DocumentCommissionID=?",
         {rt::Variant(gone)});
    const std::int32_t fresh = document();
    CommissionWindow w;
    w.set("ID", fresh);
    w.editorNumber("TotalCommission", 1000);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    // The tab is open on another document, so the answers for these two can only come from the
    // database.
    EXPECT_FALSE(tab->ComissionAssigned(deleted));
    EXPECT_TRUE(tab->ComissionAssigned(stored));
    EXPECT_FALSE(tab->ComissionAssigned(fresh));
    pick(*tab->cboPartner, 50);  // an unsaved row in the tab
    // For the tab's own document a row in the grid is enough, even though nothing is stored yet.
    EXPECT_TRUE(tab->ComissionAssigned(fresh));
    // Late-bound, as the dispatcher asks.
    EXPECT_TRUE(rt::CBool(rt::callMethod(rt::Variant(tab->object()), "ComissionAssigned", {rt::Variant(fresh)})));
}

TEST_F(PartnerCommissionTabs, TextInAnAmountIsRefusedAndNothingIsStored) {
    const std::int32_t doc = document();
    storedPartnerRow(doc, 5, 1, 10);
    CommissionWindow w;
    w.set("ID", doc);
    w.editorNumber("TotalCommission", 1000);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    messages.clear();
    typeInto(*tab->jgdItems, 1, "Importe", "abc");
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().text, "El valor capturado no es válido para esta columna.");
    // The percentage stays as well: a refused amount starts no recomputing.
    EXPECT_EQ(gridRows(*tab->jgdItems, {"CommissionPerc", "Amount"}), "1|10");
    EXPECT_EQ(rows("SELECT CommissionPerc, Amount FROM docDocumentCommissionPartner"), "1/10");
}

TEST_F(PartnerCommissionTabs, ClearedForANewRecordMovesNoRow) {
    const std::int32_t doc = document();
    storedPartnerRow(doc, 5, 1, 10);
    CommissionWindow w;
    w.set("ID", doc);
    auto tab = tabOf<finance::ucCommissionPartner>(w);
    tab->ClearData();
    const std::int32_t fresh = document();
    // The tab now points at another document. Rows still held after ClearData would be saved under
    // this key.
    w.set("ID", fresh);
    save(*tab);
    EXPECT_EQ(rows("SELECT DocumentID FROM docDocumentCommissionPartner WHERE DeletedOn Is Null"), std::to_string(doc));
}

}  // namespace
