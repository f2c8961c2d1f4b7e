// The financial entity of a CFDi's counterpart found among the current company's entities or
// created, and entities of a given kind created for the counterpart, read back from the database.
#include "PartyFixture.h"
#include "cfdi/SynchronizeFinancialEntityInfo.h"

namespace {

using party_fixture::issuer;

// SynchronizeFinancialEntityInfo first settles the counterpart's company, then looks for a
// financial entity that links the current company, 1, to it, and creates one if there is none. The
// helpers put either half in place beforehand, so a test can tell which step wrote a row.
class FinancialEntitySync : public PartyDb {
protected:
    // Company 5 with the RFC "ABC010101AB1", its RFC key and fiscal address already on file.
    void knownCounterpart() {
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (5, 'Emisora')");
        // The RFC is found through this row: a test deletes the RFC key and company 5 is still
        // recognised.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (5, 'ABC010101AB1')");
        // With a key and an address present the company step has nothing to add. For a company the
        // RFC key is type 1, whereas for a contact it is type 2.
        exec("INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationTypeID) VALUES (5, 1)");
        exec("INSERT INTO orgAddress (BusinessEntityID, AddressTypeID) VALUES (5, 1)");
    }
    // `owner` is the company whose books hold the entity and `linked` the counterpart it stands
    // for. The values are bound as kind, owner, linked, which is not the order of the parameters.
    // No name is given, so these rows read "~" where created ones read "Emisora".
    void entity(int owner, int linked, int kind, bool deleted = false) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityTypeID, BusinessEntityID, FinancialBusinessEntityID, "
            "DeletedOn) VALUES (?, ?, ?, ?)",
            {rt::Variant(kind), rt::Variant(owner), rt::Variant(linked),
             deleted ? rt::Variant("2020-01-01 00:00:00") : rt::Variant::null()});
    }
    model::clsDocument record(std::int16_t recipient = 0) {
        model::clsDocument d;
        d.DocRecipientID = recipient;
        issuer(d, "ABC010101AB1", "Emisora");
        return d;
    }
    // The sort column comes last so that a test can append " DESC" and get the newest row first.
    const std::string entities =
        "SELECT FinancialEntityID, FinancialEntityTypeID, FinancialEntityName, BusinessEntityID, "
        "FinancialBusinessEntityID, CurrencyID, AcreedorPeriodTypeID, CreatedBy FROM orgFinancialEntity "
        "ORDER BY FinancialEntityID";
};

TEST_F(FinancialEntitySync, AnEntityOfTheCompanyIsFoundByRFCAndTheCompanyStepStillRuns) {
    knownCounterpart();
    // Takes away one thing the company step would add, so the key's return proves that this step
    // ran even though the entity already existed.
    exec("DELETE FROM orgIdentificationKey");
    // Kind 2 is found although new entities are made with kind 1: the search does not depend on
    // the kind.
    entity(1, 5, 2);
    model::clsDocument doc = record();

    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 1);
    EXPECT_EQ(doc.FinancialEntityID, 1);
    EXPECT_EQ(doc.BusinessEntityID, 5);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM orgFinancialEntity"), "1");
    EXPECT_EQ(rows("SELECT IdentificationValue FROM orgIdentificationKey"),
              "ABC010101AB1");  // added by the company step
    EXPECT_EQ(shown(), "");
}

TEST_F(FinancialEntitySync, AnUnknownIssuerGetsAnAccountLinkedToItsCompany) {
    model::clsDocument doc = record();
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 1);
    EXPECT_EQ(doc.BusinessEntityID, 3);
    // The two 3s differ in meaning: the first is the linked company, just created, and the second
    // is CurrencyID. With company 5 as counterpart the same columns read 5 and 3.
    EXPECT_EQ(rows(entities), "1|1|Emisora|1|3|3|~|7");
    // The view takes the RFC from the linked company and gives the owner as OwnedBusinessEntityID.
    EXPECT_EQ(rows("SELECT FinancialEntityID, RFC, OwnedBusinessEntityID FROM vwQTVFinancialEntityList"),
              "1|ABC010101AB1|1");

    // Found again by the next file of the same issuer.
    model::clsDocument next = record();
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(next), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM orgFinancialEntity"), "1");
}

TEST_F(FinancialEntitySync, EntitiesOfAnotherCompanyOrDeletedAreNotReturned) {
    knownCounterpart();
    // Entity 1 has the right counterpart but belongs to company 9; entity 2 belongs to company 1
    // but is deleted. Neither fits, so the call returns a new entity, 3, and leaves both rows as
    // they were.
    entity(9, 5, 1);
    entity(1, 5, 1, true);
    model::clsDocument doc = record();
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 3);
    EXPECT_EQ(rows(entities + " DESC"), "3|1|Emisora|1|5|3|~|7;2|1|~|1|5|~|~|~;1|1|~|9|5|~|~|~");
}

