// "Dispersión de nómina": the chosen reference's stored title or the typed text, an
// intermediary created on request (a party without contact and one creditor account of the
// company) or found without rewriting what exists (a company keeps its kind and contact, a bank
// account stays a bank account), and OK's two refusals.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "accounting/ExpenseFixture.h"
#include "accounting/ui/frmDispersionNomina.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

using accounting::frmDispersionNomina;

// Seeds parties, accounts and dispersions in which most rows differ from an acceptable one in a
// single respect, and offers helpers that turn query results and combo contents into comparable
// text.
class DispersionDialog : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        // Party 41 has category, country and language 3, 840 and 1, unlike the 1, 412 and 3 a new
        // party receives, and party 42 has contact 9. Overwriting either with the defaults would
        // therefore be visible.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, BusinessEntityTypeID, ContactID, "
            "CategoryTypeID, CountryID, LanguageID) VALUES (40, 'UNO', 1, Null, 1, 412, 3), (41, 'BANCO DEL NORTE', 1, "
            "Null, 3, 840, 1), (42, 'SERVICIOS ACME', 1, 9, 2, 412, 3)");
        // Only account 500 may be offered as an intermediary. Account 510 is of type 1 instead of
        // 6, and 520 is owned by entity 50 instead of company 1.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, FinancialBusinessEntityID, CurrencyID) VALUES (500, 'Dispersora Uno', 6, 1, 40, 3), "
            "(510, 'Cuenta Banco del Norte', 1, 1, 41, 1), (520, 'Dispersora Ajena', 6, 50, 40, 3)");
        // Only 201 and 202 qualify as references: 203 has no title, 204 belongs to another owner
        // and 205 is of another type. The titles run against the ids, so sorting by title can be
        // told from sorting by id.
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, Title, FinancialEntityID, OwnedBusinessEntityID) "
            "VALUES (201, 66, 'Nómina 2', 500, 1), (202, 66, 'Nómina 1', 500, 1), (203, 66, Null, 500, 1), (204, 66, "
            "'Ajena', 500, 50), (205, 65, 'Otra clase', 500, 1)");
    }
    // Joins fields with "|", ends each row with a line break and writes a null as "-", which keeps
    // a null apart from an empty text in the comparisons.
    std::string rows(const std::string& sql) {
        std::string out;
        auto rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? "|" : "") + (v.isNull() ? std::string("-") : engine::textOf(v));
            }
            out += "\n";
        }
        // The recordset is handed back to the database only after the last value has been read
        // from it.
        db->Dispose(rs);
        return out;
    }
    // Lists every entry as "text=data;" in combo order, so one comparison covers the texts, the
    // ids behind them and the sorting.
    static std::string listed(const ui::ItemDataCombo* combo) {
        std::string out;
        for (int i = 0; i < combo->ListCount(); ++i)
            out += combo->List(i).toStdString() + "=" + std::to_string(combo->ItemData(i)) + ";";
        return out;
    }
};

