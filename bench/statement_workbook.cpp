// The account statement workbook for 100,000 statement rows (500 customers, each an opening row,
// documents and payments): the rows through the statement sheet model and written once through
// its cache of formats, against the same cells written by raw libxlsxwriter calls with every
// format made in advance. Both write to a file in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "finance/StatementSheet.h"
#include "finance/StatementWorkbook.h"
#include "model/clsDocuments.h"

namespace {

// The row count is a whole multiple of kPerParty, so 100000 / 200 gives 500 full customers and the
// last one is not cut short.
constexpr int kRows = 100000;
// Of each customer's 200 rows, position 0 is the opening row, the 66 positions 3, 6, ... 198 are
// payments and the other 133 are documents.
constexpr int kPerParty = 200;

// The process id in the name keeps two runs at the same time from writing to the same file.
std::string statementBenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".xlsx"))
        .string();
}

// Built on the first call and kept for the life of the process. Both benchmarks ask for it before
// their timed loop, so building the rows is not measured and both sides write the same data.
model::clsDocuments& statementBenchRows() {
    static model::clsDocuments rows = [] {
        model::clsDocuments list;
        for (int n = 0; n < kRows; ++n) {
            std::string key = "ID" + std::to_string(n + 1);
            auto d = list.Add(key);
            // Position of the row within its customer: 0 for n = 200, 3 for n = 203.
            const int k = n % kPerParty;
            d->TransactionType = k == 0 ? "INIT" : (k % 3 == 0 ? "PAGO" : "DETALLE");
            // Integer division gives 200 neighbouring rows the same name. statementRawWrite opens
            // a new block whenever the name changes, so a customer's rows have to stay together.
            d->OfficialName = "Cliente " + std::to_string(n / kPerParty);
            d->DocumentID = n + 1;
            d->DateDocument = rt::Variant::date(46000 + n % 300);
            d->ModuleName = d->TransactionType == "PAGO" ? "Cobro" : "Factura";
            d->FolioPrefix = "F";
            d->Folio = std::to_string(n);
            // The opening row gets a charge too, which becomes the opening balance: 100 for n = 0,
            // 300 for n = 200. Payments get 0 here and their amount in Abono.
            d->Cargo = d->TransactionType == "PAGO" ? 0 : 100 + n % 900;
            d->Abono = d->TransactionType == "PAGO" ? 50 + n % 400 : 0;
            d->Total = d->Cargo;
            // Cycles through 0, 25, 50 and 75. Document totals start at 100, so every document
            // keeps an open balance: n = 1 has a total of 101, 25 paid and 76 left.
            d->Paid = (n % 4) * 25.0;
            // Needs Total and Paid set above; Total in turn copies Cargo.
            d->Balance = d->Total - d->Paid;
            d->Rate = 1;
            d->IntlSymbol = "MXN";
        }
        return list;
    }();
    return rows;
}

// One run of each side is a function of its own, so an instruction count can take the run alone.
[[gnu::noinline]] void statementModelWrite(model::clsDocuments& rows, const std::string& path) {
    // A new sheet for each run, so building the model from the rows is timed together with the
    // save.
    finance::StatementSheet sheet("Cliente", "Estado de cuenta Cliente: ", false);
    sheet.build(rows);
    finance::StatementWorkbook::save(sheet, path);
}

void BM_StatementSheetModel(benchmark::State& state) {
    model::clsDocuments& rows = statementBenchRows();
    const std::string path = statementBenchPath("statement-model");
    for (auto _ : state) statementModelWrite(rows, path);
    // Setting the variable to any value, even an empty one, keeps the file of the last iteration.
    if (!std::getenv("STATEMENT_BENCH_KEEP")) std::filesystem::remove(path);
}
BENCHMARK(BM_StatementSheetModel)->Unit(benchmark::kMillisecond);

