-- Price list entries: a price and a discount per product and price list, by quantity from
-- FromQuantity up; the rows of price list 0 are the product's quantity prices. A customer's
-- price list is orgCustomer.PriceListID.
CREATE TABLE IF NOT EXISTS orgPriceListItem (
    PriceListItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    PriceListID INTEGER NOT NULL DEFAULT 0,
    ProductID INTEGER NOT NULL,
    FromQuantity REAL DEFAULT 0,
    Price REAL DEFAULT 0,
    Discount REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS orgPriceListItem_Product ON orgPriceListItem (ProductID, PriceListID, FromQuantity);
ALTER TABLE orgCustomer ADD COLUMN PriceListID INTEGER DEFAULT 0;
