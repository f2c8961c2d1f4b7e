-- Lots and serial numbers in stock, from the signed movement rows of document lines (positive
-- into a depot, negative out of it). Rows soft-deleted or cancelled do not count.

-- Net quantity of each lot and expiry of a product per depot, with the product's name, key and
-- unit. A lot that left a depot entirely sums to 0 there; readers filter the quantity they want.
CREATE VIEW vwQTVProductLotTotal AS
SELECT l.ProductID, p.ProductName, p.ProductKey, l.DepotID, l.Lot, l.ExpirationDate,
       SUM(IFNULL(l.Quantity, 0)) AS Quantity, p.Unit
FROM docDocumentLot AS l
INNER JOIN orgProduct AS p ON p.ProductID = l.ProductID
WHERE l.DeletedOn IS NULL AND l.CancelledOn IS NULL
GROUP BY l.ProductID, l.DepotID, l.Lot, l.ExpirationDate;

-- The same net quantity per product, depot, lot and expiry, without the product's data.
CREATE VIEW vwQTVProductLotAvailable AS
SELECT l.ProductID, l.DepotID, l.Lot, l.ExpirationDate, SUM(IFNULL(l.Quantity, 0)) AS Quantity
FROM docDocumentLot AS l
WHERE l.DeletedOn IS NULL AND l.CancelledOn IS NULL
GROUP BY l.ProductID, l.DepotID, l.Lot, l.ExpirationDate;

-- Serial numbers in stock: per product, depot and serial number, the entries minus the exits,
-- only where more came in than went out.
CREATE VIEW vwQTVProductSerialNumberAvailable AS
SELECT s.ProductID, s.DepotID, s.SerialNumber, SUM(IFNULL(s.Quantity, 0)) AS Quantity,
       p.ProductName, d.DepotName
FROM docDocumentSerialNumber AS s
LEFT JOIN orgProduct AS p ON p.ProductID = s.ProductID
LEFT JOIN orgDepot AS d ON d.DepotID = s.DepotID
WHERE s.DeletedOn IS NULL AND s.CancelledOn IS NULL
GROUP BY s.ProductID, s.DepotID, s.SerialNumber
HAVING SUM(IFNULL(s.Quantity, 0)) > 0;
