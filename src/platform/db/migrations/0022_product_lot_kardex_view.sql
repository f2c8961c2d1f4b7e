-- The lots of a product with stock in each depot, one row per lot and expiry, for the line that
-- takes the first lot by expiry. A lot without an expiry sorts first (its expiry is Null or empty).
CREATE VIEW IF NOT EXISTS vwQTVProductLotKardex AS
SELECT l.DepotID, l.ProductID, l.Lot, l.ExpirationDate, SUM(IFNULL(l.Quantity, 0)) AS Quantity
FROM docDocumentLot AS l
WHERE l.DeletedOn IS NULL AND l.CancelledOn IS NULL AND IFNULL(l.Lot, '') <> ''
GROUP BY l.DepotID, l.ProductID, l.Lot, l.ExpirationDate
HAVING SUM(IFNULL(l.Quantity, 0)) > 0;
