// What the product-assignment dialog of the received-XML import does, without Qt: one row per
// distinct product missing from the lines of the supplier documents read from XML, the
// association of an existing product with a row, the creation of one product or of all, and the
// assignment of a product to the first matching line of every served document and to the
// matching concepts of the SAT register. The lines are changed in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class clsDocument;
class clsDocumentItem;
class clsDocuments;
}  // namespace model

namespace registration {

struct ProductRow {
    std::string key;      // "Doc" + document key + "-Item" + line key (with product keys) or description
    std::string text;     // the line's product key (with product keys) or description
    std::string second;   // the description (with product keys), else empty
    std::string tooltip;  // the description
};

class ProductAsignment {
public:
    ProductAsignment(model::clsDocuments& Documents, bool TomarEncuentaClave);

    // Forms the rows, in document and line order.
    void Load();
    const std::vector<ProductRow>& rows() const noexcept { return rows_; }

    // The line a row stands for (null when none), remembering its document's currency.
    std::shared_ptr<model::clsDocumentItem> FindItemByListKey(const std::string& key);
    // Gives ProductID to the first line without product of every served document with the
    // description (and, with product keys, the key), and to the register's concepts alike.
    void AssignProductToItems(std::int32_t ProductID, const std::string& Description, const std::string& Key);

    // "Asociar producto existente": the chosen product for row `index`; the row leaves the list.
    void AssociateExisting(std::size_t index, std::int32_t ProductID);
    // "Nuevo producto": the row's line renamed to key and name, its product found or created;
    // the row leaves the list.
    void NewProduct(std::size_t index, const std::string& ProductKey, const std::string& ProductName);
    // "Crear todos los productos": every row's product found or created; gives the number of
    // rows there were and empties the list.
    std::size_t CreateAll();

    // The catalogue product with this key (Null key when empty) and name, restored when it was
    // deleted; 0 when there is none.
    static std::int32_t FindExistingProduct(const std::string& Key, const std::string& Description);

private:
    bool served(const model::clsDocument& doc) const;
    std::string rowKeyOf(const model::clsDocument& doc, const model::clsDocumentItem& line) const;
    std::int32_t StoreNewProduct(const model::clsDocumentItem& line, bool withKey);
    // The line's product: the existing one (only this line gets it) or a new one given to the
    // matching lines.
    void findOrCreate(model::clsDocumentItem& line, bool withKey);

    model::clsDocuments& documents_;
    bool byKey_;
    std::vector<ProductRow> rows_;
    std::int32_t currency_ = 0;
};

}  // namespace registration
