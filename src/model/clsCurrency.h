// One currency of the suite: an engRefCurrency row. The column Currency is held in the field
// sCurrency.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsCurrency : public RecordOf<clsCurrency> {
public:
    std::int32_t CurrencyID = 0;
    std::string IntlSymbol;  // the code a CFDi carries ("MXN", "USD")
    std::string Symbol;      // shown beside amounts
    std::string sCurrency;   // the column Currency: the currency's name
    double Rate = 0;         // to the national currency
    std::string Alignment;
    std::string MoneyLetter;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;
    std::int32_t ResIDCurrency = 0;
    std::string CFDSymbol;
    std::string ISO2;

    // Inserts the row (CurrencyID 0 or less) and takes back its key, or updates it; only the
    // columns the record knows are written. A positive id without a row fails (3021).
    void Save();
    // Rereads the row of CurrencyID (nothing for 0 or less).
    void Load();
    // Removes the row.
    void Delete();

    static const Columns<clsCurrency>& columns();
    std::string className() const override { return "clsCurrency"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
