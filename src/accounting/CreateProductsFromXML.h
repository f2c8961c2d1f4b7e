// The products that the lines of a customer invoice read from a CFDi name but the catalogue does
// not hold yet, added to orgProduct (with their unit in the "ProductUnits" catalogue). The lines
// are not linked to them and no document is written.
#pragma once

namespace model {
class clsDocument;
}

namespace accounting {

// With useProductKey every line's ProductKey is first trimmed and cut to 50 characters, on any
// document. Then, only on an invoice (type 5) to a customer (recipient 1), each line without
// product is looked up: by its key among live products (useProductKey with a key), or by its
// description among all products, soft-deleted ones included (with the key flag only those
// without a key); when none is found a product is added (name cut to 255 characters), so later
// lines with the same key or description find it. Every line keeps its ProductID. A failure goes
// to the caller; what was stored before it stays.
void CreateProductsFromXML(model::clsDocument& doc, bool useProductKey);

}  // namespace accounting
