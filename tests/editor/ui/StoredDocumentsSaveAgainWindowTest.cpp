// Every live document of the demo (read from the demo itself: whatever it ships) opened in its
// module's window, its title typed over as a clerk types it and saved: the save succeeds, the
// new title is stored, the document's lines are those it had and its stock movements are what
// the kardex booking gives for the document as it was stored. Transfers, counts and entrances
// name their depots in the header only; the reopened document must take them from there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorWindowTest.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ScriptControls.h"
#include "runtime/Convert.h"

namespace {

class StoredDocumentsSaveAgain : public editortest::EditorWindow {
protected:
    // The rows a query gives, each value as text; amounts at cents (an amount worked out again
    // may differ from the demo's rounded one below the cent).
    std::vector<std::string> rows(const std::string& sql, std::int32_t id) {
        std::vector<std::string> out;
        engine::RecordsetRef rs = db->GetRecordset(sql, {rt::Variant(id)});
        for (; !rs->eof(); rs->MoveNext()) {
            std::string row;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->Fields(i).Value();
                if (v.type() == rt::VarType::Double || v.type() == rt::VarType::Currency) {
                    char cents[48];
                    std::snprintf(cents, sizeof cents, "%.2f", std::round(rt::CDbl(v) * 100) / 100 + 0.0);
                    row += cents;
                } else {
                    row += v.isNull() ? std::string("NULL") : rt::CStr(v);
                }
                row += '|';
            }
            out.push_back(row);
        }
        db->Dispose(rs);
        return out;
    }
    std::vector<std::string> lines(std::int32_t id) {
        return rows("SELECT * FROM docDocumentItem WHERE DocumentID = ? ORDER BY DocumentItemID", id);
    }
    // A movement without matrix values is the same whether it holds an empty text or nothing.
    std::vector<std::string> kardex(std::int32_t id) {
        return rows(
            "SELECT DocumentItemID, ProductID, DepotID, IFNULL(MatrixKey1, ''), IFNULL(MatrixKey2, ''), Quantity, "
            "UnitCost, DateTransaction, Cancelled FROM orgProductKardex WHERE DocumentID = ? "
            "ORDER BY DocumentItemID, DepotID, Quantity",
            id);
    }
    // The movements the kardex booking gives for the stored document, worked out and taken back.
    std::vector<std::string> booked(std::int32_t id) {
        engine::Transaction undone(*db);
        engine::affectStock(*eng, id);
        auto out = kardex(id);
        undone.rollback();
        return out;
    }
    void typeTitle(const std::string& title) {
        ui::enterScriptValue(current()->widget(), *ui::parseControlName("ucGeneral.txtTitle"), title);
    }
};

TEST_F(StoredDocumentsSaveAgain, EveryLiveDemoDocumentTakesANewTitleAndKeepsItsLinesAndStock) {
    struct Live {
        std::int32_t id;
        std::int32_t module;
        std::string name;
    };
    std::vector<Live> live;
    {
        engine::RecordsetRef rs = db->GetRecordset(
            "SELECT DocumentID, ModuleID, IFNULL(FolioPrefix, '') || ' ' || IFNULL(Folio, '') FROM docDocument "
            "WHERE DeletedOn IS NULL AND CancelledOn IS NULL ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext())
            live.push_back({rt::CLng(rs->value(0)), rt::CLng(rs->value(1)), rt::CStr(rs->value(2))});
        db->Dispose(rs);
    }
    // The demo's transfer is among them, as are documents of most kinds.
    ASSERT_GE(live.size(), 15u);
    ASSERT_EQ(value("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 40 AND DeletedOn IS NULL"), "1");

    for (const Live& d : live) {
        SCOPED_TRACE(d.name + " (documento " + std::to_string(d.id) + ", módulo " + std::to_string(d.module) + ")");
        const auto linesBefore = lines(d.id);
        const auto kardexStored = kardex(d.id);
        const auto kardexBooked = booked(d.id);
        ASSERT_EQ(kardex(d.id), kardexStored);  // the booking was taken back
        prepareModule(d.module);
        main = mainFor(d.module, eng);
        open(d.id);
        const std::string title = "Título nuevo " + std::to_string(d.id);
        typeTitle(title);
        messages.clear();
        const auto failure = saveWindow(d.module);
        EXPECT_FALSE(failure) << failure->description();
        std::string told;
        for (const auto& m : messages.entries()) told += m.title + ": " + m.text + "\n";
        EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(d.id)}), title) << told;
        EXPECT_EQ(lines(d.id), linesBefore);
        EXPECT_EQ(kardex(d.id), kardexBooked);
        closeWindow(*current());
    }
}

}  // namespace

// The demo ships no module whose party is an account; one of its stock modules is given that
// party: a document naming the bank account is saved, reopened with a new title and saved again.
TEST_F(StoredDocumentsSaveAgain, ADocumentNamingAnAccountIsSavedAgain) {
    constexpr std::int32_t kModule = 41;
    prepareModule(kModule);
    exec("UPDATE engModuleParameter SET Value = '5' WHERE ModuleID = ? AND ParameterKey = 'DocRecipient'",
         {rt::Variant(kModule)});
    main = mainFor(kModule, eng);
    open(0);
    ui::enterScriptValue(current()->widget(), *ui::parseControlName("ucGeneral.cboFinancialEntity"),
                         "BBVA cuenta de cheques");
    typeTitle("Primera");
    ASSERT_FALSE(saveWindow(kModule));
    const std::int32_t id = current()->ID;
    ASSERT_GT(id, 0) << (messages.count() ? messages.last().text : std::string());
    closeWindow(*current());

    open(id);
    typeTitle("Segunda");
    messages.clear();
    ASSERT_FALSE(saveWindow(kModule));
    EXPECT_EQ(
        value("SELECT Title || ':' || FinancialEntityID FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)}),
        "Segunda:2")
        << (messages.count() ? messages.last().text : std::string());
}