// Each case uses a new dialog, picks or types a reference and presses OK. A listed entry must give
// its stored title without the id suffix, while other text must come back unchanged.
TEST_F(DispersionDialog, AChosenReferenceGivesItsStoredTitleATypedOneComesBackAsTyped) {
    struct Case {
        const char* name;
        // Positions follow the title order, so 0 is "Nómina 1" (202) and 1 is "Nómina 2" (201).
        int chosen;         // the reference entry picked, -1 for none
        const char* typed;  // typed after the pick ("" keeps the entry's text)
        std::string expected;
    };
    // In the second case "(id202)" differs from the entry only in case and still resolves to the
    // title "Nómina 1". In the last, the trailing x means the text equals no entry, so "(ID201)"
    // is kept as part of the title.
    const Case cases[] = {
        {"an entry chosen", 1, "", "Nómina 2"},
        {"an entry chosen, its text in other case", 0, "Nómina 1 (id202)", "Nómina 1"},
        {"a title typed equal to an existing one", -1, "Nómina 1", "Nómina 1"},
        {"a new title typed", -1, "Quincena 3 (ID201)x", "Quincena 3 (ID201)x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmDispersionNomina dialog;
        dialog.init();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Dispersión de nómina");
        EXPECT_EQ(listed(dialog.cboAcreedor), "Dispersora Uno=500;");
        // Typed in lower case to show that leaveAcreedor matches the entry regardless of case and
        // selects it instead of asking to create a new one.
        dialog.cboAcreedor->setText(QStringLiteral("dispersora uno"));
        dialog.leaveAcreedor();
        ASSERT_EQ(dialog.cboAcreedor->ListIndex(), 0);
        // Only the company's titled dispersions of the intermediary, by title.
        EXPECT_EQ(listed(dialog.cboReferencia), "Nómina 1 (ID202)=202;Nómina 2 (ID201)=201;");
        if (c.chosen >= 0) dialog.cboReferencia->setListIndex(c.chosen);
        // The typing comes after the pick, because choosing an entry sets the combo's text and
        // would replace what was typed before.
        if (*c.typed) dialog.cboReferencia->lineEdit()->setText(QString::fromUtf8(c.typed));
        dialog.cmdOK->click();
        EXPECT_EQ(messages.count(), 0u);
        EXPECT_FALSE(dialog.Cancelled);
        EXPECT_EQ(dialog.AcreedorFinancialEntityID, 500);
        EXPECT_EQ(dialog.Referencia, c.expected);
    }
}

// Covers a name that is unknown, one that belongs to a party with only a bank account, and one
// that belongs to a company. All three lack a creditor account, so each leads to the question and
// to a new account, but only the first adds a party.
TEST_F(DispersionDialog, YesCreatesAnIntermediaryAndNeverRewritesWhatItFinds) {
    struct Case {
        const char* name;
        int newParties;
        std::string party;  // the party afterwards: type|contact|category|country|language
    } const cases[] = {
        {"Nueva Dispersora", 1, "2|-|1|412|3"},
        {"BANCO DEL NORTE", 0, "1|-|3|840|1"},  // the bank account's party, unchanged
        {"Servicios Acme", 0, "1|9|2|412|3"},   // a company found by name keeps its kind and contact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and leave their rows behind, so the counts are taken anew
        // for each and only differences are compared.
        const int parties = count("orgBusinessEntity"), contacts = count("orgContact");
        // The whole row is kept as text, so a change to any column of the bank account would be
        // noticed, not just a change of type.
        const std::string bank = rows("SELECT * FROM orgFinancialEntity WHERE FinancialEntityID=510");
        frmDispersionNomina dialog;
        dialog.init();
        dialog.cboAcreedor->setText(QString::fromUtf8(c.name));
        messages.clear();
        // The answer has to be waiting before leaveAcreedor runs, since the question is raised
        // inside that call.
        messages.queueAnswer(ui::MsgResult::Yes);
        dialog.leaveAcreedor();
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Este intermediario no existe.\r\n¿Desea añadirlo?");
        EXPECT_EQ(messages.last().title, "Acreedor");
        EXPECT_EQ(count("orgBusinessEntity") - parties, c.newParties);
        EXPECT_EQ(count("orgContact"), contacts);
        // The new entry is selected, keyed by the new creditor account of the company.
        ASSERT_EQ(dialog.cboAcreedor->ListIndex(), dialog.cboAcreedor->ListCount() - 1);
        // The id is read from the selected entry and not from the table, so the query below also
        // proves that the entry points to a stored account.
        const std::int32_t account = dialog.cboAcreedor->ItemData(dialog.cboAcreedor->ListIndex());
        // Reads the account together with its party. For "Nueva Dispersora" the row is "Nueva
        // Dispersora|6|2|3|1|-|2|-|1|412|3": the account's six fields, then the party's five. The
        // account takes the name as typed, so "Servicios Acme" is stored that way although its
        // party is in capitals.
        EXPECT_EQ(rows("SELECT f.FinancialEntityName, f.FinancialEntityTypeID, f.AcreedorPeriodTypeID, f.CurrencyID, "
                       "f.BusinessEntityID, f.ContactID, b.BusinessEntityTypeID, b.ContactID, b.CategoryTypeID, "
                       "b.CountryID, b.LanguageID FROM orgFinancialEntity f INNER JOIN orgBusinessEntity b ON "
                       "b.BusinessEntityID = f.FinancialBusinessEntityID WHERE f.FinancialEntityID=" +
                       std::to_string(account)),
                  std::string(c.name) + "|6|2|3|1|-|" + c.party + "\n");
        EXPECT_EQ(rows("SELECT * FROM orgFinancialEntity WHERE FinancialEntityID=510"), bank);
        // OK refuses an empty reference, so one is typed here to let the dialog close with the new
        // account.
        dialog.cboReferencia->setText(QStringLiteral("Quincena 1"));
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.Cancelled);
        EXPECT_EQ(dialog.AcreedorFinancialEntityID, account);
    }
    // The bank's party has the bank account and its new creditor account, nothing more.
    EXPECT_EQ(rows("SELECT FinancialEntityTypeID FROM orgFinancialEntity WHERE FinancialBusinessEntityID=41 ORDER BY "
                   "FinancialEntityID"),
              "1\n6\n");
}

// Both refusals are provoked on the same dialog, one after the other, and each must leave
// Cancelled true so that a caller does not take the choice as made.
TEST_F(DispersionDialog, NoIntermediaryOrNoReferenceIsRefused) {
    frmDispersionNomina dialog;
    dialog.init();
    dialog.cboAcreedor->setText(QStringLiteral("Nadie"));
    // Answering No clears the typed name and stores no party, which the count for 'Nadie' confirms
    // at the end.
    messages.queueAnswer(ui::MsgResult::No);
    dialog.leaveAcreedor();
    EXPECT_EQ(dialog.cboAcreedor->Text().toStdString(), "");
    // The reference is filled in first, so the missing intermediary is the only reason for the
    // refusal.
    dialog.cboReferencia->setText(QStringLiteral("Quincena 1"));
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(messages.last().title + "|" + messages.last().text,
              "Acreedor|Tiene que escoger un responsable en la lista");
    dialog.cboAcreedor->setText(QStringLiteral("Dispersora Uno"));
    // Both the selection and the text are cleared, as either one can supply a reference. With a
    // valid intermediary in place, the check for the reference is now the one that stops OK.
    dialog.cboReferencia->setListIndex(-1);
    dialog.cboReferencia->setText({});
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(messages.last().title + "|" + messages.last().text, "Referencia|Tiene que asignar una referencia");
    EXPECT_EQ(count("orgBusinessEntity", "OfficialName='Nadie'"), 0);
    // Shows that the queued No was used up by the question about the unknown intermediary.
    EXPECT_EQ(messages.unanswered(), 0u);
}

}  // namespace
