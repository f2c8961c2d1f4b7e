/*
 * Turns a list of statement rows into a formatted worksheet in a single pass. build() opens a
 * block when the party's name changes, sends each row to the document or payment writer, and
 * closes the block when the next row belongs to someone else. row_ holds the last row used, and
 * each writer advances it before writing. Block sums flow into the grand totals as each block
 * closes. Rows must arrive grouped by party, since a name that returns later gets a second block,
 * and one object serves one build because its counters and totals are not reset.
 */
#include "finance/StatementSheet.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "finance/SetStatementCell.h"
#include "model/clsDocuments.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

constexpr const char* kStatementAmount = "#,##0.00";
constexpr std::uint32_t kStatementLastColumn = 16;  // P

// A date of a statement row as a date value; an empty or unreadable one as it came.
rt::Variant statementDateOf(const rt::Variant& value) {
    if (value.isNull() || value.isEmpty()) return rt::Variant(std::string());
    // The floor removes the time of day, so the cell holds a whole date.
    if (value.type() == rt::VarType::Date) return rt::Variant::date(std::floor(rt::CDate(value)));
    try {
        if (rt::CStr(value).empty()) return rt::Variant(std::string());
        return rt::Variant::date(std::floor(rt::CDate(value)));
    } catch (const std::exception&) {
        // A text that does not convert is shown unchanged, so one bad date does not stop the whole
        // statement.
        return value;
    }
}

// An amount of a document or payment row: empty text for 0.
rt::Variant statementBlankZero(double amount) { return amount == 0 ? rt::Variant(std::string()) : rt::Variant(amount); }

}  // namespace

// customers_ reads the member tipo_, not the parameter, which has already been moved from. This
// relies on tipo_ being declared before customers_ in the class, because members are initialised
// in declaration order.
StatementSheet::StatementSheet(std::string Tipo, std::string Title, bool byDocument)
    : tipo_(std::move(Tipo)), title_(std::move(Title)), byDocument_(byDocument), customers_(tipo_ == "Cliente") {}

// The order of the tests decides: a document with Total, Paid and Balance all 0 is 1, not 3. Total
// 1000 with Paid 400 and Balance 600 falls through to 2, and Paid 1200 with Balance -200 gives 4.
std::int16_t StatementSheet::paymentStatus(double Total, double Paid, double Balance) {
    if (std::fabs(Balance) <= 0.01) return 1;
    if (Paid == 0) return 3;
    if (Paid - Total > 0.01) return 4;
    return 2;
}

void StatementSheet::header() {
    SetStatementCell(sheet_, 1, 1, rt::Variant(title_), true, "", false, false, false, false, -1, -1);
    sheet_.merge({1, 1, 1, kStatementLastColumn}, 3);
    static const char* const captions[] = {"ID",         "Fecha",       "Tipo Document", "Serie", "Folio", "Cargos",
                                           "Abonos",     "Saldo Total", "Divisa",        "T.C.",  "Vence", "Estado",
                                           "Total Doc.", "Aplicado",    "Saldo Doc.",    "Divisa"};
    for (std::uint32_t c = 1; c <= kStatementLastColumn; ++c) {
        const bool borders = c > 1;
        SetStatementCell(sheet_, 2, c, rt::Variant(std::string(captions[c - 1])), true, "", borders, borders, borders,
                         borders, kWhite, kHeaderFill);
    }
}

// F takes cargo for customers and abono otherwise, and G takes the other one. For a non-customer
// row with cargo 0 and abono 500, F shows 500 and G shows 0, or an empty text when blankZero is
// set. Callers always pass cargo first and leave the swap to this method.
void StatementSheet::amounts(std::uint32_t row, double cargo, double abono, bool blankZero, bool bold,
                             std::int32_t font, std::int32_t fill, bool borders, bool topBottomOnly) {
    const rt::Variant c = blankZero ? statementBlankZero(cargo) : rt::Variant(cargo);
    const rt::Variant a = blankZero ? statementBlankZero(abono) : rt::Variant(abono);
    // topBottomOnly drops the left and right borders, so F and G blend into the continuous strip
    // of a document row.
    const bool side = borders && !topBottomOnly;
    SetStatementCell(sheet_, row, 6, customers_ ? c : a, bold, kStatementAmount, side, borders, side, borders, font,
                     fill);
    SetStatementCell(sheet_, row, 7, customers_ ? a : c, bold, kStatementAmount, side, borders, side, borders, font,
                     fill);
}

