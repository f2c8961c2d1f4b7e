/*
 * Ties one engRefCurrency row to a record object: columns() pairs columns with fields, and Save,
 * Load and Delete hand the table and key to the shared record functions. memberTable() differs
 * from a plain record's, since it renames one member.
 */
#include "model/clsCurrency.h"

#include <utility>

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kCurrencyTable = "engRefCurrency";
constexpr const char* kCurrencyKey = "CurrencyID";
}  // namespace

const Columns<clsCurrency>& clsCurrency::columns() {
    using C = clsCurrency;
    // In position 4 the column and the field have different names, which is why memberTable() has
    // to rename that member.
    static const Columns<C> cols{
        {1, "CurrencyID", &C::CurrencyID},
        {2, "IntlSymbol", &C::IntlSymbol},
        {3, "Symbol", &C::Symbol},
        {4, "Currency", &C::sCurrency},
        {5, "Rate", &C::Rate},
        {6, "Alignment", &C::Alignment},
        {7, "MoneyLetter", &C::MoneyLetter},
        {8, "CreatedOn", &C::CreatedOn},
        {9, "CreatedBy", &C::CreatedBy},
        {10, "DeletedOn", &C::DeletedOn},
        {11, "DeletedBy", &C::DeletedBy},
        {12, "UserID", &C::UserID},
        {13, "ResIDCurrency", &C::ResIDCurrency},
        {14, "CFDSymbol", &C::CFDSymbol},
        {15, "ISO2", &C::ISO2},
    };
    return cols;
}

// A new currency gets its key here; if saveRecord throws, CurrencyID stays as it was.
void clsCurrency::Save() { CurrencyID = saveRecord(*this, kCurrencyTable, kCurrencyKey, CurrencyID); }

void clsCurrency::Load() { loadRecord(*this, kCurrencyTable, kCurrencyKey, CurrencyID); }

void clsCurrency::Delete() { deleteRecord(kCurrencyTable, kCurrencyKey, CurrencyID); }

const rt::MemberTable& clsCurrency::memberTable() const {
    using C = clsCurrency;
    static const rt::MemberTable table = [] {
        // The field of the column Currency is reached late-bound by its own name, sCurrency.
        const rt::MemberTable generated = recordMembers(
            columns().set(),
            {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
        rt::MemberTable t;
        // The members are copied one by one into a second table, because generated is const. Only
        // the name changes, so sCurrency still reaches the same field.
        for (rt::Member m : generated.members()) {
            if (m.name == "Currency") m.name = "sCurrency";
            t.add(std::move(m));
        }
        return t;
    }();
    return table;
}

}  // namespace model
