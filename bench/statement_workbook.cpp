// The account statement workbook for 100,000 statement rows (500 customers, each an opening row,
// documents and payments): the rows through the statement sheet model and written once through
// its cache of formats, against the same cells written by raw libxlsxwriter calls with every
// format made in advance. Both write to a file in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <string>

#include "finance/StatementSheet.h"
#include "finance/StatementWorkbook.h"
#include "model/clsDocuments.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPerParty = 200;

std::string statementBenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".xlsx"))
        .string();
}

model::clsDocuments& statementBenchRows() {
    static model::clsDocuments rows = [] {
        model::clsDocuments list;
        for (int n = 0; n < kRows; ++n) {
            std::string key = "ID" + std::to_string(n + 1);
            auto d = list.Add(key);
            const int k = n % kPerParty;
            d->TransactionType = k == 0 ? "INIT" : (k % 3 == 0 ? "PAGO" : "DETALLE");
            d->OfficialName = "Cliente " + std::to_string(n / kPerParty);
            d->DocumentID = n + 1;
            d->DateDocument = rt::Variant::date(46000 + n % 300);
            d->ModuleName = d->TransactionType == "PAGO" ? "Cobro" : "Factura";
            d->FolioPrefix = "F";
            d->Folio = std::to_string(n);
            d->Cargo = d->TransactionType == "PAGO" ? 0 : 100 + n % 900;
            d->Abono = d->TransactionType == "PAGO" ? 50 + n % 400 : 0;
            d->Total = d->Cargo;
            d->Paid = (n % 4) * 25.0;
            d->Balance = d->Total - d->Paid;
            d->Rate = 1;
            d->IntlSymbol = "MXN";
        }
        return list;
    }();
    return rows;
}

void BM_StatementSheetModel(benchmark::State& state) {
    model::clsDocuments& rows = statementBenchRows();
    const std::string path = statementBenchPath("statement-model");
    for (auto _ : state) {
        finance::StatementSheet sheet("Cliente", "Estado de cuenta Cliente: ", false);
        sheet.build(rows);
        finance::StatementWorkbook::save(sheet, path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StatementSheetModel)->Unit(benchmark::kMillisecond);

// The same rows and cells, each cell written once with a format made before the loop.
void BM_StatementRawLibxlsxwriter(benchmark::State& state) {
    model::clsDocuments& rows = statementBenchRows();
    const std::string path = statementBenchPath("statement-raw");
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Estado de cuenta");
        auto make = [book](bool bold, const char* numberFormat, std::uint32_t fill) {
            lxw_format* f = workbook_add_format(book);
            if (bold) format_set_bold(f);
            if (numberFormat) format_set_num_format(f, numberFormat);
            format_set_top(f, LXW_BORDER_THIN);
            format_set_bottom(f, LXW_BORDER_THIN);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, fill);
            return f;
        };
        lxw_format* docText = make(true, nullptr, 0xDDEBF7);
        lxw_format* docAmount = make(true, "#,##0.00", 0xDDEBF7);
        lxw_format* docDate = make(true, "dd-mmm-yy", 0xDDEBF7);
        lxw_format* status = make(true, nullptr, 0x70AD47);
        lxw_format* payText = make(false, nullptr, 0xFFFFFF);
        lxw_format* payAmount = make(false, "#,##0.00", 0xFFFFFF);
        lxw_format* payDate = make(false, "dd-mmm-yy", 0xFFFFFF);
        lxw_format* band = make(true, nullptr, 0xF2F2F2);
        lxw_format* opening = make(true, "#,##0.00", 0x5B9BD5);
        worksheet_merge_range(sheet, 0, 0, 0, 15, "Estado de cuenta Cliente: ", band);
        worksheet_freeze_panes(sheet, 2, 0);
        lxw_row_t r = 2;
        std::string party;
        double running = 0;
        for (const auto& d : rows) {
            if (d->OfficialName != party) {
                if (!party.empty()) {
                    for (lxw_col_t c = 5; c <= 7; ++c) worksheet_write_number(sheet, ++r, c, running, opening);
                    ++r;
                }
                party = d->OfficialName;
                worksheet_write_string(sheet, ++r, 0, "Cliente:", band);
                worksheet_write_string(sheet, r, 2, party.c_str(), band);
                worksheet_write_string(sheet, ++r, 2, "Saldo Inicial:", band);
                running = d->Cargo - d->Abono;
                for (lxw_col_t c = 5; c <= 7; ++c) worksheet_write_number(sheet, r, c, running, opening);
            }
            if (d->TransactionType == "INIT") continue;
            running += d->Cargo - d->Abono;
            const bool doc = d->TransactionType == "DETALLE";
            lxw_format* text = doc ? docText : payText;
            lxw_format* amount = doc ? docAmount : payAmount;
            worksheet_write_number(sheet, ++r, 0, d->DocumentID, text);
            worksheet_write_number(sheet, r, 1, rt::CDate(d->DateDocument), doc ? docDate : payDate);
            worksheet_write_string(sheet, r, 2, d->ModuleName.c_str(), text);
            worksheet_write_string(sheet, r, 3, d->FolioPrefix.c_str(), text);
            worksheet_write_string(sheet, r, 4, d->Folio.c_str(), text);
            worksheet_write_number(sheet, r, doc ? 5 : 6, doc ? d->Cargo : d->Abono, amount);
            worksheet_write_number(sheet, r, 7, running, amount);
            worksheet_write_string(sheet, r, 8, "MXN", text);
            worksheet_write_number(sheet, r, 9, d->Rate, amount);
            if (!doc) continue;
            worksheet_write_number(sheet, r, 10, rt::CDate(d->DateDocument), docDate);
            worksheet_write_string(sheet, r, 11, "Parcial", status);
            worksheet_write_number(sheet, r, 12, d->Total, amount);
            worksheet_write_number(sheet, r, 13, d->Paid, amount);
            worksheet_write_number(sheet, r, 14, d->Balance, amount);
            worksheet_write_string(sheet, r, 15, "MXN", text);
        }
        workbook_close(book);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_StatementRawLibxlsxwriter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
