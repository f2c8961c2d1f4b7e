// The opening-balance workbook read into rows, and the rows staged in the four staging tables.
// Sheets "Proveedores", "Clientes", "Bancos" and "Inventarios" are found by their lower-case
// name (a name with a blank around it is another sheet); row 1 is the header and the data end
// before the first row whose column A is empty. Text columns keep what the cell shows, number
// columns read a number (an empty cell 0; a text that is no number stops the reading), date
// columns keep "YYYY-MM-DD" (an invalid date is told to the user under "Saldos inciales - "
// and the sheet's name, and the row kept without date).
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}
namespace office {
class Workbook;
}

namespace finance {

struct OpeningBalanceSheets {
    struct Party {
        rt::Variant RFC, RazonSocial;  // text, or Null for an empty cell
        double SinXML = 0, ConXML = 0;
        rt::Variant FechaSaldo;  // "YYYY-MM-DD", or Null
    };
    struct Bank {
        rt::Variant NombreCuenta, NumeroCuenta, Banco;
        double Saldo = 0;
        rt::Variant FechaSaldo;
    };
    struct Stock {
        rt::Variant Almacen;
        double ProductID = 0;
        rt::Variant Descripcion;
        double Cantidad = 0, Costo = 0;
        rt::Variant FechaSaldo;
    };
    std::vector<Party> suppliers, customers;
    std::vector<Bank> banks;
    std::vector<Stock> stock;
};

// Whether a sheet of this name is one of the four read (the others are not parsed).
bool isOpeningBalanceSheet(const std::string& name);

// Reads the four sheets of the workbook. Raises 13 naming the cell (ImportedCell.h) when a cell
// read holds an error value or a formula without its result, or a number column a text that is
// no number or a number out of range: nothing of the workbook is then staged.
OpeningBalanceSheets readOpeningBalanceSheets(const office::Workbook& book);

// Empties the four staging tables and writes the rows, in sheet order.
void stageOpeningBalances(engine::DataLayer& db, const OpeningBalanceSheets& sheets);

}  // namespace finance