TEST_F(FinancialEntitySync, AnAccountMadeByTheCompanyStepIsFoundAndNotMadeTwice) {
    // With recipient 5 the company step creates the account itself, in the engine's currency. The
    // search must therefore see what that step wrote, or a second row would appear.
    model::clsDocument doc = record(5);
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 1);
    EXPECT_EQ(rows(entities), "1|1|Emisora|1|3|" + std::to_string(eng->CurrencyID()) + "|~|7");
}

TEST_F(FinancialEntitySync, AFailedCompanyStepStopsWithoutAnEntity) {
    // The company step fails when it reaches the keys, after which no company may remain.
    exec("ALTER TABLE orgIdentificationKey RENAME TO orgIdentificationKeyAway");
    model::clsDocument doc = record();
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 0);
    exec("ALTER TABLE orgIdentificationKeyAway RENAME TO orgIdentificationKey");
    EXPECT_EQ(counts(), "0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(doc.BusinessEntityID, 0);
    EXPECT_EQ(doc.FinancialEntityID, 0);
    // The failure is told once, under the company step's title; the outer method adds no message
    // of its own.
    EXPECT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(shown().rfind("Crear Empresa: ", 0), 0u) << shown();
}

TEST_F(FinancialEntitySync, AFailureAfterTheCompanyStepRollsBackTheCompanyToo) {
    exec("ALTER TABLE orgFinancialEntity RENAME TO orgFinancialEntityAway");
    model::clsDocument doc = record();
    // -4 is a value the code would not produce, so finding it afterwards shows that the field was
    // left alone and not set to 0.
    doc.FinancialEntityID = -4;
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(doc), 0);
    exec("ALTER TABLE orgFinancialEntityAway RENAME TO orgFinancialEntity");
    EXPECT_EQ(counts(), "0 0 0 0 0 0 0 0 0 0 0");
    // The company step had succeeded, but its rows share the fate of the entity, so the record
    // must not keep the ID of a company that was rolled back.
    EXPECT_EQ(doc.BusinessEntityID, 0);
    EXPECT_EQ(doc.FinancialEntityID, -4);
    EXPECT_EQ(shown().rfind("Crear Entidad Financiera: ", 0), 0u) << shown();
}

TEST_F(FinancialEntitySync, CreateAddsARowOnEveryCall) {
    model::clsDocument doc = record();
    // CreateFinancialEntity runs no company step and no search: it uses the company and currency
    // set here, and two equal calls give rows 1 and 2.
    doc.BusinessEntityID = 5;
    doc.CurrencyID = 2;
    EXPECT_EQ(cfdi::CreateFinancialEntity(doc, cfdi::kCreditorEntity), 1);
    EXPECT_EQ(cfdi::CreateFinancialEntity(doc, cfdi::kCreditorEntity), 2);
    EXPECT_EQ(doc.FinancialEntityID, 2);
    EXPECT_EQ(rows(entities), "1|6|Emisora|1|5|2|1|7;2|6|Emisora|1|5|2|1|7");
    // In LIKE "_" stands for one character, so this checks the form of the date and time without
    // knowing the moment.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM orgFinancialEntity WHERE CreatedOn LIKE '____-__-__ __:__:__'"), "2");
    doc.CurrencyID = 3;
    EXPECT_EQ(cfdi::CreateFinancialEntity(doc, cfdi::kDebtorEntity), 3);
    // The newest row comes first and "3|7|Emisora|1|5|3|1|7" is 21 characters long, so the cut
    // leaves just that row.
    EXPECT_EQ(rows(entities + " DESC").substr(0, 21), "3|7|Emisora|1|5|3|1|7");
}

TEST_F(FinancialEntitySync, AFailedCreateLeavesTheRecordAsItWas) {
    exec("ALTER TABLE orgFinancialEntity RENAME TO orgFinancialEntityAway");
    model::clsDocument doc = record();
    doc.FinancialEntityID = 8;
    EXPECT_EQ(cfdi::CreateFinancialEntity(doc, cfdi::kDebtorEntity), 0);
    EXPECT_EQ(doc.FinancialEntityID, 8);
    EXPECT_EQ(shown().rfind("CreateFinancialEntity: ", 0), 0u) << shown();
}

TEST_F(FinancialEntitySync, CompanyListGivesEachCompanyWithItsRFC) {
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, DeletedOn) VALUES (5, 'Sin RFC', "
        "'2020-01-01 00:00:00')");
    // Company 5 has no main information, yet it is listed, with a null number. Deleted reads -1
    // for a deleted company and 0 for a live one.
    EXPECT_EQ(rows("SELECT BusinessEntityID, OfficialName, OfficialNumber, Deleted FROM vwQTVBusinessEntityList ORDER "
                   "BY BusinessEntityID"),
              "1|MI EMPRESA|AAA010101AAA|0;2|Cliente por identificar|XAXX010101000|0;5|Sin RFC|~|-1");
}

}  // namespace
