// "Gastos por responsable": a typed name finds its entry in any letter case or is offered for
// creation (contact with the name's parts, party, creditor and debtor accounts; rows found are
// reused unchanged), OK's refusals, the cost centre found, created or left out, and the
// references of the chosen person's settlements of this company only.
#include <gtest/gtest.h>

#include <QPushButton>

#include "accounting/ExpenseFixture.h"
#include "accounting/ui/frmGastosPorResponsableInfo.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

using accounting::frmGastosPorResponsableInfo;

// Fixture with one person who has accounts in two companies, so that a lookup that forgets the
// company picks the wrong account or reference and fails a test.
class ResponsibleDialog : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        // Type 2 is what the dialog gives a person it creates; the two companies carry type 1.
        // Parties 41 and 50 have no accounts of their own here, so the dialog does not list them.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, BusinessEntityTypeID) VALUES "
            "(40, 'JUAN PEREZ LOPEZ', 2), (41, 'TRANSPORTES DEL NORTE', 1), (50, 'OTRA EMPRESA', 1)");
        otherDebtor = entity(40, 7, 50);  // the same person's debtor account of another company, found first
        juanCreditor = entity(40, 6, 1);
        juanDebtor = entity(40, 7, 1);
        exec("INSERT INTO orgCostCenter (CostCenterID, OwnedBusinessEntityID, CostCenterName) VALUES (5, 1, 'Ventas')");
        // Only VIAJE MTY fits on both sides, company 1 and the person's debtor account in company
        // 1. OTRA belongs to company 50, and AJENA is company 1's document on the account held
        // with company 50, so filtering by one of the two alone would let a wrong title in.
        exec(
            "INSERT INTO docDocument (DocumentTypeID, Title, FinancialEntityID, OwnedBusinessEntityID) VALUES "
            "(65, 'VIAJE MTY', ?, 1), (65, 'OTRA', ?, 50), (65, 'AJENA', ?, 1)",
            {L(juanDebtor), L(otherDebtor), L(otherDebtor)});
    }
    // Adds an account, type 6 for a creditor and 7 for a debtor. The columns are easy to swap:
    // BusinessEntityID holds the company and FinancialBusinessEntityID the person.
    std::int32_t entity(std::int32_t person, std::int32_t type, std::int32_t company) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "FinancialBusinessEntityID, CurrencyID) VALUES ('x', ?, ?, ?, 3)",
            {L(type), L(company), L(person)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Returns the result as text, with "|" between values, "-" for NULL and a newline after each
    // row, so a query without rows gives an empty string.
    std::string row(const std::string& sql) {
        std::string out;
        auto rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? "|" : "") + (v.isNull() ? std::string("-") : engine::textOf(v));
            }
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }
    std::int32_t juanCreditor = 0, juanDebtor = 0, otherDebtor = 0;
};

TEST_F(ResponsibleDialog, OtherCaseSelectsSilentlyAndOnlyThisCompanysReferences) {
    frmGastosPorResponsableInfo dialog;
    dialog.init();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Gastos por responsable");
    // One entry for the person, although he has three accounts.
    ASSERT_EQ(dialog.cboResponsable->ListCount(), 1);
    dialog.cboResponsable->setText(QStringLiteral("juan perez lopez"));
    // Called by hand, as no focus moves in the test; this is the step that looks the typed text
    // up.
    dialog.leaveResponsable();
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_EQ(dialog.cboResponsable->ListIndex(), 0);
    // The lookup has already selected index 0, so passing through -1 makes the next line a real
    // change of selection.
    dialog.cboResponsable->setListIndex(-1);
    dialog.cboResponsable->setListIndex(0);  // the user's choice fills the references
    ASSERT_EQ(dialog.cboReferencia->ListCount(), 1);
    EXPECT_EQ(dialog.cboReferencia->List(0).toStdString(), "VIAJE MTY");

    // An empty centre is allowed and handed back as "0"; VENTAS finds the stored Ventas, id 5, in
    // spite of the letter case.
    struct Case {
        const char* centre;
        std::string expected;
    } const cases[] = {{"", "0"}, {"VENTAS", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        // Set back by hand because the dialog is reused: the first OK leaves it false, and the
        // second case would pass without OK doing anything.
        dialog.Cancelled = true;
        dialog.cboReferencia->setText(QStringLiteral("VIAJE MTY"));
        // Clears the selection first, so the id has to come from the typed text.
        dialog.cboCostCenter->setListIndex(-1);
        dialog.cboCostCenter->setText(QString::fromUtf8(c.centre));
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.Cancelled);
        EXPECT_EQ(dialog.CostCenterID, c.expected);
        EXPECT_EQ(dialog.AcreedorFinancialEntityID, juanCreditor);
        // The account in company 50 was inserted earlier, so taking the first debtor account of
        // the person would fail here.
        EXPECT_EQ(dialog.DeudorFinancialEntityID, juanDebtor);
        EXPECT_EQ(dialog.Referencia, "VIAJE MTY");
    }
    EXPECT_EQ(count("orgCostCenter"), 1);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ResponsibleDialog, TrailingBlankAsksNoEmptiesAndOkRefuses) {
    const int parties = count("orgBusinessEntity");
    frmGastosPorResponsableInfo dialog;
    dialog.init();
    // The blank at the end counts as part of the name: unlike letter case, it keeps the text from
    // matching the listed entry.
    dialog.cboResponsable->setText(QStringLiteral("JUAN PEREZ LOPEZ "));
    messages.queueAnswer(ui::MsgResult::No);
    dialog.leaveResponsable();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Esta persona no existe en la lista de responsables.\r\n¿Desea añadirlo?");
    EXPECT_EQ(messages.last().title, "Acreedor");
    EXPECT_EQ(dialog.cboResponsable->Text().toStdString(), "");
    // The reference is filled in so that the responsible person is what OK has to refuse.
    dialog.cboReferencia->setText(QStringLiteral("R1"));
    dialog.cmdOK->click();
    EXPECT_EQ(messages.last().text, "Tiene que escoger un responsable en la lista");
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(count("orgBusinessEntity"), parties);
}

