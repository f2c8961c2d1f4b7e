// The engine's export of the items grid to a workbook (the visible columns' captions and each
// row's values as the grid shows them, read through the grid) for a grid of 5,000 lines, against
// the same cells, already formatted, written by raw libxlsxwriter calls with the same workbook
// options. Both write to a file in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/GridExport.h"
#include "platform/ui/UnboundGrid.h"

namespace {

constexpr int kLines = 5000;

struct Line {
    std::string key, description, unit;
    double quantity, price, total;
};

// A grid of nine visible columns (text, numbers in the grid's number format, a check box) and a
// hidden one, bound to kLines lines.
struct Grid {
    Grid() {
        for (int n = 0; n < kLines; ++n)
            lines.push_back({"P-" + std::to_string(n % 400), "Producto de prueba número " + std::to_string(n), "Pieza",
                             static_cast<double>(n % 9 + 1), 12.5 + n % 300, (n % 9 + 1) * (12.5 + n % 300)});
        grid.addColumn("Clave", "ProductKey");
        grid.addColumn("Descripción", "Description");
        grid.addColumn("Unidad", "Unit");
        for (const char* key : {"Quantity", "UnitPrice", "Total"}) {
            auto& c = grid.addColumn(key, key);
            c.DataType = ui::GridDataType::Number;
            c.Format = "#,##0.00";
        }
        grid.addColumn("Entregar", "MustBeDelivered", ui::GridEditType::CheckBox);
        grid.addColumn("Lote", "Lot");
        grid.addColumn("Renglón", "LineNumber");
        grid.addColumn("Id", "DocumentItemID").setVisible(false);
        QObject::connect(&grid, &ui::UnboundGrid::UnboundRead, [this](int row, ui::GridRowValues& v) {
            const Line& l = lines[static_cast<std::size_t>(row - 1)];
            v.setValue(1, rt::Variant(l.key));
            v.setValue(2, rt::Variant(l.description));
            v.setValue(3, rt::Variant(l.unit));
            v.setValue(4, rt::Variant(l.quantity));
            v.setValue(5, rt::Variant(l.price));
            v.setValue(6, rt::Variant(l.total));
            v.setValue(7, rt::Variant(row % 2 == 0));
            v.setValue(8, rt::Variant("L-" + std::to_string(row % 50)));
            v.setValue(9, rt::Variant(row));
            v.setValue(10, rt::Variant(1000 + row));
        });
        grid.setItemCount(kLines);
    }
    std::vector<Line> lines;
    ui::UnboundGrid grid;
};

std::string benchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".xlsx"))
        .string();
}

void BM_GridExport(benchmark::State& state) {
    Grid g;
    const std::string path = benchPath("grid-export");
    for (auto _ : state) ui::writeGridWorkbook(g.grid, path, "Factura 7");
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_GridExport)->Unit(benchmark::kMillisecond);

void BM_RawLibxlsxwriter(benchmark::State& state) {
    Grid g;
    // The same cells as the export writes, read from the grid once, outside the timing.
    const std::vector<int> visible = g.grid.visibleColumns();
    std::vector<std::vector<std::string>> cells(kLines + 1);
    for (int c : visible) cells[0].push_back(g.grid.columnCaption(c).toStdString());
    for (int r = 1; r <= kLines; ++r)
        for (int c : visible) cells[static_cast<std::size_t>(r)].push_back(g.grid.formattedValue(r, c).toStdString());
    const std::string path = benchPath("raw-xlsx");
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Factura 7");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        for (std::size_t r = 0; r < cells.size(); ++r)
            for (std::size_t c = 0; c < cells[r].size(); ++c)
                if (!cells[r][c].empty())
                    worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                           cells[r][c].c_str(), r == 0 ? bold : nullptr);
        workbook_close(book);
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawLibxlsxwriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
