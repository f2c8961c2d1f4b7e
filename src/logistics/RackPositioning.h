// What the rack positioning dialog does with a document's rack rows, without its window: the
// first rows of a document split by pallet, the cells of each grid row read from and written to
// the records, rows added and deleted (a stored row deleted leaves a removal record), products
// typed or chosen by key or name, and the summary per product key of document, rack and
// assigned quantities. The dialog validates nothing: any quantity, sign, product or rack goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logistics/clsDepotRacks.h"
#include "logistics/clsDocumentRacks.h"
#include "model/clsProducts.h"

namespace logistics {

class RackPositioning {
public:
    // The keys of the grid's columns, in display order; each is the name under which the cell is
    // read from and written to a record ("RackTo" names no field: what it holds is not kept).
    static const std::vector<std::string>& columnKeys();
    // 1-based index of a column key in columnKeys(), 0 when none.
    static int columnOf(const std::string& key);

    std::int32_t DocumentID = 0;
    // The document's products with their quantities (negative for goods going out).
    std::shared_ptr<model::clsProducts> Products;
    // The rows edited; built by openRows when the caller gives none.
    std::shared_ptr<clsDocumentRacks> DocumentRacks;
    // Removal records of stored rows deleted; none until the first such deletion.
    std::shared_ptr<clsDocumentRacks> DocumentRacksDelete;
    // The products of Products that have a key (ProductID, ProductName and ProductKey only).
    model::clsProducts ProductKeys;
    // Every rack in use of every depot, by name.
    clsDepotRacks DepotRacks;

    // At opening: fills ProductKeys, loads DepotRacks and, when no rows were given, creates
    // DocumentRacks with the first rows: per product, rows of at most BoxesPerPallet, each with
    // the product's line (AltID), no rack. A quantity not above the pallet, a negative one, or a
    // pallet of 0 or less gives one row with the whole quantity.
    void open();
    void fillProductKeys();
    void buildFirstRows();

    // The cells of row n (1-based), one per column key; empty when there is no such row.
    std::vector<rt::Variant> rowCells(int n) const;
    // Writes the cells (by column key) into the record at n; nothing when there is none.
    void writeRow(int n, const std::vector<rt::Variant>& cells);
    // Appends a record from the cells, stamped with the document, the time and the user.
    void addRow(const std::vector<rt::Variant>& cells);
    // Takes the record at n out; a stored one leaves a removal record in DocumentRacksDelete.
    void deleteRow(int n);

    // What entering a product sets in the row: the ProductID cell and, when known, the key or
    // the name cell.
    struct ProductCells {
        rt::Variant ProductID;
        std::optional<rt::Variant> ProductKey;
        std::optional<rt::Variant> Description;
    };
    // A key (column "ProductKey") or a name (column "Description") typed into a cell: found in
    // the dialog's lists, or else looked up in the product catalogue by its exact text (ProductID
    // 0 when no product has it). Nothing for another column or an empty text.
    std::optional<ProductCells> typed(const std::string& column, const std::string& text) const;
    // A product chosen by its key from the key or the name list.
    std::optional<ProductCells> chosen(const std::string& column, const std::string& productKey) const;

    struct SummaryRow {
        std::string ProductKey;
        double DocumentQuantity = 0;
        double RackQuantity = 0;
        double AssignedQuantity = 0;  // on rows that have a rack position
        std::string Description;
    };
    // Per product key, in the order of Products and then of the rows: the document quantity
    // (entries of one key add up), the quantity on rows and the quantity placed on a rack.
    std::vector<SummaryRow> summary() const;

    // The conditions of goods: (ID as text, Value), by ID.
    static std::vector<std::pair<std::string, std::string>> conditions();
};

// Places and sizes, in twips, of the dialog's controls for an outer window size.
struct RackLayout {
    struct In {
        int width = 0;       // outer width W
        int height = 0;      // outer height H
        int innerWidth = 0;  // the window's inner width
        int gridLeft = 0;
        int gridTop = 0;
        int summaryHeight = 0;
        int otherColumnsWidth = 0;  // the shown columns of the grid but Description
        int okWidth = 0;
        int cancelWidth = 0;
    };
    int bandLeft = 0, bandWidth = 0, bandTop = 0;
    int gridWidth = 0, gridHeight = 0;
    int summaryWidth = 0, summaryTop = 0;
    int descriptionWidth = 0;
    int nameListWidth = 0;  // the product name list, at least 3500
    int buttonsTop = 0, okLeft = 0, cancelLeft = 0;

    static RackLayout of(const In& in);
    // The width of a drop-down list for a column: the column's width in window terms plus 55,
    // at least `least`.
    static int listWidth(int columnWidth, int outerWidth, int innerWidth, int least);
};

}  // namespace logistics
