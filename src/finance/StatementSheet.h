// The account statement as a worksheet, by date or by document: the title merged over A1:P1,
// the sixteen headers, one block per run of rows of one party (heading, "Saldo Inicial:",
// documents with their payment status, payments, "Total: "), then "Total General: ". Charges go
// to F and credits to G for "Cliente" (exactly), the other way round for any other kind; column H
// always counts Cargo as plus. By date H holds the running balance, by document each row's own
// amount, and a payment applied to nothing reads " NO ASOCIADO" on the cream fill. The payment
// status is written back into each document row's StatusPaidID (nothing is saved).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/office/SheetModel.h"

namespace model {
class clsDocument;
class clsDocuments;
}  // namespace model

namespace finance {

class StatementSheet {
public:
    // Called before each row with its progress text and 1-based position; true stops the sheet.
    using Progress = std::function<bool(const std::string& text, std::int32_t position)>;

    StatementSheet(std::string Tipo, std::string Title, bool byDocument);

    // Writes the rows; false when the progress asked to stop (the sheet then holds the rows
    // written before the stop, without the open block's "Total: " and without "Total General: ").
    bool build(model::clsDocuments& Documents, const Progress& progress = {});

    const office::SheetModel& sheet() const { return sheet_; }

    // The payment status of a document row (1 "Pagado", 2 "Parcial", 3 "Sin Pago", 4 "Pagado de
    // más"), first test that holds: |Balance| <= 0.01, Paid = 0, Paid - Total > 0.01.
    static std::int16_t paymentStatus(double Total, double Paid, double Balance);

    static constexpr std::int32_t kHeaderFill = 10040115;
    static constexpr std::int32_t kWhite = 16777215;
    static constexpr std::int32_t kBand = 15921906;
    static constexpr std::int32_t kBlue = 13998939;
    static constexpr std::int32_t kDocumentFill = 16247773;
    static constexpr std::int32_t kPaidGreen = 4697456;
    static constexpr std::int32_t kPartialOrange = 3243501;
    static constexpr std::int32_t kRed = 255;
    static constexpr std::int32_t kGrandTotal = 12874308;
    static constexpr std::int32_t kCream = 13431551;

private:
    void header();
    void blockStart(const model::clsDocument& row);
    void documentRow(model::clsDocument& row);
    void paymentRow(const model::clsDocument& row);
    void blockEnd();
    void grandTotal();
    // The charge and credit cells of a row by the column rule.
    void amounts(std::uint32_t row, double cargo, double abono, bool blankZero, bool bold, std::int32_t font,
                 std::int32_t fill, bool borders, bool topBottomOnly);

    office::SheetModel sheet_;
    std::string tipo_;
    std::string title_;
    bool byDocument_;
    bool customers_;
    std::uint32_t row_ = 2;
    std::string party_;
    double running_ = 0, openCargo_ = 0, openAbono_ = 0, sumCargo_ = 0, sumAbono_ = 0;
    double grandCargo_ = 0, grandAbono_ = 0, grandBalance_ = 0;
};

}  // namespace finance