// A colour value as the suite keeps it (red + 256 x green + 65536 x blue) as RGB.
std::uint32_t statementRawRgb(std::uint32_t bgr) {
    // Swaps the lowest and the third byte and leaves green in place: 255 (red) becomes 0xFF0000,
    // and 10040115 (0x993333) becomes 0x333399.
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// One format of the raw side, made before the rows are written.
struct StatementRawStyle {
    // The formats below are made with designated initializers, which must follow the order of
    // declaration, so moving a field here breaks those calls.
    bool bold = false;
    // Null leaves the number format of the workbook's default.
    const char* numberFormat = nullptr;
    bool left = false, top = false, right = false, bottom = false;
    // Signed so that -1 can mean "not set"; 0 is a real colour (black) and is applied.
    std::int32_t font = -1, fill = -1;
    double size = 0;
    std::uint8_t align = 0;
};

// Sets only what the style asks for and leaves the rest at the library's defaults. The format
// belongs to the workbook, which frees it in workbook_close, so callers must not free it or use it
// after that.
lxw_format* statementRawFormat(lxw_workbook* book, const StatementRawStyle& s) {
    lxw_format* f = workbook_add_format(book);
    if (s.bold) format_set_bold(f);
    if (s.numberFormat) format_set_num_format(f, s.numberFormat);
    if (s.left) format_set_left(f, LXW_BORDER_THIN);
    if (s.top) format_set_top(f, LXW_BORDER_THIN);
    if (s.right) format_set_right(f, LXW_BORDER_THIN);
    if (s.bottom) format_set_bottom(f, LXW_BORDER_THIN);
    if (s.font >= 0) format_set_font_color(f, statementRawRgb(static_cast<std::uint32_t>(s.font)));
    if (s.fill >= 0) {
        // A background colour shows only with a pattern; solid gives a plain fill.
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, statementRawRgb(static_cast<std::uint32_t>(s.fill)));
    }
    if (s.size > 0) format_set_font_size(f, s.size);
    if (s.align) format_set_align(f, s.align);
    return f;
}

// The column widths of A to L as the statement fits them to this data set, found by one pass
// before the timed loop (a hand-written writer would know them, like its formats).
std::vector<double> statementRawWidths() {
    finance::StatementSheet sheet("Cliente", "Estado de cuenta Cliente: ", false);
    sheet.build(statementBenchRows());
    std::vector<double> widths;
    // The column number is dropped and the position in the vector takes its place:
    // statementRawWrite puts widths[c] on column c. That holds as long as the pairs come in column
    // order from A without a gap.
    for (const auto& [col, width] : sheet.sheet().columnWidths()) widths.push_back(width);
    return widths;
}

