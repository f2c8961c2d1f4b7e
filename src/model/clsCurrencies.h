// Every currency of the suite, soft-deleted ones included (old documents still name them), with
// a search by international symbol: the new transaction dialog's currency list.
#pragma once

#include <cstdint>
#include <string>

#include "model/RecordList.h"
#include "model/clsCurrency.h"

namespace model {

class clsCurrencies : public RecordList<clsCurrency> {
public:
    // Appends every row of engRefCurrency in the database's order. A currency already held
    // fails (457).
    void Load();
    // Saves every record in list order, in one transaction.
    void Save();
    // Removes every record's row, in one transaction.
    void RemoveDeleted();
    // The CurrencyID of the first currency in list order whose IntlSymbol is exactly Moneda
    // (case counts); 0 when none is.
    std::int32_t GetMonedaCurrencyID(const std::string& Moneda) const;

    std::string className() const override { return "clsCurrencies"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
