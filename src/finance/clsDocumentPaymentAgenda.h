// One instalment of a document's payment agenda: a docDocumentPaymentAgenda row. Value
// ordinals 1 to 20 are the form in which whole rows are copied between agendas.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace finance {

class clsDocumentPaymentAgenda : public model::RecordOf<clsDocumentPaymentAgenda> {
public:
    std::int32_t DocumentPaymentAgendaID = 0;
    std::int32_t DocumentID = 0;
    rt::Variant DatePayment;
    double TotalPerc = 0;  // share of the document, on a scale of 100
    double Amount = 0;
    double InterestAmount = 0;
    double Total = 0;  // Amount + InterestAmount
    std::int16_t PartialityNumber = 0;
    std::string NumeroRecibo;
    std::string NoReciboAgrupado;
    std::string NoReciboDividido;
    std::int32_t EliminadoRiesgo = 0;
    rt::Variant FechaEmision;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t RemesaID = 0;
    std::string Comments;
    rt::Variant NewDatePayment;

    // Writes the row: FechaEmision becomes the document's date and EliminadoRiesgo 0; a new row
    // (or one whose stored row is gone) is inserted with the current time and user as its
    // creation stamp and its key is taken back, a stored row keeps its creation stamp. Columns
    // the record does not know (StatusID, TotalPaid ...) keep their stored values. A failure
    // rolls back and raises.
    void Save();
    // Rereads the row of DocumentPaymentAgendaID (nothing for 0 or less).
    void Load();

    static const model::Columns<clsDocumentPaymentAgenda>& columns();
    std::string className() const override { return "clsDocumentPaymentAgenda"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
