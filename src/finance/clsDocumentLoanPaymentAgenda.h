// One row of a loan's payment schedule: a docDocumentLoanPaymentAgenda row with the capital,
// interest and total due on a date. Value takes the column names without regard to case (the
// interest answers to "Amountinterest", the stored spelling, and to "AmountInterest"); Save writes
// only the columns the record knows and reads a new row's key back.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace finance {

class clsDocumentLoanPaymentAgenda : public model::RecordOf<clsDocumentLoanPaymentAgenda> {
public:
    std::int32_t DocumentLoanPaymentAgendaID = 0;
    std::int32_t DocumentID = 0;
    rt::Variant DatePayment;
    double AmountCapital = 0;
    double AmountInterest = 0;
    double AmountTotal = 0;
    std::int32_t DeletedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant CreatedOn;

    // Inserts the row (id 0 or less) or updates it. With DeletedOn set only DeletedOn and
    // DeletedBy are written: that is how a row is marked deleted. A failure raises.
    void Save();
    // Rereads the row of its id (nothing for 0 or less, nor when the row is gone).
    void Load();
    // Removes the stored row for good (nothing for an id of 0 or less).
    void Delete();

    static const model::Columns<clsDocumentLoanPaymentAgenda>& columns();
    std::string className() const override { return "clsDocumentLoanPaymentAgenda"; }
    const rt::MemberTable& memberTable() const override;

protected:
    bool readExtra(const model::ColumnSet::Index& index, rt::Variant& out) const override;
    bool writeExtra(const model::ColumnSet::Index& index, const rt::Variant& value) override;
};

}  // namespace finance