void StatementSheet::blockStart(const model::clsDocument& row) {
    // One blank row is left above each block: the first heading lands on row 4, under the title
    // and the captions, and its opening balance on row 5.
    row_ += 2;
    const std::uint32_t h = row_;
    SetStatementCell(sheet_, h, 1, rt::Variant(tipo_ + ":"), true, "", false, false, false, false, -1, -1);
    SetStatementCell(sheet_, h, 3, rt::Variant(row.OfficialName), true, "", false, false, false, false, -1, -1);
    sheet_.outline({h, 1, h + 1, kStatementLastColumn});
    sheet_.fill({h, 1, h + 1, kStatementLastColumn}, kBand);
    sheet_.fontSize({h, 1, h, kStatementLastColumn}, 14);
    const std::uint32_t o = ++row_;
    SetStatementCell(sheet_, o, 3, rt::Variant(std::string("Saldo Inicial:")), true, "", false, false, false, false, -1,
                     -1);
    // Only the row that opens the block can carry the opening balance. An INIT row with Cargo 500
    // and Abono 200 starts the running balance at 300; any other type starts it at 0 and is then
    // written by build() as a normal row.
    const bool init = row.TransactionType == "INIT";
    openCargo_ = init ? row.Cargo : 0;
    openAbono_ = init ? row.Abono : 0;
    amounts(o, openCargo_, openAbono_, false, true, kWhite, kBlue, true, false);
    SetStatementCell(sheet_, o, 8, rt::Variant(openCargo_ - openAbono_), true, kStatementAmount, true, true, true, true,
                     kWhite, kBlue);
    running_ = openCargo_ - openAbono_;
    // build() compares names with party_ both to open and to close a block, so it must be set
    // here, before the closing test for this same row.
    party_ = row.OfficialName;
}

void StatementSheet::documentRow(model::clsDocument& row) {
    const std::uint32_t r = ++row_;
    // The running balance advances before H is chosen, so by date H already includes this row:
    // after 300, a charge of 1000 shows 1300.
    running_ += row.Cargo - row.Abono;
    const bool noLastPayment =
        row.DateLastPayment.isNull() || row.DateLastPayment.isEmpty() || rt::CStr(row.DateLastPayment).empty();
    // The last payment's date goes under "Vence"; a document without one shows its own date there.
    const rt::Variant due = statementDateOf(noLastPayment ? row.DateDocument : row.DateLastPayment);
    // Stored on the row first, because the switch that picks the status text and colours reads it
    // back.
    row.StatusPaidID = paymentStatus(row.Total, row.Paid, row.Balance);
    const double h = byDocument_ ? row.Cargo - row.Abono : running_;
    // Every cell bold on the document fill; top and bottom borders, the row's ends closed.
    auto cell = [&](std::uint32_t c, const rt::Variant& v, const char* format) {
        SetStatementCell(sheet_, r, c, v, true, format, c == 1, true, c == kStatementLastColumn, true, -1,
                         kDocumentFill);
    };
    cell(1, rt::Variant(row.DocumentID), "");
    cell(2, statementDateOf(row.DateDocument), "");
    cell(3, rt::Variant(row.ModuleName), "");
    cell(4, rt::Variant(row.FolioPrefix), "");
    cell(5, rt::Variant(row.Folio), "");
    amounts(r, row.Cargo, row.Abono, true, true, -1, kDocumentFill, true, true);
    cell(8, rt::Variant(h), kStatementAmount);
    cell(9, rt::Variant(std::string("MXN")), "");
    cell(10, rt::Variant(row.Rate), kStatementAmount);
    cell(11, due, "");
    cell(13, rt::Variant(row.Total), kStatementAmount);
    cell(14, rt::Variant(row.Paid), kStatementAmount);
    cell(15, rt::Variant(row.Balance), kStatementAmount);
    cell(16, rt::Variant(row.IntlSymbol), "");
    const char* status = "Parcial";
    std::int32_t fill = kPartialOrange, font = -1;
    switch (row.StatusPaidID) {
        case 1:
            status = "Pagado", fill = kPaidGreen;
            break;
        case 3:
            status = "Sin Pago", fill = kRed, font = kWhite;
            break;
        case 4:
            status = "Pagado de más", fill = kRed, font = kWhite;
            break;
        default:
            break;
    }
    // Column L is left out of the cells above because it has its own colours and a full border.
    SetStatementCell(sheet_, r, 12, rt::Variant(std::string(status)), true, "", true, true, true, true, font, fill);
    sheet_.at(r, 12).style.align = 3;
    sumCargo_ += row.Cargo;
    sumAbono_ += row.Abono;
}