TEST_F(ResponsibleDialog, YesCreatesOrReusesRows) {
    // The counts are rows added per table. Two accounts are added each time, creditor and debtor,
    // while a party of the same name is taken over with its type: TRANSPORTES DEL NORTE adds no
    // party and stays type 1.
    struct Case {
        const char* name;
        int newContacts, newParties, newEntities;
        std::string partyType;  // the party's type afterwards
    } const cases[] = {
        {"Ana María de la Garza Ruiz", 1, 1, 2, "2"},
        {"TRANSPORTES DEL NORTE", 1, 0, 2, "1"},  // a company of that name is reused unchanged
        {"O'Brien", 1, 1, 2, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew per case, since the rows of the earlier names remain.
        const int contacts = count("orgContact"), parties = count("orgBusinessEntity"),
                  entities = count("orgFinancialEntity");
        frmGastosPorResponsableInfo dialog;
        dialog.init();
        dialog.cboResponsable->setText(QString::fromUtf8(c.name));
        messages.queueAnswer(ui::MsgResult::Yes);
        dialog.leaveResponsable();
        EXPECT_EQ(count("orgContact") - contacts, c.newContacts);
        EXPECT_EQ(count("orgBusinessEntity") - parties, c.newParties);
        EXPECT_EQ(count("orgFinancialEntity") - entities, c.newEntities);
        // The new person goes to the end of the list and is selected, so the user need not look
        // for the name.
        ASSERT_EQ(dialog.cboResponsable->ListIndex(), dialog.cboResponsable->ListCount() - 1);
        const std::int32_t person = dialog.cboResponsable->ItemData(dialog.cboResponsable->ListIndex());
        EXPECT_EQ(
            row("SELECT BusinessEntityTypeID FROM orgBusinessEntity WHERE BusinessEntityID=" + std::to_string(person)),
            c.partyType + "\n");
        // Both accounts of the company, named as typed; OK hands them back.
        dialog.cboReferencia->setText(QStringLiteral("NUEVA"));
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.Cancelled);
        EXPECT_GT(dialog.AcreedorFinancialEntityID, 0);
        EXPECT_GT(dialog.DeudorFinancialEntityID, 0);
        // Ordering by type puts the creditor, 6, before the debtor, 7, whatever their ids are.
        EXPECT_EQ(row("SELECT FinancialEntityTypeID, FinancialEntityName, BusinessEntityID FROM orgFinancialEntity "
                      "WHERE FinancialEntityID IN (" +
                      std::to_string(dialog.AcreedorFinancialEntityID) + "," +
                      std::to_string(dialog.DeudorFinancialEntityID) + ") ORDER BY FinancialEntityTypeID"),
                  "6|" + std::string(c.name) + "|1\n7|" + c.name + "|1\n");
    }
    // The name parts of the new contact.
    EXPECT_EQ(row("SELECT FirstName, LastNameFather, LastNameMother FROM orgContact WHERE FirstName='Ana María'"),
              "Ana María|de la Garza|Ruiz\n");
    // "O'Brien" is found the next time, without a question.
    messages.clear();
    // A new dialog loads its list from the database, so finding the name shows that the accounts
    // were stored and not just added to the earlier list.
    frmGastosPorResponsableInfo again;
    again.init();
    again.cboResponsable->setText(QStringLiteral("o'brien"));
    again.leaveResponsable();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_GE(again.cboResponsable->ListIndex(), 0);
}

TEST_F(ResponsibleDialog, ExistingCreditorReusedAndNewCostCentreOnYes) {
    frmGastosPorResponsableInfo dialog;
    dialog.init();
    // Another user records the person and his creditor account after the list was loaded.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (60, 'LUIS SOLO')");
    // The person is missing from the loaded list, so the dialog still asks, and Yes then has to
    // find the party and this account instead of adding them again.
    const std::int32_t creditor = entity(60, 6, 1);
    dialog.cboResponsable->setText(QStringLiteral("LUIS SOLO"));
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.leaveResponsable();
    EXPECT_EQ(count("orgFinancialEntity", "FinancialBusinessEntityID=60"), 2);  // only the debtor was added
    dialog.cboReferencia->setText(QStringLiteral("R"));
    dialog.cboCostCenter->setText(QStringLiteral("Almacén"));
    // No leaves the dialog open with the centre still typed, so the next OK asks the same question
    // again.
    messages.queueAnswer(ui::MsgResult::No);
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(messages.last().text,
              "El centro de costo 'Almacén' no existe. ¿Desea añadirlo a la lista de centros de costo?");
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_EQ(dialog.AcreedorFinancialEntityID, creditor);
    // row() ends its text with a newline; substr(0, 1) drops it and keeps one digit, enough for
    // the small ids of this fixture.
    EXPECT_EQ(dialog.CostCenterID,
              row("SELECT CostCenterID FROM orgCostCenter WHERE CostCenterName='Almacén'").substr(0, 1));
}

}  // namespace
