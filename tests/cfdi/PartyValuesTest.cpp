// Values as a CFDi may carry them ("&", "Ñ", apostrophes, very long names) stored as read and
// found again by the next call.
#include "PartyFixture.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "cfdi/SynchronizeContactInfo.h"
#include "cfdi/SynchronizeFinancialEntityInfo.h"

namespace {

using party_fixture::issuer;
using party_fixture::receiver;

// Each test fills two separate records with the same party data and passes both to the same
// synchronizing call. The first call has to store the party, which is checked by reading the
// stored columns back. The second has to find that row again and return the same id. counts()
// shows whether the repeat added rows, and an empty shown() at the end means no message was raised
// on the way.
class PartyValues : public PartyDb {};

TEST_F(PartyValues, CounterpartsAreStoredAsReadAndFoundAgain) {
    // In UTF-8 this letter takes two bytes, so the name has 1000 characters but 2000 bytes.
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "Ñ";
    const struct {
        std::int16_t recipient;
        std::string rfc;
        std::string name;
        // Expected BusinessEntityTypeID. The 12-character keys give 1 and PEÑA800101AB1, with 13,
        // gives 2, but XAXX010101000 gives 1 although it has 13 as well.
        std::int16_t type;
    } cases[] = {
        {2, "Ñ&A010101AB1", "Ñandú & Asociados", 1}, {1, "PEÑA800101AB1", "José O'Brien Ñúñez", 2},
        {1, "XAXX010101000", "Tienda D'Angelo", 1},  {2, "ABC010101AB1", thousand, 1},
        {2, "A'B010101AB1", "x' OR '1'='1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rfc);
        // The counterpart is the receiver when the recipient is 1 and the issuer otherwise, so the
        // same check covers both sides of a document.
        const auto fill = [&c](model::clsDocument& d) {
            d.DocRecipientID = c.recipient;
            if (c.recipient == 1)
                receiver(d, c.rfc, c.name);
            else
                issuer(d, c.rfc, c.name);
        };
        model::clsDocument first;
        fill(first);
        const std::int32_t id = cfdi::SynchronizeBusinessEntityInfo(first);
        ASSERT_GT(id, 2) << shown();
        EXPECT_EQ(engine::textOf(scalar("SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID=?", {id})),
                  c.name);
        EXPECT_EQ(
            engine::textOf(scalar("SELECT BusinessEntityTypeID FROM orgBusinessEntity WHERE BusinessEntityID=?", {id})),
            std::to_string(c.type));
        EXPECT_EQ(engine::textOf(
                      scalar("SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=?", {id})),
                  c.rfc);
        // Taken after the first call, so that a counted row added by the second one shows as a
        // difference.
        const std::string after = counts();
        model::clsDocument next;
        fill(next);
        EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(next), id);
        EXPECT_EQ(next.ContactID, first.ContactID);
        EXPECT_EQ(counts(), after);
    }
    EXPECT_EQ(shown(), "");
}

TEST_F(PartyValues, EmployeeAndFinancialEntityAreStoredAsReadAndFoundAgain) {
    exec("INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue) VALUES ('SalaryPeriod', 4, 'quincenal')");
    const auto employee = [](model::clsDocument& d) {
        d.DocRecipientID = 7;
        receiver(d, "PEÑA800101AB&", "José O'Brien Ñúñez");
        // The only stored period is 'quincenal' with id 4. Spliced into SQL text, this value would
        // close the quote and match that row; compared as a whole it matches nothing, which is why
        // SalaryPeriodID is expected to be 0 below.
        d.PeriodicidadPago = "quincenal' OR ''='";
    };
    model::clsDocument first;
    employee(first);
    const std::int32_t contact = cfdi::SynchronizeContactInfo(first);
    ASSERT_GT(contact, 1) << shown();
    // The three words of the name land in FirstName, LastNameFather and LastNameMother, in that
    // order.
    EXPECT_EQ(rows("SELECT FirstName, LastNameFather, LastNameMother, RFC, SalaryPeriodID FROM orgContact AS c INNER "
                   "JOIN orgEmployee AS e ON e.ContactID = c.ContactID"),
              "José|O'Brien|Ñúñez|PEÑA800101AB&|0");
    model::clsDocument again;
    employee(again);
    EXPECT_EQ(cfdi::SynchronizeContactInfo(again), contact);

    const auto issuerOnly = [](model::clsDocument& d) { issuer(d, "Ñ&A010101AB1", "D'Angelo & Cía"); };
    model::clsDocument entityFirst;
    issuerOnly(entityFirst);
    const std::int32_t entity = cfdi::SynchronizeFinancialEntityInfo(entityFirst);
    ASSERT_GT(entity, 0) << shown();
    EXPECT_EQ(rows("SELECT FinancialEntityName, RFC FROM vwQTVFinancialEntityList"), "D'Angelo & Cía|Ñ&A010101AB1");
    model::clsDocument entityAgain;
    issuerOnly(entityAgain);
    EXPECT_EQ(cfdi::SynchronizeFinancialEntityInfo(entityAgain), entity);
    EXPECT_EQ(counts(), "1 1 0 0 1 3 1 2 2 1 1");
    EXPECT_EQ(shown(), "");
}

}  // namespace
