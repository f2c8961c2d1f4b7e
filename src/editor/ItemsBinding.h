// The items grid's rows as the editor's lines. The grid holds no line data: it reads each cell
// from the lines through this class (its row source), row i showing line i of DocumentItems (by
// position, never by key), and an edited cell is stored into its line at once. Added and deleted
// rows reach the lines through this class too; removed saved lines leave a stub for the save,
// and their serial numbers and lots are marked deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/GridRowSource.h"
#include "runtime/Variant.h"

namespace model {
class clsDocumentItem;
class clsDocumentItems;
}  // namespace model
namespace logistics {
class clsLots;
class clsSerialNumbers;
}  // namespace logistics

namespace editor {

class ItemsBinding : public ui::GridRowSource {
public:
    // Column keys by grid column index (keys[0] is column 1) and the caption a message names.
    struct Columns {
        std::vector<std::string> keys;
        std::function<std::string(const std::string& key)> caption;
    };

    ItemsBinding();

    // The current lines and the stubs of saved lines removed since the load; created on first
    // use and kept for the editor's life.
    model::clsDocumentItems& DocumentItems();
    model::clsDocumentItems& DocumentItemsDelete();
    std::shared_ptr<model::clsDocumentItems> sharedItems() {
        DocumentItems();
        return items_;
    }

    // The document's serial numbers and lot assignments (either may be absent).
    std::shared_ptr<logistics::clsSerialNumbers> SerialNumbers;
    std::shared_ptr<logistics::clsLots> Lots;
    // The lots the Lot cell offers for the current row's product: a list of its own, so that the
    // document's lot assignments never take them in.
    std::shared_ptr<logistics::clsLots> AvailableLots;

    // The line of a row (1-based); nullptr when there is none.
    std::shared_ptr<model::clsDocumentItem> line(int row) const;
    int count() const;

    // The row count the grid takes; every line with a product takes its Quantity as QuantityInit.
    int bind();
    // Stores an edited row into its line (marked dirty): a percentage typed with "%" is divided
    // by 100, DocumentItemID is never written. A value a cell cannot hold (not a number, out of
    // range, more digits than a number keeps) is refused: the line keeps its value and the
    // message is returned. Nothing for a row without a line. The line's amounts (Total,
    // TotalCost) are the cell rule's and the totals calculator's, never written here.
    std::vector<std::string> writeRow(int row, const Columns& columns, const std::vector<rt::Variant>& values);

    // The grid's cells, as its row source: a cell reads its line's value under the column's key
    // (Empty for a row without a line or a column without a key); a stored cell follows
    // writeRow's rules for that one column, a refusal going to Refused (with Caption naming the
    // column in it).
    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;
    std::function<void(const std::vector<std::string>& messages)> Refused;
    std::function<std::string(const std::string& key)> Caption;
    // Appends a new line under the next free "ID-n" key with DocumentItemID -n and stores the
    // row into it; values[DocumentItemID] gets the new id. Refused cells as in writeRow.
    std::vector<std::string> addRow(const Columns& columns, std::vector<rt::Variant>& values);
    // Removes the line of a row. A saved line (id above 0) leaves a stub (key, DocumentItemID,
    // DeletedOn, DeletedBy) in DocumentItemsDelete; with useSerials/useLots the serial numbers
    // and lots of the line are marked deleted. Returns false (nothing removed) when the stub
    // could not be made; `failure` then holds the reason.
    bool deleteRow(int row, std::int32_t userID, bool useSerials, bool useLots, std::string& failure);
    // Refills AvailableLots with the product's lots in stock (empty for a product of 0).
    void loadAvailableLots(std::int32_t productID);
    // Empties the lines and the stubs.
    void clear();

    // The stubs' list, shared; and other lists taken as the current lines or the stubs (the
    // quotation plug-in hands back lists of its own). A null list is taken as an empty one.
    std::shared_ptr<model::clsDocumentItems> sharedDeleted() {
        DocumentItemsDelete();
        return deleted_;
    }
    void setItems(std::shared_ptr<model::clsDocumentItems> items) { items_ = std::move(items); }
    void setDeleted(std::shared_ptr<model::clsDocumentItems> deleted) { deleted_ = std::move(deleted); }

private:
    std::vector<std::string> store(model::clsDocumentItem& line, const Columns& columns,
                                   const std::vector<rt::Variant>& values, bool skipID);

    std::shared_ptr<model::clsDocumentItems> items_;
    std::shared_ptr<model::clsDocumentItems> deleted_;
};

// The value a percentage cell stores: text with "%" loses its last character and is divided by
// 100 ("16%" -> 0.16); any other value is stored unchanged ("16" stays 16).
rt::Variant percentageCell(const rt::Variant& value);
// The warning of a transfer that moves more than the depot holds ("" when it does not):
// quantity above 0 and above what is present.
std::string transferStockWarning(double present, double quantity);

// Whether typed text can be stored in a numeric column: a whole number text, finite, with no
// more than 15 significant digits. Values that are not text always pass.
bool acceptableNumberText(const rt::Variant& value);

}  // namespace editor