// The same workbook by raw calls: every cell the statement writes (blank styled cells of fills
// and outlines included), every format made before the rows, the same merges, widths and
// frozen rows.
[[gnu::noinline]] void statementRawWrite(model::clsDocuments& rows, const std::vector<double>& widths,
                                         const std::string& path) {
    // Colours in the suite's byte order, turned round by statementRawFormat. They are signed to
    // fit the font and fill fields, where a negative value means none.
    constexpr std::int32_t white = 16777215, header = 10040115, band = 15921906, blue = 13998939, docFill = 16247773,
                           green = 4697456, orange = 3243501, red = 255, grand = 12874308;
    const char* amount = "#,##0.00";
    const char* date = "dd-mmm-yy";
    lxw_workbook_options options{};
    // Only the current row is held in memory, and it is flushed when a later row is begun. Rows
    // must therefore be written from top to bottom; within the current row, cells can come in any
    // order and be written over, which the merges below rely on.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Estado de cuenta");
    auto make = [book](const StatementRawStyle& s) { return statementRawFormat(book, s); };
    lxw_format* title = make({.bold = true, .align = LXW_ALIGN_CENTER});
    lxw_format* centred = make({.align = LXW_ALIGN_CENTER});
    lxw_format* caption1 = make({.bold = true, .font = white, .fill = header});
    lxw_format* caption =
        make({.bold = true, .left = true, .top = true, .right = true, .bottom = true, .font = white, .fill = header});
    // The customer's heading takes two rows with one outline around both: the head formats carry
    // the top edge, the open formats the bottom edge, the A formats the left and the P formats the
    // right.
    lxw_format* headA = make({.bold = true, .left = true, .top = true, .fill = band, .size = 14});
    lxw_format* headMid = make({.top = true, .fill = band, .size = 14});
    lxw_format* headC = make({.bold = true, .top = true, .fill = band, .size = 14});
    lxw_format* headP = make({.top = true, .right = true, .fill = band, .size = 14});
    lxw_format* openA = make({.left = true, .bottom = true, .fill = band});
    lxw_format* openMid = make({.bottom = true, .fill = band});
    lxw_format* openC = make({.bold = true, .bottom = true, .fill = band});
    lxw_format* openP = make({.right = true, .bottom = true, .fill = band});
    lxw_format* openAmount = make({.bold = true,
                                   .numberFormat = amount,
                                   .left = true,
                                   .top = true,
                                   .right = true,
                                   .bottom = true,
                                   .font = white,
                                   .fill = blue});
    // A document row is outlined as one strip: only column A has a left edge and only column P a
    // right one. The payment formats below follow the same pattern.
    lxw_format* docA = make({.bold = true, .left = true, .top = true, .bottom = true, .fill = docFill});
    lxw_format* docDate = make({.bold = true, .numberFormat = date, .top = true, .bottom = true, .fill = docFill});
    lxw_format* docText = make({.bold = true, .top = true, .bottom = true, .fill = docFill});
    lxw_format* docAmount = make({.bold = true, .numberFormat = amount, .top = true, .bottom = true, .fill = docFill});
    lxw_format* docP = make({.bold = true, .top = true, .right = true, .bottom = true, .fill = docFill});
    // Indexed by the result of paymentStatus, in step with statusText, so both need an entry for
    // each status at the same position. Entry 0 pairs a null format with an empty text, for which
    // libxlsxwriter writes no cell.
    lxw_format* statusFormat[5] = {
        nullptr,
        make({.bold = true, .left = true, .top = true, .right = true, .bottom = true, .fill = green, .align = 2}),
        make({.bold = true, .left = true, .top = true, .right = true, .bottom = true, .fill = orange, .align = 2}),
        make({.bold = true,
              .left = true,
              .top = true,
              .right = true,
              .bottom = true,
              .font = white,
              .fill = red,
              .align = 2}),
        make({.bold = true,
              .left = true,
              .top = true,
              .right = true,
              .bottom = true,
              .font = white,
              .fill = red,
              .align = 2})};
    static const char* const statusText[5] = {"", "Pagado", "Parcial", "Sin Pago", "Pagado de más"};
    lxw_format* payA = make({.left = true, .top = true, .bottom = true, .fill = white});
    lxw_format* payDate = make({.numberFormat = date, .top = true, .bottom = true, .fill = white});
    lxw_format* payText = make({.top = true, .bottom = true, .fill = white});
    lxw_format* payAmount = make({.numberFormat = amount, .top = true, .bottom = true, .fill = white});
    lxw_format* payP = make({.top = true, .right = true, .bottom = true, .fill = white});
    lxw_format* size13 = make({.size = 13});
    // Makes the text format and the amount format of a total row for one fill; called once for the
    // customer totals and once for the grand total.
    auto totalFormats = [&](std::int32_t fill) {
        return std::pair{make({.bold = true,
                               .left = true,
                               .top = true,
                               .right = true,
                               .bottom = true,
                               .font = white,
                               .fill = fill,
                               .size = 13,
                               .align = LXW_ALIGN_RIGHT}),
                         make({.bold = true,
                               .numberFormat = amount,
                               .left = true,
                               .top = true,
                               .right = true,
                               .bottom = true,
                               .font = white,
                               .fill = fill,
                               .size = 13})};
    };
    const auto [totalText, totalAmount] = totalFormats(blue);
    const auto [grandText, grandAmount] = totalFormats(grand);

    for (lxw_col_t c = 0; c < widths.size(); ++c) worksheet_set_column(sheet, c, c, widths[c], nullptr);
    // Keeps the title row and the caption row in view while scrolling.
    worksheet_freeze_panes(sheet, 2, 0);
    // The merge fills its whole range with the title format. The text then goes into the first
    // cell, and the loop after it puts the centred format on the other 15 cells, all while row 0
    // is still the current row.
    worksheet_merge_range(sheet, 0, 0, 0, 15, "", title);
    worksheet_write_string(sheet, 0, 0, "Estado de cuenta Cliente: ", title);
    for (lxw_col_t c = 1; c <= 15; ++c) worksheet_write_blank(sheet, 0, c, centred);
    static const char* const captions[] = {"ID",         "Fecha",       "Tipo Document", "Serie", "Folio", "Cargos",
                                           "Abonos",     "Saldo Total", "Divisa",        "T.C.",  "Vence", "Estado",
                                           "Total Doc.", "Aplicado",    "Saldo Doc.",    "Divisa"};
    // Column A's caption has no borders, the other fifteen have all four.
    for (lxw_col_t c = 0; c <= 15; ++c) worksheet_write_string(sheet, 1, c, captions[c], c ? caption : caption1);

    // A number, or a blank cell for 0.
    auto amountOrBlank = [sheet](lxw_row_t r, lxw_col_t c, double v, lxw_format* f) {
        // An exact comparison is enough, as the amounts are set to 0 and not computed. With this
        // data each document row leaves Abono blank and each payment row leaves Cargo blank, while
        // the opening and total rows print their zeros.
        if (v == 0)
            worksheet_write_blank(sheet, r, c, f);
        else
            worksheet_write_number(sheet, r, c, v, f);
    };
    // Writes columns A to L of row t, with the text merged over C to E. Row t must lie below all
    // rows written so far, since earlier ones are already flushed.
    auto total = [&](lxw_row_t t, const char* text, double cargo, double abono, double balance, lxw_format* textFormat,
                     lxw_format* amountFormat) {
        worksheet_write_blank(sheet, t, 0, size13);
        worksheet_write_blank(sheet, t, 1, size13);
        worksheet_merge_range(sheet, t, 2, t, 4, "", textFormat);
        worksheet_write_string(sheet, t, 2, text, textFormat);
        worksheet_write_blank(sheet, t, 3, textFormat);
        worksheet_write_blank(sheet, t, 4, textFormat);
        worksheet_write_number(sheet, t, 5, cargo, amountFormat);
        worksheet_write_number(sheet, t, 6, abono, amountFormat);
        worksheet_write_number(sheet, t, 7, balance, amountFormat);
        for (lxw_col_t c = 8; c <= 11; ++c) worksheet_write_blank(sheet, t, c, size13);
    };

    // Starts at the caption row. The first customer's heading lands on 3, the opening balance on
    // 4, the 199 documents and payments on 5 to 203 and the total on 204; the next heading is on
    // 206.
    lxw_row_t r = 1;  // the last row written, zero-based
    // Empty at the start, so the first customer's name differs from it and opens the first block.
    std::string party;
    // running and the two open amounts are set anew in each heading, the two sums are cleared
    // after each customer's total, and the grand figures below add up over the whole workbook.
    double running = 0, openCargo = 0, openAbono = 0, sumCargo = 0, sumAbono = 0;
    double grandCargo = 0, grandAbono = 0, grandBalance = 0;
    const auto count = static_cast<std::size_t>(rows.Count());
    std::size_t i = 0;
    for (auto it = rows.begin(); it != rows.end(); ++it, ++i) {
        const model::clsDocument& d = **it;
        if (d.OfficialName != party) {
            party = d.OfficialName;
            // Leaves one blank row above the heading.
            r += 2;
            worksheet_write_string(sheet, r, 0, "Cliente:", headA);
            worksheet_write_blank(sheet, r, 1, headMid);
            worksheet_write_string(sheet, r, 2, party.c_str(), headC);
            for (lxw_col_t c = 3; c <= 14; ++c) worksheet_write_blank(sheet, r, c, headMid);
            worksheet_write_blank(sheet, r, 15, headP);
            ++r;
            // An opening row counts only as the first row of its customer; without one the block
            // opens at 0. It gets no line of its own below, as neither of the two branches takes
            // INIT.
            const bool init = d.TransactionType == "INIT";
            openCargo = init ? d.Cargo : 0;
            openAbono = init ? d.Abono : 0;
            // The balance carried down the block. For the first customer it opens at 100, goes to
            // 201 and 303 with charges of 101 and 102, and falls to 250 with the payment of 53.
            running = openCargo - openAbono;
            worksheet_write_blank(sheet, r, 0, openA);
            worksheet_write_blank(sheet, r, 1, openMid);
            worksheet_write_string(sheet, r, 2, "Saldo Inicial:", openC);
            worksheet_write_blank(sheet, r, 3, openMid);
            worksheet_write_blank(sheet, r, 4, openMid);
            worksheet_write_number(sheet, r, 5, openCargo, openAmount);
            worksheet_write_number(sheet, r, 6, openAbono, openAmount);
            worksheet_write_number(sheet, r, 7, running, openAmount);
            for (lxw_col_t c = 8; c <= 14; ++c) worksheet_write_blank(sheet, r, c, openMid);
            worksheet_write_blank(sheet, r, 15, openP);
        }
        // Drops any time of day, leaving the whole day number that the date format shows.
        const double serial = std::floor(rt::CDate(d.DateDocument));
        if (d.TransactionType == "DETALLE") {
            running += d.Cargo - d.Abono;
            // Uses the statement's own rule, so the status text and colour cannot drift apart from
            // the model's side.
            const std::int16_t status = finance::StatementSheet::paymentStatus(d.Total, d.Paid, d.Balance);
            ++r;
            worksheet_write_number(sheet, r, 0, d.DocumentID, docA);
            worksheet_write_number(sheet, r, 1, serial, docDate);
            worksheet_write_string(sheet, r, 2, d.ModuleName.c_str(), docText);
            worksheet_write_string(sheet, r, 3, d.FolioPrefix.c_str(), docText);
            worksheet_write_string(sheet, r, 4, d.Folio.c_str(), docText);
            amountOrBlank(r, 5, d.Cargo, docAmount);
            amountOrBlank(r, 6, d.Abono, docAmount);
            worksheet_write_number(sheet, r, 7, running, docAmount);
            worksheet_write_string(sheet, r, 8, "MXN", docText);
            worksheet_write_number(sheet, r, 9, d.Rate, docAmount);
            worksheet_write_number(sheet, r, 10, serial, docDate);
            worksheet_write_string(sheet, r, 11, statusText[status], statusFormat[status]);
            worksheet_write_number(sheet, r, 12, d.Total, docAmount);
            worksheet_write_number(sheet, r, 13, d.Paid, docAmount);
            worksheet_write_number(sheet, r, 14, d.Balance, docAmount);
            worksheet_write_string(sheet, r, 15, d.IntlSymbol.c_str(), docP);
            sumCargo += d.Cargo;
            sumAbono += d.Abono;
        } else if (d.TransactionType == "PAGO") {
            running += d.Cargo - d.Abono;
            ++r;
            worksheet_write_number(sheet, r, 0, d.DocumentID, payA);
            worksheet_write_number(sheet, r, 1, serial, payDate);
            worksheet_write_string(sheet, r, 2, d.ModuleName.c_str(), payText);
            worksheet_write_string(sheet, r, 3, d.FolioPrefix.c_str(), payText);
            worksheet_write_string(sheet, r, 4, d.Folio.c_str(), payText);
            amountOrBlank(r, 5, d.Cargo, payAmount);
            amountOrBlank(r, 6, d.Abono, payAmount);
            worksheet_write_number(sheet, r, 7, running, payAmount);
            worksheet_write_string(sheet, r, 8, d.IntlSymbol.c_str(), payText);
            worksheet_write_number(sheet, r, 9, d.Rate, payAmount);
            // Payments have no due date, status or document amounts; the styled blanks carry the
            // fill and the outline on to column P.
            for (lxw_col_t c = 10; c <= 14; ++c) worksheet_write_blank(sheet, r, c, payText);
            worksheet_write_blank(sheet, r, 15, payP);
            sumCargo += d.Cargo;
            sumAbono += d.Abono;
        }
        auto next = std::next(it);
        // On the last row next is the end iterator and must not be read; the count test comes
        // first and stops the second test from running.
        if (i + 1 == count || (*next)->OfficialName != party) {
            const double cargo = openCargo + sumCargo, abono = openAbono + sumAbono;
            // The block closes right after its last row. The balance from the sums equals the
            // running balance shown on that row.
            total(++r, "Total: ", cargo, abono, cargo - abono, totalText, totalAmount);
            grandCargo += cargo;
            grandAbono += abono;
            grandBalance += cargo - abono;
            // The opening amounts need no clearing here, as the next heading sets them.
            sumCargo = sumAbono = 0;
        }
    }
    // One blank row between the last customer's total and the grand total.
    r += 2;
    total(r, "Total General: ", grandCargo, grandAbono, grandBalance, grandText, grandAmount);
    // Assembles and compresses the file, then frees the workbook with its sheet and formats, so
    // this cost is part of each timed run.
    workbook_close(book);
}

void BM_StatementRawLibxlsxwriter(benchmark::State& state) {
    model::clsDocuments& rows = statementBenchRows();
    // Taken before the loop, so the pass through the model that finds the widths is not charged to
    // the raw side.
    const std::vector<double> widths = statementRawWidths();
    const std::string path = statementBenchPath("statement-raw");
    for (auto _ : state) statementRawWrite(rows, widths, path);
    if (!std::getenv("STATEMENT_BENCH_KEEP")) std::filesystem::remove(path);
}
BENCHMARK(BM_StatementRawLibxlsxwriter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
