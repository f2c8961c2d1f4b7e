// The find-or-create party dialog: the delayed filter, a filter taken literally, picking a person
// and then a company without address, the ten checks of OK, and the rows OK writes (a new person,
// blanks stored as Null, role rows not doubled, creation marks kept, all or nothing).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "ModelFixture.h"
#include "generation/ui/frmBusinessEntityFindOrCreate.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/Convert.h"

namespace {

using generation::frmBusinessEntityFindOrCreate;

// Drives frmBusinessEntityFindOrCreate through its widgets and then reads the party tables. The
// fixture replaces their contents with a few known parties, each serving a particular filter or
// pick. A test opens the dialog with its role flags, types in txtFilter, waits with rest until
// Timer1 stops, chooses a party with pick, edits fields and clicks cmdOk. The outcome is read from
// Cancelled, BusinessEntityID and the messages, and from the rows by way of row, count and
// written.
class FindOrCreateParty : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Rows of the base fixture are removed so that lists and counts depend only on what is
        // inserted below.
        for (const char* table : {"orgBusinessEntity", "orgContact", "orgIdentificationKey", "orgAddress",
                                  "orgAddressDetail", "orgCustomer", "orgSupplier", "orgBusinessEntityMainInfo"})
            exec(std::string("DELETE FROM ") + table);
        // Party 10 holds an apostrophe, an underscore and a percent sign. Party 11 is the decoy
        // that would also match if the last two acted as wildcards.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, ContactID, OfficialName, "
            "CommercialName) VALUES (10, 1, 0, 'DISTRIBUIDORA O''BRIEN_% SA', NULL), (11, 1, 0, 'O''BRIENX1 SA', "
            "NULL), "
            "(20, 2, 5, 'Juan Pérez López', NULL), (21, 1, 0, 'SIN DOMICILIO SA', 'SinDom'), "
            "(22, 1, 0, 'SIN BORRAR SA', NULL)");
        // Party 22 starts with SIN like party 21 but is deleted, so the filter SIN must not list
        // it.
        exec("UPDATE orgBusinessEntity SET DeletedOn = '2025-01-01 00:00:00' WHERE BusinessEntityID = 22");
        // The creator is 3, while rows written during the tests get 7, so overwritten creation
        // marks would show.
        exec(
            "INSERT INTO orgContact (ContactID, FirstName, LastNameFather, LastNameMother, CreatedOn, CreatedBy) "
            "VALUES (5, 'Juan', 'Pérez', 'López', '2020-01-01 00:00:00', 3)");
        exec(
            "INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationTypeID, IdentificationName, "
            "IdentificationValue, IsMainIdentification) VALUES (20, 1, 'R.F.C.', 'PELJ800202CD3', -1)");
        exec(
            "INSERT INTO orgAddressDetail (AddressDetailID, Street, ExtNumber, IntNumber, City, Municipality, "
            "StateProvince, ZipCode, Comments) VALUES (70, 'Av. Juárez', '12', 'B', 'Centro', 'Guadalajara', "
            "'Jalisco', '44100', 'Timbre azul')");
        exec(
            "INSERT INTO orgAddress (AddressID, BusinessEntityID, AddressDetailID, AddressTypeID, AddressName, "
            "IsMainAddress) VALUES (60, 20, 70, 1, 'Dirección Fiscal', -1)");
        // Party 20 is already a customer of the engine's own entity, so accepting it again as a
        // customer must not add a second row.
        exec("INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID) VALUES (90, ?, 20)",
             {rt::Variant(eng->OwnedBusinessEntityID())});
        exec("INSERT INTO engRefCountryAddress (CountryID, State) VALUES (412, 'Jalisco'), (412, 'Colima')");
    }
    // The role flags are set before init, so the dialog already knows them when it loads.
    std::unique_ptr<frmBusinessEntityFindOrCreate> open(bool customer = true, bool supplier = false) {
        auto dlg = std::make_unique<frmBusinessEntityFindOrCreate>();
        dlg->IsCustomer = customer;
        dlg->IsSupplier = supplier;
        dlg->init();
        return dlg;
    }
    // Lets the filter's delay run out.
    static void rest(frmBusinessEntityFindOrCreate& dlg) {
        QElapsedTimer waited;
        // qWait keeps the event loop running, without which the timer could never fire. The 5
        // second limit stops a timer that is restarted endlessly from hanging the test.
        waited.start();
        while (dlg.Timer1->isActive() && waited.elapsed() < 5000) QTest::qWait(20);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_FALSE(dlg.Timer1->isActive());
    }
    // Gives each entry as name, colon, id and semicolon, for example "SIN DOMICILIO SA:21;". An
    // empty list gives an empty string.
    static std::string listed(const frmBusinessEntityFindOrCreate& dlg) {
        std::string out;
        for (int i = 0; i < dlg.lstBusinessEntities->count(); ++i) {
            const QListWidgetItem* item = dlg.lstBusinessEntities->item(i);
            out += item->text().toStdString() + ":" + std::to_string(item->data(Qt::UserRole).toInt()) + ";";
        }
        return out;
    }
    static void pick(frmBusinessEntityFindOrCreate& dlg, const QString& name) {
        // The exact text must occur once, so the pick cannot land on a similar name.
        const auto found = dlg.lstBusinessEntities->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dlg.lstBusinessEntities->setCurrentItem(found.front());
        // Setting the current item from code does not emit itemClicked, so the signal is sent by
        // hand as a mouse click would.
        emit dlg.lstBusinessEntities->itemClicked(found.front());
    }
    // Fills what a company needs to pass OK. The commercial name, inside number and comments are
    // left alone, so they can serve as blank optional fields.
    static void fillCompany(frmBusinessEntityFindOrCreate& dlg) {
        dlg.txtOfficialName->setText(QStringLiteral("NUEVA SA"));
        dlg.txtRFC->setText(QStringLiteral("NUE010101AA1"));
        dlg.txtStreet->setText(QStringLiteral("Calle 1"));
        dlg.txtExtNumber->setText(QStringLiteral("10"));
        dlg.txtCity->setText(QStringLiteral("Centro"));
        dlg.txtMunicipality->setText(QStringLiteral("Colima"));
        dlg.cboState->setText(QStringLiteral("Colima"));
        dlg.txtZipCode->setText(QStringLiteral("28000"));
    }
    // Joins fields with a bar and rows with a blank, and writes Null as "null". Queries without a
    // WHERE thus also prove that a table holds a single row.
    std::string row(const std::string& sql) {
        std::string out;
        const auto rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? "|" : "") + (v.isNull() ? std::string("null") : rt::CStr(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    int count(const std::string& sql) { return rt::CLng(scalar(sql)); }
    // Adds up the rows of seven tables. It notices added or removed rows but not changed values;
    // those are checked with row.
    int written() {
        return count(
            "SELECT (SELECT COUNT(*) FROM orgContact) + (SELECT COUNT(*) FROM orgBusinessEntity) + (SELECT COUNT(*) "
            "FROM orgIdentificationKey) + (SELECT COUNT(*) FROM orgAddress) + (SELECT COUNT(*) FROM orgAddressDetail) "
            "+ (SELECT COUNT(*) FROM orgCustomer) + (SELECT COUNT(*) FROM orgSupplier)");
    }
};

TEST_F(FindOrCreateParty, FilterChangedAndPutBackWithinTheDelayRunsNoQuery) {
    auto dlg = open();
    // The two states inserted for country 412.
    EXPECT_EQ(dlg->cboState->ListCount(), 2);
    dlg->txtFilter->setText(QStringLiteral("SIN"));
    EXPECT_EQ(listed(*dlg), "");  // not before the delay
    rest(*dlg);
    EXPECT_EQ(listed(*dlg), "SIN DOMICILIO SA:21;");
    // A party that a new query would list.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (23, 'SIN NOMBRE SA')");
    // Both changes happen without the event loop running in between, so the timer cannot fire on
    // SINX. When it does fire, the text equals the filter last evaluated and the list stays as it
    // was, without party 23.
    dlg->txtFilter->setText(QStringLiteral("SINX"));
    dlg->txtFilter->setText(QStringLiteral("SIN"));
    rest(*dlg);
    EXPECT_EQ(listed(*dlg), "SIN DOMICILIO SA:21;");

    // Typed and erased on a new dialog: nothing is evaluated, the user's typing stays.
    auto fresh = open();
    // An evaluated empty filter would clear the fields, as the test with the picked person shows.
    // The RFC surviving proves that nothing was evaluated.
    fresh->txtRFC->setText(QStringLiteral("ABC"));
    fresh->txtFilter->setText(QStringLiteral("S"));
    fresh->txtFilter->clear();
    rest(*fresh);
    EXPECT_EQ(listed(*fresh), "");
    EXPECT_EQ(fresh->txtRFC->text(), QStringLiteral("ABC"));
}

TEST_F(FindOrCreateParty, FilterIsTakenLiterally) {
    auto dlg = open();
    // The case differs from the stored O'BRIEN, so the match must ignore case while taking the
    // apostrophe, underscore and percent sign as plain characters.
    dlg->txtFilter->setText(QStringLiteral("O'Brien_%"));
    rest(*dlg);
    EXPECT_EQ(listed(*dlg), "DISTRIBUIDORA O'BRIEN_% SA:10;");
    // Read as a set of characters, this would match a name with an S in it, such as SIN DOMICILIO
    // SA. Taken literally it matches none.
    dlg->txtFilter->setText(QStringLiteral("[S]"));
    rest(*dlg);
    EXPECT_EQ(listed(*dlg), "");
}

TEST_F(FindOrCreateParty, PickedPersonThenCompanyWithoutAddressShowsOnlyTheCompany) {
    auto dlg = open();
    // Needed for the visibility checks: a child widget is not visible while its window is hidden.
    dlg->show();
    dlg->txtFilter->setText(QStringLiteral("Juan"));
    rest(*dlg);
    pick(*dlg, QStringLiteral("Juan Pérez López"));
    EXPECT_EQ(dlg->BusinessEntityID, 20);
    // The checked box stands for a person and shows picContact; unchecked, picCompany is shown
    // instead.
    EXPECT_TRUE(dlg->chkBusinessEntityType->isChecked());
    EXPECT_TRUE(dlg->picContact->isVisible());
    EXPECT_FALSE(dlg->picCompany->isVisible());
    EXPECT_EQ(dlg->txtFirstName->text(), QStringLiteral("Juan"));
    EXPECT_EQ(dlg->txtLastNameFather->text(), QStringLiteral("Pérez"));
    EXPECT_EQ(dlg->txtLastNameMother->text(), QStringLiteral("López"));
    EXPECT_EQ(dlg->txtRFC->text(), QStringLiteral("PELJ800202CD3"));
    EXPECT_EQ(dlg->txtStreet->text(), QStringLiteral("Av. Juárez"));
    EXPECT_EQ(dlg->txtIntNumber->text(), QStringLiteral("B"));
    EXPECT_EQ(dlg->cboState->Text(), QStringLiteral("Jalisco"));
    EXPECT_EQ(dlg->txtComments->text(), QStringLiteral("Timbre azul"));

    dlg->txtFilter->setText(QStringLiteral("DOMICILIO"));
    rest(*dlg);
    // A new search keeps the picked party.
    EXPECT_EQ(dlg->BusinessEntityID, 20);
    pick(*dlg, QStringLiteral("SIN DOMICILIO SA"));
    EXPECT_EQ(dlg->BusinessEntityID, 21);
    EXPECT_FALSE(dlg->chkBusinessEntityType->isChecked());
    EXPECT_TRUE(dlg->picCompany->isVisible());
    EXPECT_EQ(dlg->txtOfficialName->text(), QStringLiteral("SIN DOMICILIO SA"));
    EXPECT_EQ(dlg->txtCommercialName->text(), QStringLiteral("SinDom"));
    // Party 21 has no contact, key or address. Whatever stayed here from the person would be
    // shown, and could be saved, as the company's own data.
    for (QLineEdit* e : {dlg->txtFirstName, dlg->txtRFC, dlg->txtStreet, dlg->txtExtNumber, dlg->txtIntNumber,
                         dlg->txtCity, dlg->txtMunicipality, dlg->txtZipCode, dlg->txtComments}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->text(), QString());
    }
    EXPECT_EQ(dlg->cboState->Text(), QString());

    // An emptied filter drops the pick and empties the fields.
    dlg->txtFilter->clear();
    // Dropping the pick waits for the delay too; it does not happen at the moment the text is
    // cleared.
    rest(*dlg);
    EXPECT_EQ(dlg->BusinessEntityID, 0);
    EXPECT_EQ(listed(*dlg), "");
    EXPECT_EQ(dlg->txtOfficialName->text(), QString());
}

