// The counterpart of a document read from a CFDi, by recipient kind: the supplier path of other
// kinds (with its supplier record in the document's currency), the company's financial entity of
// creditors and debtors, and the kinds whose party is already known.
#include <gtest/gtest.h>

#include "accounting/OpeningBalanceFixture.h"
#include "accounting/SynchronizeDocSATBusinessEntity.h"
#include "model/clsDocument.h"
#include "platform/engine/Values.h"

namespace {

// SetUp inserts this id explicitly, and some checks spell it as 60 inside their SQL text, so the
// constant and those literals have to change together.
constexpr std::int32_t kKnownParty = 60;

class CounterpartOfXML : public OpeningBalanceDb {
protected:
    void SetUp() override {
        OpeningBalanceDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'ACEROS DEL NORTE')",
             {rt::Variant(kKnownParty)});
        // The number stored here equals the RFCEmisor that received() puts on a document. That
        // match is how a document arriving with party 0 ends up with party 60 instead of a new
        // one.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, 'ANO010101AAA')",
             {rt::Variant(kKnownParty)});
    }
    std::int32_t count(const std::string& sql) { return engine::toId(scalar(sql)); }
    // Rows of every table a synchronisation may write, as one text.
    std::string written() {
        // Gives one "table=count;" piece per table, so two snapshots are equal when no table
        // gained or lost rows. Only counts are compared; a value updated in place would not show.
        std::string out;
        for (const char* t : {"orgBusinessEntity", "orgSupplier", "orgCustomer", "orgFinancialEntity", "orgContact"})
            out += std::string(t) + "=" + std::to_string(count(std::string("SELECT COUNT(*) FROM ") + t)) + ";";
        return out;
    }
    // Adds an entity owned by company 1 whose counterpart is the given party, and returns its new
    // id. The owner goes into BusinessEntityID and the party into FinancialBusinessEntityID;
    // swapping them would describe the opposite relation.
    std::int32_t addEntity(std::int16_t type, std::int32_t party, bool deleted = false) {
        exec(
            "INSERT INTO orgFinancialEntity (BusinessEntityID, FinancialBusinessEntityID, FinancialEntityTypeID, "
            "FinancialEntityName, DeletedOn) VALUES (1, ?, ?, 'ACEROS DEL NORTE', ?)",
            {rt::Variant(party), rt::Variant(type),
             deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Builds a document issued by the seeded party and addressed to the company. Party 0 leaves
    // the counterpart to be found through the issuer's RFC, while a nonzero party states it
    // beforehand.
    static model::clsDocument received(std::int16_t recipient, std::int32_t party = 0) {
        model::clsDocument doc;
        doc.DocumentTypeID = 99;  // no kind of XML import
        doc.DocRecipientID = recipient;
        doc.BusinessEntityID = party;
        doc.RFCEmisor = "ANO010101AAA";
        doc.RazonSocialEmisor = "ACEROS DEL NORTE";
        doc.RFCReceptor = kCompanyRFC;
        // Differs from the currency 1 that a later test stores on an existing supplier record, so
        // a copied currency can be told from an untouched one.
        doc.CurrencyID = 2;
        return doc;
    }
};

// Each case compares row counts before and after a single call, then checks what the call left on
// the document. The return value is no success flag: it is true on the supplier path and false for
// the cases whose party was given.
TEST_F(CounterpartOfXML, ChoosesTheRecordsByRecipientKind) {
    struct Case {
        const char* name;
        std::int16_t recipient;
        std::int32_t party;
        bool creditorEntities;  // the party has a deleted and a live type-6 entity of the company
        bool result;
        const char* grown;     // the tables that gained rows
        bool keepsLiveEntity;  // FinancialEntityID is the live type-6 entity (else 0 for kinds 9, 10)
    } const cases[] = {
        {"kind 0 without a view row: the supplier path", 0, 0, false, true, "orgSupplier+1;orgFinancialEntity+1;",
         false},
        {"kind 9 with a live type-6 entity", 9, kKnownParty, true, false, "", true},
        {"kind 10 without a type-7 entity", 10, kKnownParty, true, false, "orgFinancialEntity+1;", false},
        {"kind 2 with a known party", 2, kKnownParty, false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entities and suppliers are cleared so that rows created by one case cannot satisfy the
        // next. The party itself stays, because every case relies on it.
        exec("DELETE FROM orgFinancialEntity");
        exec("DELETE FROM orgSupplier");
        std::int32_t live = 0;
        if (c.creditorEntities) {
            // The deleted entity goes in first and so exists beside the live one. Taking it by
            // mistake would give an id different from live and fail the check below.
            addEntity(6, kKnownParty, true);
            live = addEntity(6, kKnownParty);
        }
        // The counts are taken after the seeding, so the differences contain only what the call
        // itself inserts.
        const std::int32_t suppliers = count("SELECT COUNT(*) FROM orgSupplier");
        const std::int32_t entities = count("SELECT COUNT(*) FROM orgFinancialEntity");
        const std::int32_t companies = count("SELECT COUNT(*) FROM orgBusinessEntity");
        model::clsDocument doc = received(c.recipient, c.party);
        EXPECT_EQ(accounting::SynchronizeDocSATBusinessEntity(doc), c.result);
        // Tables without a change add nothing, and suppliers come before entities. One new row in
        // each gives "orgSupplier+1;orgFinancialEntity+1;", the order the expected texts must
        // follow.
        std::string grown;
        if (const auto d = count("SELECT COUNT(*) FROM orgSupplier") - suppliers)
            grown += "orgSupplier+" + std::to_string(d) + ";";
        if (const auto d = count("SELECT COUNT(*) FROM orgFinancialEntity") - entities)
            grown += "orgFinancialEntity+" + std::to_string(d) + ";";
        EXPECT_EQ(grown, c.grown);
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgBusinessEntity"), companies) << "the party is found by its RFC";
        EXPECT_EQ(doc.BusinessEntityID, kKnownParty);
        // For kind 10 the party does have a live type-6 entity, yet the document must stay at 0:
        // that entity belongs to the creditor case only.
        if (c.recipient == 9 || c.recipient == 10) {
            EXPECT_EQ(doc.FinancialEntityID, c.keepsLiveEntity ? live : 0);
        }
        if (c.recipient == 0) {
            EXPECT_EQ(count("SELECT CurrencyID FROM orgSupplier WHERE BusinessEntityID=60 AND OwnedBusinessEntityID=1"),
                      2);
        }
    }
}

// The entity is created but its id is not put on the document, so FinancialEntityID is still 0
// after a call that did insert a row.
TEST_F(CounterpartOfXML, ADebtorWithoutEntityGetsOneOfTypeSevenButKeepsNone) {
    addEntity(6, kKnownParty);  // a creditor's entity is not a debtor's
    model::clsDocument doc = received(10, kKnownParty);
    EXPECT_FALSE(accounting::SynchronizeDocSATBusinessEntity(doc));
    EXPECT_EQ(doc.FinancialEntityID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgFinancialEntity WHERE FinancialEntityTypeID=7 AND BusinessEntityID=1 AND "
                    "FinancialBusinessEntityID=60 AND DeletedOn Is Null"),
              1);
}

// With import type 5, recipient 0 is replaced by 2, a kind whose known party needs no records. The
// table above uses type 99, where the same recipient 0 leads to the supplier path.
TEST_F(CounterpartOfXML, AKindZeroTakesItsRecipientFromTheImportTypes) {
    model::clsDocument doc = received(0, kKnownParty);
    doc.DocumentTypeID = 5;  // an invoice comes from a supplier
    const std::string before = written();
    EXPECT_FALSE(accounting::SynchronizeDocSATBusinessEntity(doc));
    EXPECT_EQ(doc.DocRecipientID, 2);
    EXPECT_EQ(written(), before);
}

// The existing record starts in currency 1 and must end in 2 with the row count still 1, which
// shows an update in place and not a second supplier row.
TEST_F(CounterpartOfXML, AnotherKindGivesTheSupplierRecordTheDocumentsCurrency) {
    exec("INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CurrencyID) VALUES (1, ?, 1)",
         {rt::Variant(kKnownParty)});
    model::clsDocument doc = received(3);
    EXPECT_TRUE(accounting::SynchronizeDocSATBusinessEntity(doc));
    EXPECT_EQ(doc.BusinessEntityID, kKnownParty);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier"), 1);
    EXPECT_EQ(count("SELECT CurrencyID FROM orgSupplier WHERE BusinessEntityID=60 AND OwnedBusinessEntityID=1"), 2);
}

TEST_F(CounterpartOfXML, APartyNeitherFoundNorCreatedGetsNoSupplierRecord) {
    // The trigger makes any later insert of a party fail. It is created after SetUp has stored
    // party 60, which is therefore unaffected.
    exec(
        "CREATE TRIGGER counterpartRefused BEFORE INSERT ON orgBusinessEntity BEGIN SELECT RAISE(ABORT, 'sin alta'); "
        "END");
    model::clsDocument doc = received(3);
    // No stored party has this number, so the lookup misses and the refused insert is reached.
    doc.RFCEmisor = "NUE010101AAA";
    // The result is true even though no party was obtained. BusinessEntityID staying 0 is what
    // reveals the failure, and no supplier row may be written for it.
    EXPECT_TRUE(accounting::SynchronizeDocSATBusinessEntity(doc));
    EXPECT_EQ(doc.BusinessEntityID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier"), 0);
    EXPECT_GE(messages.count(), 1) << "the party step says why it failed";
}

}  // namespace