void StatementSheet::paymentRow(const model::clsDocument& row) {
    const std::uint32_t r = ++row_;
    running_ += row.Cargo - row.Abono;
    // The mark and the cream fill appear only by document; by date a payment with AltID 0 looks
    // like any other.
    const bool unapplied = byDocument_ && row.AltID == 0;
    const double h = byDocument_ ? row.Cargo - row.Abono : running_;
    auto cell = [&](std::uint32_t c, const rt::Variant& v, const char* format) {
        SetStatementCell(sheet_, r, c, v, false, format, false, false, false, false, -1, -1);
    };
    cell(1, rt::Variant(row.DocumentID), "");
    cell(2, statementDateOf(row.DateDocument), "");
    cell(3, rt::Variant(unapplied ? row.ModuleName + " NO ASOCIADO" : row.ModuleName), "");
    cell(4, rt::Variant(row.FolioPrefix), "");
    cell(5, rt::Variant(row.Folio), "");
    amounts(r, row.Cargo, row.Abono, true, false, -1, -1, false, false);
    cell(8, rt::Variant(h), kStatementAmount);
    cell(9, rt::Variant(row.IntlSymbol), "");
    cell(10, rt::Variant(row.Rate), kStatementAmount);
    cell(11, rt::Variant(std::string()), "");
    cell(12, rt::Variant(std::string()), "");
    // Payments write values only up to L, yet the frame and the fill run through P so that the row
    // matches the width of the document rows.
    sheet_.outline({r, 1, r, kStatementLastColumn});
    sheet_.fill({r, 1, r, kStatementLastColumn}, unapplied ? kCream : kWhite);
    sumCargo_ += row.Cargo;
    sumAbono_ += row.Abono;
}

void StatementSheet::blockEnd() {
    // Opening figures are added here and not in sumCargo_ or sumAbono_, which hold only the rows
    // written. An opening charge of 300, a document of 1000 and a payment of 400 give cargo 1300,
    // abono 400 and balance 900, equal to the last running balance.
    const double cargo = openCargo_ + sumCargo_;
    const double abono = openAbono_ + sumAbono_;
    const double balance = cargo - abono;
    const std::uint32_t t = ++row_;
    SetStatementCell(sheet_, t, 3, rt::Variant(std::string("Total: ")), true, "", true, true, true, true, kWhite,
                     kBlue);
    for (std::uint32_t c : {4u, 5u})
        SetStatementCell(sheet_, t, c, rt::Variant(std::string()), true, "", true, true, true, true, kWhite, kBlue);
    amounts(t, cargo, abono, false, true, kWhite, kBlue, true, false);
    SetStatementCell(sheet_, t, 8, rt::Variant(balance), true, kStatementAmount, true, true, true, true, kWhite, kBlue);
    sheet_.fontSize({t, 1, t, 12}, 13);
    sheet_.merge({t, 3, t, 5}, 4);
    grandCargo_ += cargo;
    grandAbono_ += abono;
    grandBalance_ += balance;
    // Without this reset the next party's total would include this one's rows. The opening figures
    // need none, as blockStart() assigns both.
    sumCargo_ = sumAbono_ = 0;
}

void StatementSheet::grandTotal() {
    // With no rows at all this is row 4, and the totals read 0.
    row_ += 2;
    const std::uint32_t g = row_;
    SetStatementCell(sheet_, g, 3, rt::Variant(std::string("Total General: ")), true, "", true, true, true, true,
                     kWhite, kGrandTotal);
    for (std::uint32_t c : {4u, 5u})
        SetStatementCell(sheet_, g, c, rt::Variant(std::string()), true, "", true, true, true, true, kWhite,
                         kGrandTotal);
    amounts(g, grandCargo_, grandAbono_, false, true, kWhite, kGrandTotal, true, false);
    SetStatementCell(sheet_, g, 8, rt::Variant(grandBalance_), true, kStatementAmount, true, true, true, true, kWhite,
                     kGrandTotal);
    sheet_.fontSize({g, 1, g, 12}, 13);
    sheet_.merge({g, 3, g, 5}, 4);
}

bool StatementSheet::build(model::clsDocuments& Documents, const Progress& progress) {
    header();
    // The pointers are copied into a vector so that the loop can look at the next row by index;
    // the documents themselves are shared, which is how StatusPaidID reaches the caller's rows.
    const std::vector<std::shared_ptr<model::clsDocument>> rows(Documents.begin(), Documents.end());
    const auto count = static_cast<std::int32_t>(rows.size());
    for (std::int32_t i = 1; i <= count; ++i) {
        model::clsDocument& row = *rows[static_cast<std::size_t>(i - 1)];
        if (progress) {
            const std::string text = std::to_string(i) + " de " + std::to_string(count) + ": " + row.OfficialName +
                                     " No." + row.FolioPrefix + row.Folio;
            // Asked before the row is written, so stopping at position 5 leaves rows 1 to 4 on the
            // sheet.
            if (progress(text, i)) return false;
        }
        if (row.OfficialName != party_) blockStart(row);
        // Any other type, INIT included, writes no line of its own; an INIT row matters only when
        // it opens a block.
        if (row.TransactionType == "DETALLE")
            documentRow(row);
        else if (row.TransactionType == "PAGO")
            paymentRow(row);
        // i is 1-based, so rows[i] is the following row, and testing i == count first keeps the
        // index in range. For parties A, A, B the first block closes at i = 2, where rows[2] is B.
        if (i == count || rows[static_cast<std::size_t>(i)]->OfficialName != party_) blockEnd();
    }
    grandTotal();
    sheet_.fitColumns(1, 12);
    sheet_.freezeRows(2);
    return true;
}

}  // namespace finance