TEST_F(FindOrCreateParty, TheTenChecksOfOk) {
    struct Case {
        const char* name;
        // Decides which name fields apply: first and father's name for a person, the official name
        // for a company. The remaining checks are the same for both.
        bool person;
        QLineEdit* frmBusinessEntityFindOrCreate::*field;  // emptied (null: the state)
        const char* message;
    };
    using F = frmBusinessEntityFindOrCreate;
    const Case cases[] = {
        {"first name", true, &F::txtFirstName, "Tiene que llenar el nombre de contacto"},
        {"father's name", true, &F::txtLastNameFather, "Tiene que llenar el appellido paterno"},
        {"official name", false, &F::txtOfficialName, "Tiene que llenar la razón social"},
        {"RFC", false, &F::txtRFC, "Tiene que llenar el RFC"},
        {"street", false, &F::txtStreet, "Tiene que llenar la calle"},
        {"outside number", false, &F::txtExtNumber, "Tiene que llenar el número exterior"},
        {"neighbourhood", false, &F::txtCity, "Tiene que llenar la colonia"},
        {"municipality", true, &F::txtMunicipality, "Tiene que llenar la delegación/municipio"},
        {"state", false, nullptr, "Tiene que llenar el estado"},
        {"postal code", false, &F::txtZipCode, "Tiene que llenar el código postal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const int before = written();
        auto dlg = open();
        dlg->show();
        // Every required field of both kinds is filled first, so that the one blanked below is the
        // only reason for a refusal.
        fillCompany(*dlg);
        dlg->txtFirstName->setText(QStringLiteral("Ana"));
        dlg->txtLastNameFather->setText(QStringLiteral("Torres"));
        dlg->chkBusinessEntityType->setChecked(c.person);
        QWidget* focus = dlg->cboState;
        // Blanks are used instead of empty text, so the checks must ignore surrounding spaces.
        if (c.field) {
            (dlg.get()->*c.field)->setText(QStringLiteral("  "));
            focus = dlg.get()->*c.field;
        } else {
            dlg->cboState->setText(QStringLiteral(" "));
        }
        dlg->cmdOk->click();
        // A single message shows that the checks stop at the first field that fails.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Validación");
        QWidget* has = dlg->focusWidget();
        // An editable combo hands the focus to its inner line edit, so that child is mapped back
        // to the combo before comparing.
        if (has && has->parentWidget() == dlg->cboState) has = dlg->cboState;
        EXPECT_EQ(has, focus);
        // The dialog counts as cancelled after a refused OK, and no row was added.
        EXPECT_TRUE(dlg->Cancelled);
        EXPECT_EQ(written(), before);
    }
}

TEST_F(FindOrCreateParty, NewPersonWithoutMothersNameAndBlankOptionalFields) {
    auto dlg = open(true, true);
    dlg->chkBusinessEntityType->setChecked(true);
    fillCompany(*dlg);
    dlg->txtFirstName->setText(QStringLiteral("Ana"));
    dlg->txtLastNameFather->setText(QStringLiteral("Torres"));
    // Three blanks must be stored as Null, just like the comments, which are never filled in.
    dlg->txtIntNumber->setText(QStringLiteral("   "));
    dlg->cmdOk->click();
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_FALSE(dlg->Cancelled);
    const std::string id = std::to_string(dlg->BusinessEntityID);
    // 22 is the highest id inserted by SetUp, so a greater one is a new party.
    ASSERT_GT(dlg->BusinessEntityID, 22);
    // The official name is put together from the contact's names. Without a mother's name it is
    // "Ana Torres", with no trailing blank, and the contact stores Null.
    EXPECT_EQ(row("SELECT b.BusinessEntityTypeID, b.OfficialName, b.CategoryTypeID, b.CountryID, b.CreatedBy, "
                  "c.FirstName, c.LastNameFather, c.LastNameMother, c.GenderID, c.CreatedBy FROM orgBusinessEntity b "
                  "INNER JOIN orgContact c ON c.ContactID = b.ContactID WHERE b.BusinessEntityID = " +
                  id),
              "2|Ana Torres|1|412|7|Ana|Torres|null|1|7");
    EXPECT_EQ(row("SELECT IdentificationName, IdentificationValue, IsMainIdentification FROM orgIdentificationKey "
                  "WHERE BusinessEntityID = " +
                  id),
              "R.F.C.|NUE010101AA1|True");
    EXPECT_EQ(row("SELECT a.AddressName, a.AddressTypeID, a.IsMainAddress, d.Street, d.ExtNumber, d.IntNumber, "
                  "d.City, d.Municipality, d.StateProvince, d.ZipCode, d.Comments, d.CountryID FROM orgAddress a "
                  "INNER JOIN orgAddressDetail d ON d.AddressDetailID = a.AddressDetailID WHERE a.BusinessEntityID = " +
                  id),
              "Dirección Fiscal|1|True|Calle 1|10|null|Centro|Colima|Colima|28000|null|412");
    // Both role flags were set on opening, so the new party gets one row in each role table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = " + id), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier WHERE BusinessEntityID = " + id), 1);
}

TEST_F(FindOrCreateParty, PickedPersonRewrittenKeepsCreationMarksAndItsOneCustomerRow) {
    auto dlg = open(true, false);
    dlg->txtFilter->setText(QStringLiteral("Juan"));
    rest(*dlg);
    pick(*dlg, QStringLiteral("Juan Pérez López"));
    // Changes one part of the name, so the official name must be rebuilt as "Juan Pérez Luna"
    // while contact 5 is kept.
    dlg->txtLastNameMother->setText(QStringLiteral("Luna"));
    dlg->txtRFC->setText(QStringLiteral("PELJ800202XX9"));
    // A value that was stored, "Timbre azul", must turn into Null when its field is emptied.
    dlg->txtComments->clear();
    dlg->cmdOk->click();
    ASSERT_FALSE(dlg->Cancelled);
    EXPECT_EQ(dlg->BusinessEntityID, 20);
    // The mother's name changes but the date and creator 3 stay. The single row also shows that no
    // second contact was inserted.
    EXPECT_EQ(row("SELECT FirstName, LastNameMother, CreatedOn, CreatedBy FROM orgContact"), "Juan|Luna|2020-01-01|3");
    EXPECT_EQ(row("SELECT OfficialName, ContactID FROM orgBusinessEntity WHERE BusinessEntityID = 20"),
              "Juan Pérez Luna|5");
    EXPECT_EQ(row("SELECT IdentificationValue FROM orgIdentificationKey"), "PELJ800202XX9");
    // The same ids, 60 and 70, mean that the address and its detail were updated in place.
    EXPECT_EQ(row("SELECT AddressID, AddressDetailID FROM orgAddress"), "60|70");
    EXPECT_EQ(row("SELECT Street, Comments FROM orgAddressDetail"), "Av. Juárez|null");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier"), 0);
}

TEST_F(FindOrCreateParty, FailureAtTheAddressDetailWritesNothing) {
    // Only the insert of an address detail fails, so rows already written for the contact or the
    // party have to be undone with it.
    exec("CREATE TRIGGER failDetail BEFORE INSERT ON orgAddressDetail BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    const int before = written();
    auto dlg = open(true, true);
    dlg->chkBusinessEntityType->setChecked(true);
    fillCompany(*dlg);
    dlg->txtFirstName->setText(QStringLiteral("Ana"));
    dlg->txtLastNameFather->setText(QStringLiteral("Torres"));
    dlg->cmdOk->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("sin espacio"), std::string::npos) << messages.last().text;
    EXPECT_EQ(messages.last().title, "Empresa/Contacto");
    EXPECT_TRUE(dlg->Cancelled);
    // No id is handed out for a party whose rows were rolled back.
    EXPECT_EQ(dlg->BusinessEntityID, 0);
    EXPECT_EQ(written(), before);
}

TEST_F(FindOrCreateParty, CancelWritesNothing) {
    const int before = written();
    auto dlg = open();
    // The fields hold a complete company, so the unchanged row count is due to Cancel and not to a
    // failed check.
    fillCompany(*dlg);
    dlg->cmdCancel->click();
    EXPECT_TRUE(dlg->Cancelled);
    EXPECT_EQ(written(), before);
}

}  // namespace
