#include "finance/OpeningBalanceSheets.h"

#include <cmath>
#include <cstdint>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/office/ImportedCell.h"
#include "platform/office/Workbook.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace finance {

namespace {

using office::Workbook;

// Lower case of the ASCII letters, as the sheet names are compared.
std::string sheetKey(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

class OpeningSheetReader {
public:
    OpeningSheetReader(const Workbook::Sheet& sheet, std::uint32_t row) : sheet_(sheet), row_(row) {}

    // The cell as its text; Null for an empty cell.
    rt::Variant text(std::uint32_t col) const {
        const Workbook::Cell& cell = office::importedCell(sheet_, row_, col);
        return cell.empty() ? rt::Variant::null() : rt::Variant(office::cellText(cell));
    }
    double number(std::uint32_t col) const { return office::importedNumber(sheet_, row_, col); }
    // "YYYY-MM-DD". An empty cell is Null after telling the user; a cell that holds something
    // that is no date (a 30th of February, a plain number) stops the import naming the cell, so
    // that no balance is booked on a day the sheet does not give.
    rt::Variant date(std::uint32_t col) const {
        const Workbook::Cell& cell = office::importedCell(sheet_, row_, col);
        double serial = 0;
        if (cell.kind == Workbook::Kind::Date) return rt::Variant(rt::isoDate(cell.number));
        if (cell.kind == Workbook::Kind::Text && rt::parseDate(cell.text, serial) &&
            (cell.text.find('-') != std::string::npos || cell.text.find('/') != std::string::npos))
            return rt::Variant(rt::isoDate(serial));
        if (!cell.empty()) office::refuseImportedCell(sheet_, row_, col, "que no es una fecha");
        model::showInformation("Saldos inciales - " + sheet_.name(), "Fecha inválida '" + office::cellText(cell) + "'");
        return rt::Variant::null();
    }
    // A count's value (count × cost) within the range of an amount; beyond it the cost's cell is
    // refused, naming the count's.
    void valueWithinRange(double count, std::uint32_t countCol, double cost, std::uint32_t costCol) const {
        if (std::fabs(count * cost) > office::kImportedNumberLimit)
            office::refuseImportedCell(sheet_, row_, costCol,
                                       "que por la cantidad de la celda " + office::cellName(row_, countCol) +
                                           " da un importe fuera de rango");
    }

private:
    const Workbook::Sheet& sheet_;
    std::uint32_t row_;
};

// Calls read(row reader) for each data row: from row 2 to the first empty column A.
template <class F>
void eachOpeningRow(const Workbook::Sheet& sheet, F&& read) {
    for (std::uint32_t row = 2; !sheet.cell(row, 1).empty(); ++row) read(OpeningSheetReader(sheet, row));
}

void partyRows(const Workbook::Sheet& sheet, std::vector<OpeningBalanceSheets::Party>& rows) {
    rows.clear();  // a second sheet of the same name takes the place of the first
    eachOpeningRow(sheet, [&](const OpeningSheetReader& r) {
        OpeningBalanceSheets::Party p;
        p.RFC = r.text(1);
        p.RazonSocial = r.text(2);
        p.SinXML = r.number(3);
        p.ConXML = r.number(4);
        p.FechaSaldo = r.date(6);  // column E is never read
        rows.push_back(std::move(p));
    });
}

}  // namespace

bool isOpeningBalanceSheet(const std::string& name) {
    const std::string key = sheetKey(name);
    return key == "proveedores" || key == "clientes" || key == "bancos" || key == "inventarios";
}

OpeningBalanceSheets readOpeningBalanceSheets(const Workbook& book) {
    OpeningBalanceSheets out;
    for (const Workbook::Sheet& sheet : book.sheets) {
        const std::string key = sheetKey(sheet.name());
        if (key == "proveedores") {
            partyRows(sheet, out.suppliers);
        } else if (key == "clientes") {
            partyRows(sheet, out.customers);
        } else if (key == "bancos") {
            out.banks.clear();
            eachOpeningRow(sheet, [&](const OpeningSheetReader& r) {
                OpeningBalanceSheets::Bank b;
                b.NombreCuenta = r.text(1);
                b.NumeroCuenta = r.text(2);
                b.Banco = r.text(3);
                b.Saldo = r.number(4);
                b.FechaSaldo = r.date(5);
                out.banks.push_back(std::move(b));
            });
        } else if (key == "inventarios") {
            out.stock.clear();
            eachOpeningRow(sheet, [&](const OpeningSheetReader& r) {
                OpeningBalanceSheets::Stock s;
                s.Almacen = r.text(1);
                s.ProductID = r.number(2);
                s.Descripcion = r.text(3);
                s.Cantidad = r.number(4);
                s.Costo = r.number(5);
                r.valueWithinRange(s.Cantidad, 4, s.Costo, 5);
                s.FechaSaldo = r.date(6);
                out.stock.push_back(std::move(s));
            });
        }
    }
    return out;
}

void stageOpeningBalances(engine::DataLayer& db, const OpeningBalanceSheets& sheets) {
    db.ExecuteNonQuery("DELETE FROM ImportSaldosInicialesProveedor");
    db.ExecuteNonQuery("DELETE FROM ImportSaldosInicialesCliente");
    db.ExecuteNonQuery("DELETE FROM ImportSaldosInicialesBancos");
    db.ExecuteNonQuery("DELETE FROM ImportSaldosInicialesInventario");
    for (const auto& [table, rows] : {std::pair{"ImportSaldosInicialesProveedor", &sheets.suppliers},
                                      std::pair{"ImportSaldosInicialesCliente", &sheets.customers}})
        for (const OpeningBalanceSheets::Party& p : *rows)
            db.ExecuteNonQuery(std::string("INSERT INTO ") + table +
                                   " (RFC, RazonSocial, SinXML, ConXML, FechaSaldo) VALUES (?, ?, ?, ?, ?)",
                               {p.RFC, p.RazonSocial, rt::Variant(p.SinXML), rt::Variant(p.ConXML), p.FechaSaldo});
    for (const OpeningBalanceSheets::Bank& b : sheets.banks)
        db.ExecuteNonQuery(
            "INSERT INTO ImportSaldosInicialesBancos (NombreCuenta, NumeroCuenta, Banco, Saldo, FechaSaldo) "
            "VALUES (?, ?, ?, ?, ?)",
            {b.NombreCuenta, b.NumeroCuenta, b.Banco, rt::Variant(b.Saldo), b.FechaSaldo});
    for (const OpeningBalanceSheets::Stock& s : sheets.stock)
        db.ExecuteNonQuery(
            "INSERT INTO ImportSaldosInicialesInventario (Almacen, ProductID, Descripcion, Cantidad, Costo, "
            "FechaSaldo) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {s.Almacen, rt::Variant(s.ProductID), s.Descripcion, rt::Variant(s.Cantidad), rt::Variant(s.Costo),
             s.FechaSaldo});
}

}  // namespace finance
