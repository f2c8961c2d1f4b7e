-- Views read by the document checks before a save: the products that must carry lots, the
-- parties' fiscal data, and the stock a new sale may still take from a depot.

-- Products whose stock is kept by lots.
CREATE VIEW vwQTVProductShouldHaveLot AS
SELECT ProductID
FROM orgProduct
WHERE UseLot <> 0 AND DeletedOn IS NULL;

-- One row per party: its official name and RFC, and its main address as one text (the live
-- main address, else the fiscal address of its main data).
CREATE VIEW vwQTVBusinessEntityMainInfoList AS
SELECT b.BusinessEntityID AS ID,
       COALESCE(NULLIF(mi.OfficialName, ''), b.OfficialName) AS OfficialName,
       mi.OfficialNumber,
       CASE WHEN ad.AddressDetailID IS NOT NULL THEN
                IFNULL(ad.Street, '') || ' ' || IFNULL(ad.ExtNumber, '') || ' ' || IFNULL(ad.IntNumber, '') || ' - ' ||
                IFNULL(ad.Municipality, '') || ' - ' || IFNULL(ad.City, '') || ' - ' || IFNULL(ad.StateProvince, '') ||
                ' - ' || IFNULL(ad.ZipCode, '')
            WHEN mi.BusinessEntityID IS NOT NULL THEN
                IFNULL(mi.AddressFiscalStreet, '') || ' ' || IFNULL(mi.AddressFiscalExtNumber, '') || ' ' ||
                IFNULL(mi.AddressFiscalIntNumber, '') || ' - ' || IFNULL(mi.AddressFiscalMunicipality, '') || ' - ' ||
                IFNULL(mi.AddressFiscalCity, '') || ' - ' || IFNULL(mi.AddressFiscalStateProvince, '') || ' - ' ||
                IFNULL(mi.AddressFiscalZipCode, '')
       END AS MainAddress
FROM orgBusinessEntity AS b
LEFT JOIN orgBusinessEntityMainInfo AS mi ON mi.BusinessEntityID = b.BusinessEntityID
LEFT JOIN orgAddressDetail AS ad ON ad.AddressDetailID = (
    SELECT a.AddressDetailID FROM orgAddress AS a
    WHERE a.BusinessEntityID = b.BusinessEntityID AND a.IsMainAddress <> 0 AND a.DeletedOn IS NULL
    ORDER BY a.AddressID LIMIT 1);

-- What each live customer order (types 2 and 21) still has to deliver, per product, matrix cell
-- and the order's depot.
CREATE VIEW vwQTVProductReservedByOrder AS
SELECT t.DocumentID, IFNULL(d.DepotID, 0) AS DepotID, t.ProductID,
       t.MatrixKey1 COLLATE JETTEXT AS MatrixKey1, t.MatrixKey2 COLLATE JETTEXT AS MatrixKey2,
       SUM(t.QtyToBeDelivered) AS QtyReserved
FROM vwQTVProductsToDeliver AS t
INNER JOIN docDocument AS d ON d.DocumentID = t.DocumentID
WHERE d.DocumentTypeID IN (2, 21) AND d.DocRecipientID = 1 AND d.DeletedOn IS NULL AND d.CancelledOn IS NULL
  AND t.ProductID > 0 AND t.QtyToBeDelivered > 0
GROUP BY t.DocumentID, IFNULL(d.DepotID, 0), t.ProductID, t.MatrixKey1, t.MatrixKey2;

-- Stock present per product, depot and matrix cell; the available quantity is what is present
-- less what live customer orders still have to deliver from that depot.
DROP VIEW vwQTVProductQuantityList;
CREATE VIEW vwQTVProductQuantityList AS
SELECT k.ProductID, k.DepotID, dp.DepotName, dp.DepotTypeID, k.MatrixKey1, k.MatrixKey2,
       SUM(k.Quantity) AS QtyPresent,
       SUM(k.Quantity) - IFNULL((SELECT SUM(r.QtyReserved) FROM vwQTVProductReservedByOrder AS r
                                 WHERE r.ProductID = k.ProductID AND r.DepotID = k.DepotID
                                   AND r.MatrixKey1 = k.MatrixKey1 AND r.MatrixKey2 = k.MatrixKey2), 0) AS QtyAvailable
FROM (SELECT ProductID, DepotID,
             IFNULL(MatrixKey1, '') COLLATE JETTEXT AS MatrixKey1,
             IFNULL(MatrixKey2, '') COLLATE JETTEXT AS MatrixKey2,
             Quantity
      FROM vwQTVProductKardex) AS k
LEFT JOIN orgDepot AS dp ON dp.DepotID = k.DepotID
GROUP BY k.ProductID, k.DepotID, k.MatrixKey1, k.MatrixKey2;
